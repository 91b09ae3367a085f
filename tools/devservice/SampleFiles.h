#pragma once
// Walks the sample replies under a folder of the served data: every ".json"
// file (links passed over), detail files ("detail…") first so that their
// fuller rows are met before the list rows, the rest by path, so a walk
// meets the files in the same order on every machine.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <vector>

namespace devservice {

class SampleFiles {
public:
    using Visit = std::function<void(const std::filesystem::path& file, const nlohmann::json& reply)>;

    // The reply files under `folder` in that order; none when it is missing.
    static std::vector<std::filesystem::path> replyFiles(const std::filesystem::path& folder);
    // Calls `visit` with each reply file that holds JSON, in that order.
    static void forEachReply(const std::filesystem::path& folder, const Visit& visit);

    // A walk over the replies under a folder: forEachReply, or one over
    // replies read before (ServiceObjects::forEachSample).
    using Walk = std::function<void(const std::filesystem::path& folder, const Visit& visit)>;
};

} // namespace devservice
