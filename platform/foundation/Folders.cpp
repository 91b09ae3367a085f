/*
 * Resolves the app's folder tree from one root, chosen on first use, and does the file work on it:
 * atomic writes, whole-file reads and setting damaged files aside. The folder getters go through
 * root() and ensure(), so asking for a path also creates the folder. writeAtomically names its
 * temporary file after the target and this process, and sweepStaleTemporaries later parses that
 * name to tell whether the writer still runs. Two mutexes guard separate state: the root, and the
 * set of folders already swept.
 */
#include "platform/foundation/Folders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string_view>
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
    // A variable set to an empty string is treated as unset, so the search falls through to the
    // next one; with none of them set the temporary directory serves.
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
    // A folder that already exists keeps its mode, which is why the keychain sets its own folder's
    // mode again before saving.
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        ::chmod(dir.c_str(), 0700);
    }
    return dir;
}

fs::path Folders::root()
{
    std::lock_guard lock(g_mutex);
    // Chosen once and then kept: a later change to the environment has no effect until setRoot()
    // is given an empty path.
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

namespace {

constexpr size_t kMkstempSuffix = 6; // mkstemp's XXXXXX

bool isMkstempSuffix(std::string_view text)
{
    return text.size() == kMkstempSuffix
        && std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// The writer a numbered temporary file names, or 0 when it names none.
pid_t writerOf(std::string_view name)
{
    // ".<target>.<pid>.XXXXXX"
    if (name.size() < kMkstempSuffix + 4 || name.front() != '.' || !isMkstempSuffix(name.substr(name.size() - kMkstempSuffix)))
        return 0;
    // For ".settings.json.4242.a1B2c3" the head is ".settings.json.4242"; its last dot is at 14,
    // which leaves "4242" as the digits.
    std::string_view head = name.substr(0, name.size() - kMkstempSuffix - 1);
    if (name[name.size() - kMkstempSuffix - 1] != '.')
        return 0;
    size_t dot = head.rfind('.');
    // A dot at 0 means there is no target name before the number. Nine digits at most keep the
    // value within a 32-bit pid_t.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == head.size() || head.size() - dot - 1 > 9)
        return 0;
    std::string_view digits = head.substr(dot + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    long pid = std::strtol(std::string(digits).c_str(), nullptr, 10);
    // Zero must not get through as a process number: kill() would take it as the caller's own
    // process group.
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 only tests whether the process exists. A failure other than ESRCH, such as EPERM for
// another user's process, still means that it is there.
bool writerStillRuns(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH; }

// The folders swept in this run.
std::mutex g_sweptFoldersMutex;
std::set<fs::path> g_sweptFolders;

} // namespace

size_t Folders::sweepStaleTemporaries(const fs::path& folder)
{
    std::error_code ec;
    size_t removed = 0;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 2 || name.front() != '.' || !it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        bool stale = false;
        // A name that carries a process number is judged by that process alone, however old the
        // file is.
        if (pid_t writer = writerOf(name)) {
            stale = !writerStillRuns(writer);
        } else if (name.size() > kMkstempSuffix + 2 && name[name.size() - kMkstempSuffix - 1] == '.'
            && isMkstempSuffix(std::string_view(name).substr(name.size() - kMkstempSuffix))) {
            // The unnumbered form: beside the file it was written for, and
            // older than any write takes.
            const std::string target = name.substr(1, name.size() - kMkstempSuffix - 2);
            std::error_code statError;
            const auto written = fs::last_write_time(it->path(), statError);
            // The target has to exist beside it, so a hidden file that merely has the same shape,
            // such as ".notes.backup" with no "notes" next to it, stays.
            stale = !statError && fs::is_regular_file(folder / target, statError)
                && now - written > std::chrono::duration<double>(kStaleTemporaryAge);
        }
        if (stale && fs::remove(it->path(), ec))
            ++removed;
        ec.clear();
    }
    return removed;
}

bool Folders::writeAtomically(const fs::path& file, const std::string& data, unsigned mode)
{
    ensure(file.parent_path());
    bool firstInFolder = false;
    {
        std::lock_guard lock(g_sweptFoldersMutex);
        // insert() reports true only to the first caller for a folder, so one thread sweeps it
        // once per run; the sweep itself runs outside the lock.
        firstInFolder = g_sweptFolders.insert(file.parent_path()).second;
    }
    if (firstInFolder)
        sweepStaleTemporaries(file.parent_path());
    // The temporary file goes into the target's own folder because rename() cannot move a file
    // across file systems.
    std::string tmpl
        = (file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, mode);
    const char* p = data.data();
    size_t left = data.size();
    // write() may take fewer bytes than it is offered, so the loop moves on by what was accepted
    // until nothing is left.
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
    // symlink_status() does not follow links, so a dangling link also counts as a taken name. Each
    // try starts again from the base name, giving "-1", then "-2", not "-1-2".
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
