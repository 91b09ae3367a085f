#pragma once
// The debug logger: console plus a log file in the app's log folder, rolled
// daily with at most 7 files kept. Every message passes through
// redactSecrets() before it is written, so a token that slips into a
// formatted value still never reaches a log line.
#include <filesystem>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace platform {

// Blanks the values of secret keys ("token" and every key ending in "token",
// "password", "codeStr", "authcode") in URLs, query strings, form bodies,
// JSON texts and "key: value" header lines, and masks the values of the
// phone keys ("phoneNumber", "phone", "phonenumber") in the same places
// with maskPhoneNumber.
std::string redactSecrets(std::string_view text);

// A phone number as a log line may show it: the first three and the last
// four characters of a plain value of 8 or more printable ASCII characters
// ("138****8000"); "****" for anything else that is not empty.
std::string maskPhoneNumber(std::string_view value);

namespace log {
enum class Level { Debug, Info, Warn, Error };

// Sets up the console and the daily file in `folder` (Folders::logs() when
// empty). Safe to call more than once; the first call wins.
void init(const std::filesystem::path& folder = {});
void setConsoleEnabled(bool enabled);
void write(Level level, std::string_view message);

template<typename... Args>
void debug(fmt::format_string<Args...> f, Args&&... args) { write(Level::Debug, fmt::format(f, std::forward<Args>(args)...)); }
template<typename... Args>
void info(fmt::format_string<Args...> f, Args&&... args) { write(Level::Info, fmt::format(f, std::forward<Args>(args)...)); }
template<typename... Args>
void warn(fmt::format_string<Args...> f, Args&&... args) { write(Level::Warn, fmt::format(f, std::forward<Args>(args)...)); }
template<typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) { write(Level::Error, fmt::format(f, std::forward<Args>(args)...)); }

// Tests: every line written goes also to `hook` (nullptr removes it).
void setHook(void (*hook)(Level, const std::string&));
} // namespace log

} // namespace platform
