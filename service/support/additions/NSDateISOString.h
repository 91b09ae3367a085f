#pragma once
// Date texts of the settings store and the service: reading a date from any
// of the forms they use, and writing the app's own form "yyyy年MM月dd日".
//
// Mapping: `+[NSDate dateFromISOString:]` -> dateFromISOString(text), which
// also takes a JSON value (null or not text: no date); the instance writers
// take the date as their argument.
//
// Each call uses formatters of its own thread, so no lock is needed where the
// original serialised all date work behind one.
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace NSDateISOString {

using platform::Date;

// Tries, in order: "yyyy-MM-dd'T'HH:mm.ss.SSS'Z'", "yyyy-MM-dd HH:mm:ss ZZZ",
// "yyyy-MM-dd HH:mm:ss Z", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss'Z'",
// "yyyy-MM-dd", "yyyy年MM月dd日". Texts without an offset are read as GMT.
// A date outside the years 1900 to 5000 (Date::isPlausible) is no date.
std::optional<Date> dateFromISOString(std::string_view text);
std::optional<Date> dateFromISOString(const std::string& text);
std::optional<Date> dateFromISOString(const char* text); // nullptr: no date
std::optional<Date> dateFromISOString(const std::optional<std::string>& text);
std::optional<Date> dateFromISOString(const platform::Json& value);

// "yyyy年MM月dd日" in the device's time zone.
std::string stringFromDateWithMidYear(Date date);
// "yyyy年MM月dd日" of the GMT calendar day.
std::string stringFromGregorianDateWithMidYear(Date date);
// "yyyy年MM月dd日 EEEE" of the GMT calendar day, the weekday in the device's
// language (Chinese: "星期日").
std::string stringFromDateWithISODateTimeForWeekDate(Date date);

} // namespace NSDateISOString
