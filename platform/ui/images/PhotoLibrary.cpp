#include "platform/ui/images/PhotoLibrary.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <climits>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ui {

std::filesystem::path PhotoLibrary::folder()
{
    std::string configured = platform::Configuration::shared().string(kFolderKey);
    if (!configured.empty())
        return configured;
    return platform::Bundle::main().resourcePath() / kDefaultFolder;
}

namespace {

// A regular file (never a link) of a size the decoder takes.
bool decoderTakes(const std::filesystem::path& path)
{
    std::error_code ec;
    // symlink_status: a link is not followed out of the folder.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) || ec)
        return false;
    auto size = std::filesystem::file_size(path, ec);
    // The decoder takes at most INT_MAX bytes; refuse before reading more.
    return !ec && size > 0 && size <= uintmax_t(INT_MAX);
}

// The bytes of a file the decoder may take.
std::optional<std::string> readRegularFile(const std::filesystem::path& path)
{
    if (!decoderTakes(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The pixel size a file's header gives, when it is a photo the decoder
// takes: read from the head of the file only.
std::optional<std::pair<int, int>> headerSize(const std::filesystem::path& path)
{
    if (!decoderTakes(path))
        return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    int w = 0, h = 0, n = 0;
    int ok = stbi_info_from_file(f, &w, &h, &n);
    std::fclose(f);
    if (!ok || w <= 0 || h <= 0 || double(w) * h > 64.0 * 1024 * 1024)
        return std::nullopt;
    return std::make_pair(w, h);
}

} // namespace

std::shared_ptr<Image> PhotoLibrary::readPhoto(const std::filesystem::path& path)
{
    // No larger than the screen's pixels, as downloaded pictures: a small
    // file may claim a picture of hundreds of megabytes.
    auto bytes = readRegularFile(path);
    return bytes ? ImageDecoder::decode(*bytes, 1.0, ImageDecoder::screenPixelSide()) : nullptr;
}

std::shared_ptr<Image> PhotoLibrary::readThumbnail(const std::filesystem::path& path, int cellPixels)
{
    auto size = headerSize(path);
    auto bytes = size ? readRegularFile(path) : std::nullopt;
    if (!bytes)
        return nullptr;
    auto [w, h] = *size;
    double fill = double(std::max(1, cellPixels)) * std::max(w, h) / std::min(w, h);
    int longer = int(std::ceil(std::min(fill, double(ImageDecoder::screenPixelSide()))));
    return ImageDecoder::decode(*bytes, 1.0, std::max(1, longer));
}

std::vector<PhotoLibrary::Asset> PhotoLibrary::load(const std::filesystem::path& requested)
{
    std::filesystem::path dir = requested.empty() ? folder() : requested;
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        found.push_back(it->path());
    if (ec)
        platform::log::warn("photo library: cannot read the folder {}", dir.string());
    std::sort(found.begin(), found.end());
    std::vector<Asset> assets;
    for (auto& file : found) {
        if (auto size = headerSize(file))
            assets.push_back({ file, size->first, size->second });
    }
    return assets;
}

std::vector<std::filesystem::path> PhotoLibrary::files(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> out;
    for (auto& asset : load(folder))
        out.push_back(asset.path);
    return out;
}

} // namespace ui
