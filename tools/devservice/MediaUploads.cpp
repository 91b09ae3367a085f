#include "tools/devservice/MediaUploads.h"

#include "tools/devservice/DevServer.h"

#include <algorithm>
#include <fstream>
#include <list>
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

// The files kept, oldest first, and their bytes in all.
class KeptUploads {
public:
    KeptUploads(DevServer& server, uint64_t limit)
        : m_server(server)
        , m_limit(limit)
    {
    }

    // Takes `file` (served at `urlPath`) as the newest, then lets the
    // oldest go while the folder holds more than its limit.
    void keep(const std::string& urlPath, const fs::path& file, uint64_t bytes)
    {
        std::lock_guard lock(m_mutex);
        forget(urlPath);
        m_files.push_back({ urlPath, file, bytes });
        m_bytes += bytes;
        while (m_bytes > m_limit && m_files.size() > 1) {
            const Kept& oldest = m_files.front();
            std::error_code ec;
            fs::remove(oldest.file, ec);
            m_server.removeRoute("GET", oldest.urlPath);
            m_bytes -= oldest.bytes;
            m_files.pop_front();
        }
    }

private:
    struct Kept {
        std::string urlPath;
        fs::path file;
        uint64_t bytes = 0;
    };
    // A file written again counts once, as the newest.
    void forget(const std::string& urlPath)
    {
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            if (it->urlPath == urlPath) {
                m_bytes -= it->bytes;
                m_files.erase(it);
                return;
            }
        }
    }

    DevServer& m_server;
    uint64_t m_limit;
    std::mutex m_mutex;
    std::list<Kept> m_files;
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

void MediaUploads::install(DevServer& server, const fs::path& folder, uint64_t limitBytes)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto kept = std::make_shared<KeptUploads>(server, limitBytes);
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
        kept->keep(urlPath, f.file, f.bytes);
    }
    server.route("POST", kUploadPath, [&server, folder, kept](const RecordedRequest& r) {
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
        fs::path target = folder / space / dir / name;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(file->content.data(), static_cast<std::streamsize>(file->content.size()));
        if (!out)
            return Reply(500, "application/json", R"({"error":"not stored"})");
        out.close();
        serve(server, kFilesPrefix + relative, target);
        kept->keep(kFilesPrefix + relative, target, file->content.size());
        std::string url = server.url(std::string(kFilesPrefix + relative).substr(1));
        return Reply::json(R"({"url":")" + url + R"(","size":)" + std::to_string(file->content.size()) + "}");
    });
}

} // namespace devservice
