#include "tools/devservice/MediaUploads.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceReplies.h"
#include "tools/devservice/Sessions.h"

#include <algorithm>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace devservice {

namespace fs = std::filesystem;

namespace {

void serve(DevServer& server, const std::string& urlPath, const fs::path& file)
{
    server.route("GET", urlPath, [file](const RecordedRequest&) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return DevServer::notFoundReply();
        std::stringstream bytes;
        bytes << in.rdbuf();
        return Reply(200, DevServer::contentTypeForFile(file), bytes.str());
    });
}

// The files kept, oldest first, whose they are, and their bytes in all.
class KeptUploads {
public:
    KeptUploads(DevServer& server, MediaUploads::Limits limits)
        : m_server(server)
        , m_limits(limits)
    {
    }

    // Whether `owner` may write `urlPath`: a file of another account's is
    // never written over (an earlier run's, uid 0, is no one's).
    bool mayWrite(const std::string& urlPath, int64_t owner)
    {
        std::lock_guard lock(m_mutex);
        for (const Kept& kept : m_files)
            if (kept.urlPath == urlPath)
                return kept.owner == 0 || kept.owner == owner;
        return true;
    }

    // Takes `file` (served at `urlPath`) as the newest of `owner`'s, then
    // lets her oldest go while she holds more than an account may, and
    // the oldest of all while the folder holds more than its limit.
    void keep(const std::string& urlPath, const fs::path& file, uint64_t bytes, int64_t owner)
    {
        std::lock_guard lock(m_mutex);
        forget(urlPath);
        m_files.push_back({ urlPath, file, bytes, owner });
        m_bytes += bytes;
        if (owner != 0) {
            Account& account = m_accounts[owner];
            account.bytes += bytes;
            ++account.files;
            for (auto it = m_files.begin(); it != m_files.end() && account.files > 1
                 && (account.bytes > m_limits.accountBytes || account.files > m_limits.accountFiles);) {
                if (it->owner == owner)
                    it = remove(it);
                else
                    ++it;
            }
        }
        while (m_bytes > m_limits.folderBytes && m_files.size() > 1)
            remove(m_files.begin());
    }

private:
    struct Kept {
        std::string urlPath;
        fs::path file;
        uint64_t bytes = 0;
        int64_t owner = 0;
    };
    struct Account {
        uint64_t bytes = 0;
        size_t files = 0;
    };
    using Files = std::list<Kept>;

    Files::iterator remove(Files::iterator it)
    {
        std::error_code ec;
        fs::remove(it->file, ec);
        m_server.removeRoute("GET", it->urlPath);
        return drop(it);
    }
    // No longer counted (the file stays where it is).
    Files::iterator drop(Files::iterator it)
    {
        m_bytes -= it->bytes;
        if (it->owner != 0) {
            Account& account = m_accounts[it->owner];
            account.bytes -= it->bytes;
            --account.files;
        }
        return m_files.erase(it);
    }
    // A file written again counts once, as the newest.
    void forget(const std::string& urlPath)
    {
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            if (it->urlPath == urlPath) {
                drop(it);
                return;
            }
        }
    }

    DevServer& m_server;
    MediaUploads::Limits m_limits;
    std::mutex m_mutex;
    Files m_files;
    std::map<int64_t, Account> m_accounts;
    uint64_t m_bytes = 0;
};

Reply refused(const std::string& why)
{
    return Reply(400, "application/json", R"({"error":")" + why + R"("})");
}

} // namespace

bool MediaUploads::isSafeComponent(std::string_view c)
{
    if (c.empty() || c.front() == '.' || c.size() > 128)
        return false;
    for (char ch : c) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.'
            || ch == '-' || ch == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool MediaUploads::isSafeFolderPath(std::string_view path)
{
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty())
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isSafeComponent(part))
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

void MediaUploads::install(DevServer& server, const fs::path& folder, std::shared_ptr<Sessions> sessions, Limits limits)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto kept = std::make_shared<KeptUploads>(server, limits);
    // What an earlier run kept, oldest first.
    struct Found {
        fs::file_time_type time;
        fs::path file;
        uint64_t bytes;
    };
    std::vector<Found> found;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && !it->is_symlink(fileError))
            found.push_back({ it->last_write_time(fileError), it->path(), static_cast<uint64_t>(it->file_size(fileError)) });
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time != b.time ? a.time < b.time : a.file < b.file; });
    for (const Found& f : found) {
        std::string urlPath = kFilesPrefix + fs::relative(f.file, folder, ec).generic_string();
        serve(server, urlPath, f.file);
        kept->keep(urlPath, f.file, f.bytes, 0);
    }
    server.route("POST", kUploadPath, [&server, folder, kept, sessions](const RecordedRequest& r) {
        const int64_t uid = ServiceReplies::caller(r);
        if (!sessions || !sessions->holds(uid, r.param("token")))
            return Reply(403, "application/json", R"({"error":"not signed in"})");
        std::string space = r.param("space");
        std::string dir = r.param("dir");
        std::string name = r.param("name");
        while (!dir.empty() && dir.back() == '/')
            dir.pop_back();
        const Part* file = r.part("file");
        if (!isSafeComponent(space) || !isSafeFolderPath(dir) || !isSafeComponent(name))
            return refused("bad name");
        if (!file)
            return refused("no file");
        std::string relative = space + "/" + dir + "/" + name;
        if (!kept->mayWrite(kFilesPrefix + relative, uid))
            return Reply(403, "application/json", R"({"error":"another user's file"})");
        fs::path target = folder / space / dir / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(file->content.data(), static_cast<std::streamsize>(file->content.size()));
        if (!out)
            return Reply(500, "application/json", R"({"error":"not stored"})");
        out.close();
        serve(server, kFilesPrefix + relative, target);
        kept->keep(kFilesPrefix + relative, target, file->content.size(), uid);
        std::string url = server.url(std::string(kFilesPrefix + relative).substr(1));
        return Reply::json(R"({"url":")" + url + R"(","size":)" + std::to_string(file->content.size()) + "}");
    });
}

} // namespace devservice
