/*
 * Lists the JSON files under a folder in a fixed order, then parses them one by one for a visitor.
 * The sort matters because directory iteration has no set order, and callers may keep the first
 * row they meet.
 */
#include "tools/devservice/SampleFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace devservice {

namespace fs = std::filesystem;

std::vector<fs::path> SampleFiles::replyFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return files;
    // Errors go to ec instead of being thrown; one ends the walk, leaving the files found so far.
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec) && it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path());
    }
    auto isDetail = [](const fs::path& p) { return p.filename().string().rfind("detail", 0) == 0; };
    std::sort(files.begin(), files.end(), [&](const fs::path& a, const fs::path& b) {
        if (isDetail(a) != isDetail(b))
            return isDetail(a);
        return a < b;
    });
    return files;
}

void SampleFiles::forEachReply(const fs::path& folder, const Visit& visit)
{
    for (const fs::path& file : replyFiles(folder)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, malformed text yields a discarded value, so that file is skipped.
        nlohmann::json reply = nlohmann::json::parse(text.str(), nullptr, false);
        if (!reply.is_discarded())
            visit(file, reply);
    }
}

} // namespace devservice
