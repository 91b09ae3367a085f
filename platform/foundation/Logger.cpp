#include "platform/foundation/Logger.h"

#include "platform/foundation/Folders.h"

#include <atomic>
#include <mutex>
#include <regex>

#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

namespace {
const char* kSecretKey = R"(([A-Za-z_]*[Tt][Oo][Kk][Ee][Nn]|[Pp]assword|passwd|codeStr|authcode|appSecret|secret))";

const std::regex& jsonPattern()
{
    // "key": "value" or "key": 123 (escaped quotes inside the value allowed)
    static const std::regex re(std::string("\"") + kSecretKey + R"("\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]\s]+))");
    return re;
}
const std::regex& escapedJsonPattern()
{
    // The same inside a JSON text that was itself quoted: \"key\":\"value\"
    static const std::regex re(std::string(R"(\\")") + kSecretKey + R"(\\"\s*:\s*(\\"(?:[^\\]|\\[^"])*\\"|[^,}\]\s\\]+))");
    return re;
}
const std::regex& formPattern()
{
    static const std::regex re(std::string(R"((^|[?&;\s]))") + kSecretKey + R"(=([^&\s#;"]*))");
    return re;
}
const std::regex& headerPattern()
{
    static const std::regex re(std::string(R"((^|[\s{,;]))") + kSecretKey + R"(\s*:\s*([^\s,;}"]+))");
    return re;
}
} // namespace

std::string redactSecrets(std::string_view text)
{
    std::string s(text);
    if (s.empty())
        return s;
    s = std::regex_replace(s, jsonPattern(), "\"$1\":\"<redacted>\"");
    s = std::regex_replace(s, escapedJsonPattern(), "\\\"$1\\\":\\\"<redacted>\\\"");
    s = std::regex_replace(s, formPattern(), "$1$2=<redacted>");
    s = std::regex_replace(s, headerPattern(), "$1$2: <redacted>");
    return s;
}

namespace log {
namespace {
std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;
std::shared_ptr<spdlog::sinks::sink> g_console;
std::atomic<void (*)(Level, const std::string&)> g_hook { nullptr };
std::atomic<bool> g_consoleEnabled { true };

spdlog::level::level_enum toSpd(Level l)
{
    switch (l) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warn: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
} // namespace

void init(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_mutex);
    if (g_logger)
        return;
    std::vector<spdlog::sink_ptr> sinks;
    g_console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    g_console->set_level(g_consoleEnabled ? spdlog::level::debug : spdlog::level::off);
    sinks.push_back(g_console);
    try {
        auto dir = folder.empty() ? Folders::logs() : Folders::ensure(folder);
        sinks.push_back(std::make_shared<spdlog::sinks::daily_file_sink_mt>((dir / "zavo.log").string(), 0, 0, false, 7));
    } catch (const std::exception&) {
        // No log file: the console still works.
    }
    g_logger = std::make_shared<spdlog::logger>("zavo", sinks.begin(), sinks.end());
    g_logger->set_level(spdlog::level::debug);
    g_logger->flush_on(spdlog::level::warn);
}

void setConsoleEnabled(bool enabled)
{
    g_consoleEnabled = enabled;
    std::lock_guard lock(g_mutex);
    if (g_console)
        g_console->set_level(enabled ? spdlog::level::debug : spdlog::level::off);
}

void write(Level level, std::string_view message)
{
    std::string line = redactSecrets(message);
    if (auto hook = g_hook.load())
        hook(level, line);
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(g_mutex);
        logger = g_logger;
    }
    if (!logger) {
        init();
        std::lock_guard lock(g_mutex);
        logger = g_logger;
    }
    if (logger)
        logger->log(toSpd(level), "{}", line);
}

void setHook(void (*hook)(Level, const std::string&))
{
    g_hook = hook;
}
} // namespace log

} // namespace platform
