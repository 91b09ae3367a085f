/*
 * Resolves a program's name to a runnable path. A path registered for testing is consulted first,
 * and the running executable's own folder only for names without one.
 */
#include "platform/foundation/CompanionProgram.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <unistd.h>

namespace platform {

namespace {

std::mutex g_lock;

// Never destroyed: a worker may look a program up while the app exits.
std::map<std::string, std::string, std::less<>>& testPaths()
{
    static auto* paths = new std::map<std::string, std::string, std::less<>>();
    return *paths;
}

bool runnable(const std::string& path)
{
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string CompanionProgram::path(std::string_view name)
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto& paths = testPaths();
        // A registered path that cannot be run gives "" and does not fall back to the installed
        // program, so a test cannot pick up the wrong one unnoticed.
        if (auto it = paths.find(name); it != paths.end())
            return runnable(it->second) ? it->second : std::string();
    }
    std::error_code error;
    // The link names the running executable itself, so the working directory plays no part.
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    auto beside = (self.parent_path() / std::string(name)).string();
    return runnable(beside) ? beside : std::string();
}

void CompanionProgram::setForTesting(std::string_view name, std::string path)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (path.empty())
        testPaths().erase(std::string(name));
    else
        testPaths()[std::string(name)] = std::move(path);
}

} // namespace platform
