#include "platform/foundation/Logger.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/Regex.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

namespace {
const char* kSecretKey = R"(([A-Za-z_]*[Tt][Oo][Kk][Ee][Nn]|[Pp]assword|passwd|codeStr|authcode|appSecret|secret))";

// ICU rather than std::regex: the standard library's matcher recurses once
// per character of a repetition and overflowed the stack on a long secret
// value. The values are matched by runs of one character class, which ICU
// walks without keeping a state per character (its possessive forms do keep
// one, and silently stopped matching on long values); should the engine still
// give up on a text, the whole text is withheld rather than logged unredacted.
struct Redaction {
    Regex pattern;
    const char* replacement;
};

const std::vector<Redaction>& redactions()
{
    static const std::vector<Redaction> list = [] {
        const std::string key = kSecretKey;
        const std::pair<std::string, const char*> specs[] = {
            // "key": "value" or "key": 123 (escaped quotes inside the value allowed)
            { "\"" + key + R"("\s*:\s*("[^"\\]*(?:\\.[^"\\]*)*"|[^,}\]\s]+))", R"("$1":"<redacted>")" },
            // The same inside a JSON text that was itself quoted: \"key\":\"value\"
            { R"(\\")" + key + R"(\\"\s*:\s*(\\"[^\\]*(?:\\[^"][^\\]*)*\\"|[^,}\]\s\\]+))", R"(\\"$1\\":\\"<redacted>\\")" },
            // key=value in URLs, query strings and form bodies
            { R"((^|[?&;\s]))" + key + R"(=([^&\s#;"]*))", "$1$2=<redacted>" },
            // key: value header lines
            { R"((^|[\s{,;]))" + key + R"(\s*:\s*([^\s,;}"]+))", "$1$2: <redacted>" },
        };
        std::vector<Redaction> out;
        for (auto& [pattern, replacement] : specs) {
            if (auto re = Regex::make(pattern))
                out.push_back({ std::move(*re), replacement });
        }
        return out;
    }();
    return list;
}
} // namespace

std::string redactSecrets(std::string_view text)
{
    std::string s(text);
    if (s.empty())
        return s;
    for (const auto& r : redactions()) {
        auto redacted = r.pattern.replacingAll(s, r.replacement);
        if (!redacted)
            return "<text withheld: could not be checked for secrets>";
        s = std::move(*redacted);
    }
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
