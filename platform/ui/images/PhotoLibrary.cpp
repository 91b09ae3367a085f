#include "platform/ui/images/PhotoLibrary.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/images/Image.h"

#include <algorithm>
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

std::shared_ptr<Image> PhotoLibrary::readPhoto(const std::filesystem::path& path)
{
    std::error_code ec;
    // symlink_status: a link is not followed out of the folder.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) || ec)
        return nullptr;
    auto size = std::filesystem::file_size(path, ec);
    // The decoder takes at most INT_MAX bytes; refuse before reading more.
    if (ec || size == 0 || size > uintmax_t(INT_MAX))
        return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Image::imageWithData(bytes.str(), 1.0);
}

std::vector<PhotoLibrary::Asset> PhotoLibrary::load(const std::filesystem::path& requested)
{
    std::filesystem::path dir = requested.empty() ? folder() : requested;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        files.push_back(it->path());
    if (ec)
        platform::log::warn("photo library: cannot read the folder {}", dir.string());
    std::sort(files.begin(), files.end());
    std::vector<Asset> assets;
    for (auto& file : files) {
        if (auto image = readPhoto(file))
            assets.push_back({ file, std::move(image) });
    }
    return assets;
}

} // namespace ui
