#include "tools/devservice/MediaUploads.h"

#include "tools/devservice/DevServer.h"

#include <fstream>
#include <sstream>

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

void MediaUploads::install(DevServer& server, const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // What an earlier run kept.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            serve(server, kFilesPrefix + fs::relative(it->path(), folder, ec).generic_string(), it->path());
    }
    server.route("POST", kUploadPath, [&server, folder](const RecordedRequest& r) {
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
        std::string url = server.url(std::string(kFilesPrefix + relative).substr(1));
        return Reply::json(R"({"url":")" + url + R"(","size":)" + std::to_string(file->content.size()) + "}");
    });
}

} // namespace devservice
