/*
 * Serves the bytes of a local file, provided its resolved path lies inside a given folder. The
 * constructor does all the checking; when it refuses, it leaves m_file empty and the reason in
 * m_failure, and read and seek then return -1.
 */
#include "platform/media/FileByteSource.h"

#include <sys/stat.h>

namespace platform::media {

namespace {

// An empty path stands for failure, since canonical needs the path to exist.
std::filesystem::path resolved(const std::filesystem::path& path)
{
    std::error_code ec;
    auto p = std::filesystem::canonical(path, ec);
    return ec ? std::filesystem::path() : p;
}

// Compares whole path components, so /music2/a is not inside /music although the text begins
// alike. The folder itself does not count as inside either.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (p == path.end() || *p != *f)
            return false;
    }
    return p != path.end();
}

} // namespace

bool FileByteSource::isPlayableFile(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    if (path.empty() || folder.empty())
        return false;
    auto file = resolved(path);
    auto root = resolved(folder);
    if (file.empty() || root.empty() || !isInside(file, root))
        return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

FileByteSource::FileByteSource(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    if (!isPlayableFile(path, folder)) {
        m_failure = "not a file of the music folder";
        return;
    }
    FILE* f = std::fopen(resolved(path).c_str(), "rb");
    struct stat st {};
    // Asks the open handle, not the path, so type and size belong to the file that will be read.
    if (!f || ::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (f)
            std::fclose(f);
        m_failure = "cannot open the file";
        return;
    }
    m_file.reset(f);
    m_size = static_cast<int64_t>(st.st_size);
}

int FileByteSource::read(uint8_t* buffer, int size)
{
    if (!m_file)
        return -1;
    size_t n = std::fread(buffer, 1, static_cast<size_t>(size), m_file.get());
    // A count of 0 means either the end or an error; only ferror tells them apart. The end is
    // returned as 0.
    if (n == 0 && std::ferror(m_file.get())) {
        m_failure = "read error";
        return -1;
    }
    return static_cast<int>(n);
}

int64_t FileByteSource::seek(int64_t position)
{
    if (!m_file || position < 0 || std::fseek(m_file.get(), static_cast<long>(position), SEEK_SET) != 0)
        return -1;
    return position;
}

} // namespace platform::media
