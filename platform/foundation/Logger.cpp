#include "platform/foundation/Logger.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/Regex.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace platform {

namespace {
// Beside the keys the header names, the payment keys: "authCode" (an order's
// reservation code), "accountName", "alipayInfo", "receiverName" and
// "jsonContent" (an address written out as JSON) are blanked; "cashPhone"
// and "mobile" are masked as phone numbers, "account" too when it is a
// number, as "****@" and its domain when it is an e-mail address, else as
// "****".
const char* kSecretKey = R"(([A-Za-z_]*[Tt][Oo][Kk][Ee][Nn]|[Pp]assword|passwd|codeStr|authcode|authCode|appSecret|secret|accountName|alipayInfo|receiverName|jsonContent))";
// Where the user is: a position ("lon,lat"), its coordinates and a street
// address are blanked in URLs, form bodies and JSON. Not in "key: value"
// lines, where these words mostly start a sentence.
const char* kPlaceKey = R"(([Pp]osition|[Ll]ocation|[Cc]oordinates?|[Ll]atitude|[Ll]ongitude|lat|lng|lon|[Aa]ddress|addr))";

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
    // Never destroyed: every thread logs, some while exit's teardown runs.
    static const std::vector<Redaction>& list = *new std::vector<Redaction>([] {
        const std::string key = kSecretKey;
        const std::string place = kPlaceKey;
        const std::pair<std::string, const char*> specs[] = {
            // "key": "value" or "key": 123 (escaped quotes inside the value allowed)
            { "\"" + key + R"("\s*:\s*("[^"\\]*(?:\\.[^"\\]*)*"|[^,}\]\s]+))", R"("$1":"<redacted>")" },
            // The same inside a JSON text that was itself quoted: \"key\":\"value\"
            { R"(\\")" + key + R"(\\"\s*:\s*(\\"[^\\]*(?:\\[^"][^\\]*)*\\"|[^,}\]\s\\]+))", R"(\\"$1\\":\\"<redacted>\\")" },
            // key=value in URLs, query strings and form bodies
            { R"((^|[?&;\s]))" + key + R"(=([^&\s#;"]*))", "$1$2=<redacted>" },
            // key: value header lines
            { R"((^|[\s{,;]))" + key + R"([ \t]*:[ \t]*([^\s,;}"]+))", "$1$2: <redacted>" },
            { "\"" + place + R"("\s*:\s*("[^"\\]*(?:\\.[^"\\]*)*"|[^,}\]\s]+))", R"("$1":"<redacted>")" },
            { R"(\\")" + place + R"(\\"\s*:\s*(\\"[^\\]*(?:\\[^"][^\\]*)*\\"|[^,}\]\s\\]+))", R"(\\"$1\\":\\"<redacted>\\")" },
            { R"((^|[?&;\s]))" + place + R"(=([^&\s#;"]*))", "$1$2=<redacted>" },
        };
        std::vector<Redaction> out;
        for (auto& [pattern, replacement] : specs) {
            if (auto re = Regex::make(pattern))
                out.push_back({ std::move(*re), replacement });
        }
        return out;
    }());
    return list;
}
bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view kAccountKey = "account";

// The phone key that starts at `at` as a whole word, or an empty view. An
// "account" is a phone number or an e-mail address.
std::string_view phoneKeyAt(std::string_view text, size_t at)
{
    static constexpr std::string_view kKeys[] = { "phoneNumber", "phonenumber", "phone", "cashPhone", "mobile",
        kAccountKey };
    if (at > 0 && isKeyCharacter(text[at - 1]))
        return {};
    for (std::string_view key : kKeys) {
        size_t end = at + key.size();
        if (text.substr(at).starts_with(key) && (end == text.size() || !isKeyCharacter(text[end])))
            return key;
    }
    return {};
}

// The value's end for a value that starts at `start` (after its opening
// quote, if any): the closing quote (plain or escaped), else the first
// character that ends an unquoted value after "=" or ":".
size_t valueEnd(std::string_view text, size_t start, std::string_view quote, char separator)
{
    if (quote == "\\\"")
        return std::min(text.find(quote, start), text.size());
    size_t i = start;
    if (quote == "\"") {
        for (; i < text.size() && text[i] != '"'; ++i)
            if (text[i] == '\\')
                ++i;
        return std::min(i, text.size());
    }
    std::string_view stops = separator == '=' ? std::string_view("&#;\"") : std::string_view(",;}]\"");
    while (i < text.size() && !isSpace(text[i]) && stops.find(text[i]) == std::string_view::npos)
        ++i;
    return i;
}

// An account: a number as a phone number, an e-mail address as its domain
// only, anything else not at all.
std::string maskAccount(std::string_view value)
{
    if (value.empty())
        return {};
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return maskPhoneNumber(value);
    size_t at = value.rfind('@');
    std::string_view domain = at == std::string_view::npos ? std::string_view() : value.substr(at + 1);
    bool plainDomain = at > 0 && !domain.empty() && std::all_of(domain.begin(), domain.end(), [](char c) {
        return isKeyCharacter(c) || c == '.' || c == '-';
    });
    return plainDomain ? "****@" + std::string(domain) : "****";
}

// Every value of a phone key (JSON member, quoted JSON, URL or form
// parameter, header line) through maskPhoneNumber. A scan rather than a
// regex replacement: the replacement depends on the value.
std::string maskPhoneValues(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        std::string_view key = phoneKeyAt(text, i);
        if (key.empty()) {
            out.push_back(text[i++]);
            continue;
        }
        size_t j = i + key.size();
        const size_t afterKey = j;
        if (text.substr(j).starts_with("\\\""))
            j += 2;
        else if (j < text.size() && text[j] == '"')
            ++j;
        while (j < text.size() && isSpace(text[j]))
            ++j;
        if (j >= text.size() || (text[j] != '=' && text[j] != ':')) {
            out.append(text.substr(i, afterKey - i));
            i = afterKey;
            continue;
        }
        const char separator = text[j++];
        // A value starts on its key's line: a key with nothing after it
        // must not take the next line's first word (often the next key).
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        std::string_view quote;
        if (text.substr(j).starts_with("\\\""))
            quote = "\\\"";
        else if (j < text.size() && text[j] == '"')
            quote = "\"";
        const size_t start = j + quote.size();
        const size_t end = valueEnd(text, start, quote, separator);
        std::string_view value = text.substr(start, end - start);
        // After a bare ":" a word is prose ("account: the object is
        // deleted"), not a value: phone numbers and accounts hold a digit
        // or an "@".
        if (separator == ':' && quote.empty()
            && std::none_of(value.begin(), value.end(), [](char c) { return (c >= '0' && c <= '9') || c == '@'; })) {
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        out.append(text.substr(i, start - i));
        out += key == kAccountKey ? maskAccount(value) : maskPhoneNumber(value);
        i = end;
    }
    return out;
}

} // namespace

std::string maskPhoneNumber(std::string_view value)
{
    if (value.empty())
        return {};
    bool plain = value.size() >= 8 && std::all_of(value.begin(), value.end(), [](char c) {
        return c > ' ' && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain)
        return "****";
    return std::string(value.substr(0, 3)) + "****" + std::string(value.substr(value.size() - 4));
}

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
    return maskPhoneValues(s);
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
