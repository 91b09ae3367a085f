#pragma once
// Dates to text and back by a UTS #35 pattern ("yyyy年MM月dd日",
// "yyyy-MM-dd HH:mm:ss Z"): the platform's date formatter, on ICU.
//
// Always the Gregorian calendar. The locale is "en_US_POSIX" unless set
// (e.g. "zh_CN" for Chinese weekday and month names). Without a zone of its
// own the formatter follows the device's zone at each call.
//
// Parsing is strict, as the platform's formatter is by default: the whole
// text must fit the pattern, else the result is nullopt. A date outside the
// years 1 to 9999 formats as the empty text.
//
// A formatter is not safe to share between threads; make one per thread or
// per call.
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace platform {

class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string_view pattern, std::optional<TimeZone> zone = std::nullopt,
                           std::string_view locale = "en_US_POSIX");
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    const std::string& dateFormat() const { return m_pattern; }
    void setDateFormat(std::string_view pattern);
    // nullopt: the device's zone.
    const std::optional<TimeZone>& timeZone() const { return m_zone; }
    void setTimeZone(std::optional<TimeZone> zone);
    const std::string& locale() const { return m_locale; }
    void setLocale(std::string_view locale);

    // The locale's own pattern for the fields of `dateTemplate` ("yyyy-MM-dd
    // hh:mm": year, month, day, 12-hour clock and minute in the locale's
    // order, separators and day-period marker), as the platform's
    // dateFormatFromTemplate: ICU's pattern generator. Empty when the
    // template cannot be turned into a pattern.
    static std::string dateFormatFromTemplate(std::string_view dateTemplate, std::string_view locale);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

private:
    icu::SimpleDateFormat* prepared() const;

    std::string m_pattern;
    std::optional<TimeZone> m_zone;
    std::string m_locale;
    mutable std::unique_ptr<icu::SimpleDateFormat> m_format;
    mutable std::string m_appliedZone; // zone id the ICU formatter holds
};

} // namespace platform
