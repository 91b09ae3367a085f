/*
 * Converts attribute values between JSON and the form the store keeps. Import picks a parser by
 * attribute type and reports input it cannot use as nullopt; export goes the other way, and
 * normalizedValue fits an already built value to its type. Date texts depend on two zones: the
 * device's default zone for days and midnights, and the wall-clock zone for other times without an
 * offset of their own. The wall-clock zone is shared state behind a mutex, read from the
 * configuration on first use and replaceable by an override.
 */
#include "platform/store/ValueConversion.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/TimeZone.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>

#include <unicode/basictz.h>

namespace platform::store {

namespace {

// The result points into the caller's text and must not outlive it.
std::string_view trim(std::string_view s)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<double> parseNumber(std::string_view text)
{
    text = trim(text);
    // std::from_chars refuses a leading plus, so one is dropped here. "+-5" keeps its plus and is
    // therefore refused instead of being read as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12px" is no number. from_chars also reads "inf" and
    // "nan", which the finite test turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> integerFromDouble(double v)
{
    // The largest double below 2^63 still fits; 2^63 itself does not.
    if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
        return std::nullopt;
    // The range test has to come first, since casting a double outside int64_t is undefined. The
    // fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return int64_t(std::trunc(v));
}

std::optional<int64_t> parseInteger(std::string_view text)
{
    std::string_view t = trim(text);
    if (t.size() > 1 && t.front() == '+' && t[1] != '-')
        t.remove_prefix(1);
    // Plain digits are read as an integer first, because a double is exact only up to 2^53 and
    // would lose the last digit of 9007199254740993. The detour through parseNumber serves texts
    // such as "1e3" (1000) or "3.7" (3).
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (!t.empty() && ec == std::errc() && end == t.data() + t.size())
        return v;
    if (auto d = parseNumber(text))
        return integerFromDouble(*d);
    return std::nullopt;
}

std::optional<bool> parseBool(std::string_view text)
{
    std::string t(trim(text));
    for (char& c : t)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true" || t == "yes")
        return true;
    if (t == "false" || t == "no")
        return false;
    // Any other number counts as true unless it is zero: "2" is true, "0.0" is false, and an empty
    // text is neither.
    if (auto d = parseNumber(t))
        return *d != 0;
    return std::nullopt;
}

std::string numberText(const Json& json)
{
    // is_number_integer also holds for unsigned numbers; reading those as uint64_t keeps values
    // above INT64_MAX from turning negative.
    if (json.is_number_integer())
        return json.is_number_unsigned() ? std::to_string(json.get<uint64_t>()) : std::to_string(json.get<int64_t>());
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, json.get<double>());
    return std::string(buf, r.ptr);
}

std::optional<int64_t> integerFromJson(const Json& json)
{
    if (json.is_boolean())
        return json.get<bool>() ? 1 : 0;
    // Must stay ahead of the is_number_integer test, which accepts unsigned numbers too and would
    // let 2^63 through as a negative value.
    if (json.is_number_unsigned()) {
        uint64_t u = json.get<uint64_t>();
        if (u > uint64_t(INT64_MAX))
            return std::nullopt;
        return int64_t(u);
    }
    if (json.is_number_integer())
        return json.get<int64_t>();
    if (json.is_number_float())
        return integerFromDouble(json.get<double>());
    if (json.is_string())
        return parseInteger(json.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> doubleFromJson(const Json& json)
{
    if (json.is_boolean())
        return json.get<bool>() ? 1.0 : 0.0;
    if (json.is_number())
        return json.get<double>();
    if (json.is_string())
        return parseNumber(json.get_ref<const std::string&>());
    return std::nullopt;
}

// --- dates -----------------------------------------------------------------

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
};

// Reads exactly `count` decimal digits, with no sign or space allowed, and leaves `out` untouched
// on failure. Callers rely on the length check here before they index further into the text.
bool digits(std::string_view s, size_t pos, size_t count, int& out)
{
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool validFields(const Fields& f)
{
    using namespace std::chrono;
    // digits() never yields a negative number, so the time fields need just an upper limit. A leap
    // second (60) is refused.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.hour > 23 || f.minute > 59 || f.second > 59)
        return false;
    // Checks the day against the length of its month: 2024-02-29 passes, 2023-02-29 does not.
    return year_month_day(year(f.year), month(unsigned(f.month)), day(unsigned(f.day))).ok();
}

// Seconds since 1970 of the fields read as a UTC wall clock.
int64_t utcSeconds(const Fields& f)
{
    using namespace std::chrono;
    // The fields must have passed validFields, because chrono would count 30 February on into
    // March. 1970-01-02 01:00:00 gives 86400 + 3600 = 90000.
    sys_days d = year_month_day(year(f.year), month(unsigned(f.month)), day(unsigned(f.day)));
    return int64_t(d.time_since_epoch().count()) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
}

// The moment a wall-clock time of `zone` names. A time skipped by a
// daylight-saving change counts as the zone's former offset, a time that
// occurs twice as its first occurrence, as the platform's formatter does.
double fromLocal(const Fields& f, const TimeZone& zone)
{
    const double localMillis = double(utcSeconds(f)) * 1000.0;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU offers the choice of former or latter offset on BasicTimeZone; for other zone classes
    // the plain local lookup has to do.
    if (auto basic = dynamic_cast<const icu::BasicTimeZone*>(&zone.icuZone())) {
        basic->getOffsetFromLocal(localMillis, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst, status);
    } else {
        zone.icuZone().getOffset(localMillis, true, raw, dst, status);
    }
    // If ICU fails, the offsets are zeroed and the time is taken as UTC.
    if (U_FAILURE(status))
        raw = dst = 0;
    // Raw offset and daylight-saving share both come off the local time: 08:00 on 1970-01-01 in
    // Shanghai is 28800000 - 28800000 = 0.
    return (localMillis - raw - dst) / 1000.0 + f.millis / 1000.0;
}

// "yyyy-MM-dd" at `s`.
bool readDay(std::string_view s, Fields& f)
{
    // The size test stands before the indexing of s[4] and s[7]. Text after the tenth character is
    // ignored here, so the caller must judge the length.
    return digits(s, 0, 4, f.year) && s.size() >= 10 && s[4] == '-' && digits(s, 5, 2, f.month) && s[7] == '-'
        && digits(s, 8, 2, f.day);
}

// "HH:mm:ss" at `pos`.
bool readTime(std::string_view s, size_t pos, Fields& f)
{
    return digits(s, pos, 2, f.hour) && s.size() >= pos + 8 && s[pos + 2] == ':' && digits(s, pos + 3, 2, f.minute)
        && s[pos + 5] == ':' && digits(s, pos + 6, 2, f.second);
}

// "+0800", "-0530" (also "+08:00").
bool readOffset(std::string_view s, int& seconds)
{
    if (s.size() != 5 && s.size() != 6)
        return false;
    if (s[0] != '+' && s[0] != '-')
        return false;
    int h = 0;
    int m = 0;
    // The length decides the form: six characters require the colon at index 3, five allow none.
    bool ok = s.size() == 5 ? digits(s, 1, 2, h) && digits(s, 3, 2, m) : digits(s, 1, 2, h) && s[3] == ':' && digits(s, 4, 2, m);
    if (!ok || h > 23 || m > 59)
        return false;
    // The sign applies to hours and minutes together: "-0530" is -(18000 + 1800) = -19800.
    seconds = (h * 3600 + m * 60) * (s[0] == '-' ? -1 : 1);
    return true;
}

} // namespace

namespace {
// Guards both optionals below.
std::mutex g_wallClockMutex;
std::optional<TimeZone> g_wallClockZone;
std::optional<TimeZone> g_wallClockOverride;
} // namespace

// Returns a copy, so the caller can go on using the zone after the lock is released, even if
// another thread replaces it. An override wins over the configured zone.
TimeZone wallClockZone()
{
    std::lock_guard lock(g_wallClockMutex);
    if (g_wallClockOverride)
        return *g_wallClockOverride;
    if (!g_wallClockZone) {
        auto name = Configuration::shared().optionalString(Configuration::kServiceTimeZone);
        // A missing or unknown zone name falls back to Shanghai; either way the result is kept, so
        // the configuration is not asked on every call.
        auto named = name ? TimeZone::named(*name) : std::nullopt;
        g_wallClockZone = named ? *named : *TimeZone::named("Asia/Shanghai");
    }
    return *g_wallClockZone;
}

void setWallClockZone(std::optional<TimeZone> zone)
{
    std::lock_guard lock(g_wallClockMutex);
    g_wallClockOverride = std::move(zone);
    // Dropping the cached zone makes the next call without an override read the configuration
    // again. Passing nullopt thus returns to the configured zone.
    g_wallClockZone.reset();
}

// The character at index 10 tells the forms apart: none for a bare day, a space for a wall-clock
// time with an optional offset, "T" for UTC ending in "Z". Text of any other shape, or with
// impossible fields, gives nullopt.
std::optional<double> parseDateText(std::string_view text)
{
    std::string_view s = trim(text);
    Fields f;
    if (!readDay(s, f))
        return std::nullopt;
    // A day is a day of the device's calendar; a time of day is the
    // service's wall clock.
    if (s.size() == 10)
        return validFields(f) ? std::optional(fromLocal(f, TimeZone::defaultZone())) : std::nullopt;
    if (s.size() >= 19 && s[10] == ' ' && readTime(s, 11, f)) {
        if (!validFields(f))
            return std::nullopt;
        // Midnight is how the service writes a day (a birthday): a day of
        // the device's calendar, as a bare day is.
        if (s.size() == 19)
            return fromLocal(f, f.hour == 0 && f.minute == 0 && f.second == 0 ? TimeZone::defaultZone() : wallClockZone());
        int offset = 0;
        // An offset in the text overrides both zones, at midnight too: "2024-05-01 08:00:00 +0800"
        // is 00:00 UTC that day. Index 19 exists because length 19 has already returned.
        if (s[19] == ' ' && readOffset(s.substr(20), offset))
            return double(utcSeconds(f) - offset);
        return std::nullopt;
    }
    if (s.size() >= 20 && s[10] == 'T' && readTime(s, 11, f) && s.back() == 'Z') {
        if (!validFields(f))
            return std::nullopt;
        // Just two lengths are accepted: 20 without a fraction and 24 with exactly three digits of
        // milliseconds.
        if (s.size() == 20)
            return double(utcSeconds(f));
        if (s.size() == 24 && s[19] == '.' && digits(s, 20, 3, f.millis))
            return double(utcSeconds(f)) + f.millis / 1000.0;
    }
    return std::nullopt;
}

std::string formatDateText(double secondsSince1970)
{
    using namespace std::chrono;
    // Beyond the four-digit years the text has no form, and the whole
    // seconds below would leave their range.
    if (!Date::isRepresentable(secondsSince1970))
        return {};
    // Floor, not a cast, so that moments before 1970 round to the earlier second: -0.5 becomes -1,
    // not 0. The fraction does not appear in the text.
    const double whole = std::floor(secondsSince1970);
    // A day (the device's midnight) goes out as that day at midnight, which
    // the import reads back as the same day; any other moment on the
    // service's wall clock.
    const TimeZone device = TimeZone::defaultZone();
    const int64_t deviceLocal = int64_t(whole) + device.secondsFromGMT(Date(whole));
    // With the device in Shanghai, 57600 becomes 57600 + 28800 = 86400, a multiple of a day, so it
    // is written as 1970-01-02 00:00:00.
    const bool day = deviceLocal % 86400 == 0;
    const int64_t local = day ? deviceLocal : int64_t(whole) + wallClockZone().secondsFromGMT(Date(whole));
    // Rounds the day down for negative times as well, which keeps `rest` within 0 to 86399: -1
    // gives day -1 and rest 86399, that is 1969-12-31 23:59:59.
    int64_t days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
    int64_t rest = local - days * 86400;
    year_month_day ymd { sys_days(std::chrono::days(days)) };
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return buf;
}

// Nullopt means the value is of the wrong kind. Nil passes for dates, texts and data but not for
// numbers and booleans; an integer is accepted for a double or date, while a double is not for an
// integer.
std::optional<Value> normalizedValue(AttributeType type, Value value)
{
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool: {
        auto i = std::get_if<int64_t>(&value);
        if (!i)
            return std::nullopt;
        // Narrowing keeps the low bits, so 40000 is stored in an Int16 as -25536.
        if (type == AttributeType::Int16)
            return int64_t(int16_t(*i));
        if (type == AttributeType::Int32)
            return int64_t(int32_t(*i));
        if (type == AttributeType::Bool)
            return int64_t(*i != 0);
        return value;
    }
    case AttributeType::Double:
    case AttributeType::Date:
        if (auto i = std::get_if<int64_t>(&value))
            return double(*i);
        if (std::holds_alternative<double>(value) || (type == AttributeType::Date && isNil(value)))
            return value;
        return std::nullopt;
    case AttributeType::Text:
        if (std::holds_alternative<std::string>(value) || isNil(value))
            return value;
        return std::nullopt;
    case AttributeType::Data:
        if (std::holds_alternative<Data>(value) || isNil(value))
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Value> importedValue(AttributeType type, const Json& json)
{
    // A JSON null gives the same nullopt as unusable input, not a nil value.
    if (json.is_null())
        return std::nullopt;
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        if (auto i = integerFromJson(json))
            return normalizedValue(type, *i);
        return std::nullopt;
    case AttributeType::Bool:
        if (json.is_string()) {
            if (auto b = parseBool(json.get_ref<const std::string&>()))
                return int64_t(*b);
            return std::nullopt;
        }
        // Must precede integerFromJson, which cuts fractions: 0.5 would become 0 and so false.
        if (json.is_number_float())
            return int64_t(json.get<double>() != 0);
        if (auto i = integerFromJson(json))
            return int64_t(*i != 0);
        if (json.is_number_unsigned())
            return int64_t(1); // beyond int64, but not zero
        return std::nullopt;
    case AttributeType::Double:
        if (auto d = doubleFromJson(json))
            return *d;
        return std::nullopt;
    case AttributeType::Text:
        if (json.is_string())
            return json.get<std::string>();
        if (json.is_boolean())
            return std::string(json.get<bool>() ? "1" : "0");
        if (json.is_number())
            return numberText(json);
        return std::nullopt;
    case AttributeType::Date: {
        std::optional<double> seconds;
        if (json.is_string()) {
            seconds = parseDateText(json.get_ref<const std::string&>());
        } else if (json.is_number()) {
            double v = json.get<double>();
            // Large numbers are read as milliseconds, so 1700000000000 and 1700000000 name the
            // same moment. The limit separates the units because 1e11 seconds lies beyond the year
            // 5000, while 1e11 milliseconds falls in 1973.
            seconds = std::fabs(v) >= 1e11 ? v / 1000.0 : v;
        }
        // Applies to parsed texts and numbers alike, after the scaling to seconds.
        if (seconds && Date::isPlausible(*seconds))
            return *seconds;
        return std::nullopt;
    }
    case AttributeType::Data:
        if (json.is_string()) {
            if (auto bytes = base64Decode(json.get_ref<const std::string&>()))
                return Data(bytes->begin(), bytes->end());
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Expects the variant member normalizedValue yields for the type; std::get throws on another one.
// Nil goes out as "" whatever the type, so in the JSON an absent text looks like an empty one. A
// date that formatDateText cannot write becomes "" too.
Json exportedValue(AttributeType type, const Value& value)
{
    if (isNil(value))
        return "";
    switch (type) {
    case AttributeType::Int16:
    case AttributeType::Int32:
    case AttributeType::Int64:
        return std::get<int64_t>(value);
    case AttributeType::Bool:
        return std::get<int64_t>(value) != 0;
    case AttributeType::Double:
        return std::get<double>(value);
    case AttributeType::Text:
        return std::get<std::string>(value);
    case AttributeType::Date:
        return formatDateText(std::get<double>(value));
    case AttributeType::Data: {
        const Data& d = std::get<Data>(value);
        return base64Encode(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
    }
    }
    return "";
}

} // namespace platform::store
