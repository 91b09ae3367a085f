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
#include <optional>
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
// Each file's uploader is also written beside them (kOwnersFile, a line
// "<uid> <path>" per file kept), so that a run after a restart knows it as
// well. The list is read a line at a time, a line it cannot read skipped
// (that file is no one's known, and so never written over), and written
// whole: a new file, checked, then renamed over the old, so that it never
// holds half a list.
class KeptUploads {
public:
    KeptUploads(DevServer& server, fs::path folder, MediaUploads::Limits limits)
        : m_server(server)
        , m_folder(std::move(folder))
        , m_limits(limits)
    {
    }

    // Takes what an earlier run kept (oldest first), whoever's it is, and
    // writes down again only whose the files still there are.
    // The highest uid that owns a file kept (0: none).
    int64_t keepFound(const std::vector<std::pair<std::string, fs::path>>& found)
    {
        std::map<std::string, int64_t> owners;
        {
            std::ifstream in(m_folder / MediaUploads::kOwnersFile);
            std::string line;
            while (std::getline(in, line))
                if (auto owned = ownerLine(line))
                    owners[owned->second] = owned->first;
        }
        std::lock_guard lock(m_mutex);
        int64_t highest = 0;
        for (const auto& [relative, file] : found) {
            std::error_code ec;
            const uint64_t bytes = static_cast<uint64_t>(fs::file_size(file, ec));
            auto owner = owners.find(relative);
            const int64_t uid = owner == owners.end() ? 0 : owner->second;
            add(relative, file, ec ? 0 : bytes, uid);
            highest = std::max(highest, uid);
        }
        writeOwners();
        return highest;
    }

    // Stores `content` at `relative` (under the folder) for `owner`: never
    // over a file another account uploaded, or one whose uploader is not
    // known; her own oldest files go while she, or the folder, would hold
    // more than the bounds, and past them the upload is refused: another's
    // file is never removed to make room. The refusal, or nothing.
    std::optional<Reply> store(const std::string& relative, const std::string& content, int64_t owner)
    {
        std::lock_guard lock(m_mutex);
        const uint64_t bytes = content.size();
        auto existing = find(relative);
        if (existing != m_files.end() && existing->owner != owner)
            return Reply(403, "application/json", R"({"error":"another user's file"})");
        const uint64_t replaced = existing != m_files.end() ? existing->bytes : 0;
        const Account& account = m_accounts[owner];
        uint64_t herBytes = account.bytes - replaced + bytes;
        size_t herFiles = account.files + (existing == m_files.end() ? 1 : 0);
        uint64_t folderBytes = m_bytes - replaced + bytes;
        std::vector<Files::iterator> going;
        for (auto it = m_files.begin(); it != m_files.end(); ++it) {
            if (herBytes <= m_limits.accountBytes && herFiles <= m_limits.accountFiles && folderBytes <= m_limits.folderBytes)
                break;
            if (it->owner != owner || it == existing)
                continue;
            going.push_back(it);
            herBytes -= it->bytes;
            --herFiles;
            folderBytes -= it->bytes;
        }
        if (herBytes > m_limits.accountBytes || herFiles > m_limits.accountFiles || folderBytes > m_limits.folderBytes)
            return Reply(507, "application/json", R"({"error":"no room"})");
        const fs::path target = m_folder / relative;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        if (!out)
            return Reply(500, "application/json", R"({"error":"not stored"})");
        for (auto it : going)
            remove(it);
        if (existing != m_files.end())
            drop(existing); // written again: counted once, as the newest
        add(relative, target, bytes, owner);
        if (!writeOwners()) {
            // Whose it is could not be written down: a restart would not
            // know it, so it is not kept.
            remove(std::prev(m_files.end()));
            writeOwners();
            return Reply(500, "application/json", R"({"error":"not stored"})");
        }
        return std::nullopt;
    }

private:
    struct Kept {
        std::string relative;
        fs::path file;
        uint64_t bytes = 0;
        int64_t owner = 0; // 0: not known (kept before owners were written down)
    };
    struct Account {
        uint64_t bytes = 0;
        size_t files = 0;
    };
    using Files = std::list<Kept>;

    static std::string urlPath(const std::string& relative) { return MediaUploads::kFilesPrefix + relative; }

    // "<uid> <path>": a positive uid and a path an upload could name.
    static std::optional<std::pair<int64_t, std::string>> ownerLine(const std::string& line)
    {
        size_t space = line.find(' ');
        if (space == std::string::npos || space == 0 || space > 18)
            return std::nullopt;
        int64_t uid = 0;
        for (size_t i = 0; i < space; ++i) {
            if (line[i] < '0' || line[i] > '9')
                return std::nullopt;
            uid = uid * 10 + (line[i] - '0');
        }
        std::string relative = line.substr(space + 1);
        if (uid <= 0 || !MediaUploads::isSafeFolderPath(relative) || relative.find("//") != std::string::npos || relative.back() == '/')
            return std::nullopt;
        return std::pair { uid, relative };
    }

    // The owners' list as it stands, one line per file whose uploader is
    // known; false (the old list left) when it could not be written whole.
    bool writeOwners()
    {
        const fs::path list = m_folder / MediaUploads::kOwnersFile;
        const fs::path fresh = m_folder / (std::string(MediaUploads::kOwnersFile) + ".new");
        std::string text;
        for (const Kept& kept : m_files)
            if (kept.owner > 0)
                text += std::to_string(kept.owner) + ' ' + kept.relative + '\n';
        {
            std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            out.flush();
            if (!out)
                return false;
        }
        std::error_code ec;
        if (fs::file_size(fresh, ec) != text.size() || ec)
            return false;
        fs::rename(fresh, list, ec);
        return !ec;
    }

    Files::iterator find(const std::string& relative)
    {
        return std::find_if(m_files.begin(), m_files.end(), [&](const Kept& k) { return k.relative == relative; });
    }
    void add(const std::string& relative, const fs::path& file, uint64_t bytes, int64_t owner)
    {
        serve(m_server, urlPath(relative), file);
        m_files.push_back({ relative, file, bytes, owner });
        m_bytes += bytes;
        Account& account = m_accounts[owner];
        account.bytes += bytes;
        ++account.files;
    }
    void remove(Files::iterator it)
    {
        std::error_code ec;
        fs::remove(it->file, ec);
        m_server.removeRoute("GET", urlPath(it->relative));
        drop(it);
    }
    // No longer counted (the file stays where it is).
    void drop(Files::iterator it)
    {
        m_bytes -= it->bytes;
        Account& account = m_accounts[it->owner];
        account.bytes -= it->bytes;
        --account.files;
        m_files.erase(it);
    }

    DevServer& m_server;
    const fs::path m_folder;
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

int64_t MediaUploads::install(DevServer& server, const fs::path& folder, std::shared_ptr<Sessions> sessions, Limits limits)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    auto kept = std::make_shared<KeptUploads>(server, folder, limits);
    // What an earlier run kept, oldest first (the owners' list is no file).
    struct Found {
        fs::file_time_type time;
        fs::path file;
    };
    std::vector<Found> found;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && !it->is_symlink(fileError) && it->path().filename().string().rfind(kOwnersFile, 0) != 0)
            found.push_back({ it->last_write_time(fileError), it->path() });
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time != b.time ? a.time < b.time : a.file < b.file; });
    std::vector<std::pair<std::string, fs::path>> relatives;
    for (const Found& f : found)
        relatives.emplace_back(fs::relative(f.file, folder, ec).generic_string(), f.file);
    const int64_t highestOwner = kept->keepFound(relatives);
    server.route("POST", kUploadPath, [&server, kept, sessions](const RecordedRequest& r) {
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
        if (auto refusal = kept->store(relative, file->content, uid))
            return *refusal;
        std::string url = server.url(std::string(kFilesPrefix + relative).substr(1));
        return Reply::json(R"({"url":")" + url + R"(","size":)" + std::to_string(file->content.size()) + "}");
    });
    return highestOwner;
}

} // namespace devservice
