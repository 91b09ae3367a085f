#pragma once
// The lines the log writes while a test runs, for tests that check what is
// written (and that secrets are not). The log may write from any thread.
#include "platform/foundation/Logger.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class LogLines {
public:
    // Keeps every line written from here on, until the log's hook is taken
    // off again (platform::log::setHook(nullptr)).
    static void start()
    {
        {
            std::lock_guard lock(mutex());
            kept().clear();
        }
        platform::log::setHook(&keep);
    }
    static std::vector<std::string> lines()
    {
        std::lock_guard lock(mutex());
        return kept();
    }
    // How many kept lines hold `text`.
    static size_t countContaining(const std::string& text)
    {
        std::lock_guard lock(mutex());
        size_t n = 0;
        for (const auto& line : kept())
            n += line.find(text) != std::string::npos;
        return n;
    }

private:
    static std::vector<std::string>& kept()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void keep(platform::log::Level, const std::string& line)
    {
        std::lock_guard lock(mutex());
        kept().push_back(line);
    }
};

} // namespace testsupport
