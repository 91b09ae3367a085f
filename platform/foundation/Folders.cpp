#include "platform/foundation/Folders.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {
std::mutex g_mutex;
fs::path g_root;

fs::path defaultRoot()
{
    if (const char* home = std::getenv("ZAVO_HOME"); home && *home)
        return fs::path(home);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "zavo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "zavo";
    return fs::temp_directory_path() / "zavo";
}
} // namespace

fs::path Folders::ensure(const fs::path& dir)
{
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        ::chmod(dir.c_str(), 0700);
    }
    return dir;
}

fs::path Folders::root()
{
    std::lock_guard lock(g_mutex);
    if (g_root.empty())
        g_root = defaultRoot();
    return ensure(g_root);
}

void Folders::setRoot(fs::path root)
{
    std::lock_guard lock(g_mutex);
    g_root = std::move(root);
}

fs::path Folders::documents() { return ensure(root() / "Documents"); }
fs::path Folders::caches() { return ensure(root() / "Library" / "Caches"); }
fs::path Folders::applicationSupport() { return ensure(root() / "Library" / "Application Support"); }
fs::path Folders::logs() { return ensure(root() / "Library" / "Logs"); }
fs::path Folders::tmp() { return ensure(root() / "tmp"); }
fs::path Folders::settingsFile() { return ensure(root() / "Library" / "Preferences") / "settings.json"; }
fs::path Folders::keychainFolder() { return ensure(root() / "Keychain"); }
fs::path Folders::keychainFile() { return keychainFolder() / "keychain.json"; }

bool Folders::writeAtomically(const fs::path& file, const std::string& data, unsigned mode)
{
    ensure(file.parent_path());
    std::string tmpl = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, mode);
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmpl.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (::rename(tmpl.c_str(), file.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        return false;
    }
    return true;
}

fs::path Folders::moveAside(const fs::path& file)
{
    fs::path base = file;
    base += ".damaged-" + std::to_string(std::time(nullptr));
    fs::path aside = base;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = base;
        aside += "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    return ec ? fs::path() : aside;
}

bool Folders::readFile(const fs::path& file, std::string& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace platform
