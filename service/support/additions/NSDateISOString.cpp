#include "service/support/additions/NSDateISOString.h"

#include "platform/foundation/DateFormatter.h"

#include <array>

namespace NSDateISOString {

using platform::DateFormatter;
using platform::TimeZone;

namespace {

// The device's language for names in dates; the phone this app is made for
// is set to Chinese.
constexpr const char* kDeviceLocale = "zh_CN";

std::array<DateFormatter, 7>& readers()
{
    static const char* const patterns[] = {
        "yyyy-MM-dd'T'HH:mm.ss.SSS'Z'",
        "yyyy-MM-dd HH:mm:ss ZZZ",
        "yyyy-MM-dd HH:mm:ss Z",
        "yyyy-MM-dd HH:mm:ss",
        "yyyy-MM-dd'T'HH:mm:ss'Z'",
        "yyyy-MM-dd",
        "yyyy年MM月dd日",
    };
    thread_local std::array<DateFormatter, 7> formatters = [] {
        std::array<DateFormatter, 7> fs;
        for (size_t i = 0; i < fs.size(); ++i)
            fs[i] = DateFormatter(patterns[i], TimeZone::gmt());
        return fs;
    }();
    return formatters;
}

} // namespace

std::optional<Date> dateFromISOString(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // The readers are strict: a pattern with a dash or "年" cannot read a
    // text without one, so it is not tried (a failed ICU parse costs as much
    // as a good one). Which reader wins is unchanged.
    auto lacks = [text](const std::string& pattern, std::string_view literal) {
        return pattern.find(literal) != std::string::npos && text.find(literal) == std::string_view::npos;
    };
    for (const DateFormatter& f : readers()) {
        if (lacks(f.dateFormat(), "-") || lacks(f.dateFormat(), "年"))
            continue;
        if (auto date = f.dateFromString(text))
            return Date::isPlausible(date->timeIntervalSince1970()) ? date : std::nullopt;
    }
    return std::nullopt;
}

std::optional<Date> dateFromISOString(const std::string& text)
{
    return dateFromISOString(std::string_view(text));
}

std::optional<Date> dateFromISOString(const char* text)
{
    if (!text)
        return std::nullopt;
    return dateFromISOString(std::string_view(text));
}

std::optional<Date> dateFromISOString(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    return dateFromISOString(std::string_view(*text));
}

std::optional<Date> dateFromISOString(const platform::Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return dateFromISOString(std::string_view(value.get_ref<const std::string&>()));
}

std::string stringFromDateWithMidYear(Date date)
{
    return DateFormatter("yyyy年MM月dd日").stringFromDate(date);
}

std::string stringFromGregorianDateWithMidYear(Date date)
{
    return DateFormatter("yyyy年MM月dd日", TimeZone::gmt()).stringFromDate(date);
}

std::string stringFromDateWithISODateTimeForWeekDate(Date date)
{
    return DateFormatter("yyyy年MM月dd日 EEEE", TimeZone::gmt(), kDeviceLocale).stringFromDate(date);
}

} // namespace NSDateISOString
