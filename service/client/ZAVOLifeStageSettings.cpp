/*
 * Reads and writes a handful of user settings, turning stored values into 32-bit integers and
 * calendar days and back. A day goes out through dayText as text and comes back through storedDay
 * and dayFromText, which rebuild it as midnight in the default zone, so it stays the same calendar
 * day if the zone changes between write and read. The setters put the value into the store at once
 * and then call written(), which synchronises unless a Batch is open. Setters and batches share
 * one counter without a lock, so they must run on one thread.
 */
#include "service/client/ZAVOLifeStageSettings.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/support/additions/NSDateISOString.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::Calendar;
using platform::Date;
using platform::TimeZone;
using platform::UserDefaults;

namespace {

// Number of Batch objects alive; a count rather than a flag, so an inner batch that ends leaves
// the outer one in force.
int g_batchDepth = 0;

void written()
{
    if (g_batchDepth == 0)
        UserDefaults::standard().synchronize();
}

// Clamps on reading, not on writing: a stored 5000000000 comes back as 2147483647, while the
// stored number stays as it is.
int64_t storedInteger(const char* key)
{
    int64_t v = UserDefaults::standard().integerForKey(key);
    return std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// The calendar day (year, month, day) of `date` in `zone`, as the start of
// that same day in `target`.
Date sameDayIn(Date date, const TimeZone& zone, const TimeZone& target)
{
    auto c = Calendar(zone).components(date, Calendar::DateUnits);
    // Only year, month and day are copied, so the hour of `date` is dropped. For 2024-03-05 00:00
    // GMT and a target five hours west, the result is 2024-03-05 00:00 there, which is 05:00 GMT.
    platform::DateComponents day;
    day.year = c.year;
    day.month = c.month;
    day.day = c.day;
    return Calendar(target).dateFromComponents(day);
}

std::optional<Date> storedDay(const char* key)
{
    const TimeZone zone = TimeZone::defaultZone();
    // A date value is tried first, and an implausible one ends the search with none; the text
    // reading below serves keys that give no date value.
    if (auto seconds = UserDefaults::standard().dateForKey(key)) {
        if (!Date::isPlausible(*seconds))
            return std::nullopt;
        return Calendar(zone).startOfDay(Date(*seconds));
    }
    return ZAVOLifeStageSettings::dayFromText(UserDefaults::standard().optionalStringForKey(key), zone);
}

} // namespace

// --- reading ---------------------------------------------------------------------

int64_t ZAVOLifeStageSettings::statusType() { return storedInteger(kStatusTypeKey); }
int64_t ZAVOLifeStageSettings::mensesDays() { return storedInteger(kMensesDaysKey); }
int64_t ZAVOLifeStageSettings::mensesPeriodDays() { return storedInteger(kMensesPeriodDaysKey); }
int64_t ZAVOLifeStageSettings::babyGender() { return storedInteger(kBabyGenderKey); }
bool ZAVOLifeStageSettings::notFirstLaunch() { return UserDefaults::standard().boolForKey(kNotFirstLaunchKey); }

std::optional<std::string> ZAVOLifeStageSettings::lastMensesDateText()
{
    return UserDefaults::standard().optionalStringForKey(kLastMensesDateKey);
}

std::optional<Date> ZAVOLifeStageSettings::lastMensesDate() { return storedDay(kLastMensesDateKey); }
std::optional<Date> ZAVOLifeStageSettings::babyBirthday() { return storedDay(kBabyBirthdayKey); }

// --- writing ---------------------------------------------------------------------

void ZAVOLifeStageSettings::setStatusType(int64_t status)
{
    UserDefaults::standard().setInteger(kStatusTypeKey, status);
    written();
}

void ZAVOLifeStageSettings::setMensesDays(int64_t days)
{
    UserDefaults::standard().setInteger(kMensesDaysKey, days);
    written();
}

void ZAVOLifeStageSettings::setMensesPeriodDays(int64_t days)
{
    UserDefaults::standard().setInteger(kMensesPeriodDaysKey, days);
    written();
}

void ZAVOLifeStageSettings::setMensesDaysDigits(const std::string& digits)
{
    UserDefaults::standard().setString(kMensesDaysKey, digits);
    written();
}

void ZAVOLifeStageSettings::setMensesPeriodDaysDigits(const std::string& digits)
{
    UserDefaults::standard().setString(kMensesPeriodDaysKey, digits);
    written();
}

void ZAVOLifeStageSettings::setBabyGender(int64_t gender)
{
    UserDefaults::standard().setInteger(kBabyGenderKey, gender);
    written();
}

void ZAVOLifeStageSettings::setNotFirstLaunch(bool value)
{
    UserDefaults::standard().setBool(kNotFirstLaunchKey, value);
    written();
}

void ZAVOLifeStageSettings::setLastMensesDate(Date date)
{
    UserDefaults::standard().setString(kLastMensesDateKey, dayText(date, TimeZone::defaultZone()));
    written();
}

void ZAVOLifeStageSettings::setBabyBirthday(Date date)
{
    UserDefaults::standard().setString(kBabyBirthdayKey, dayText(date, TimeZone::defaultZone()));
    written();
}

void ZAVOLifeStageSettings::setMensesDaysWhereUnset(int64_t days)
{
    if (mensesDays() == 0)
        setMensesDays(days);
}

void ZAVOLifeStageSettings::setMensesPeriodDaysWhereUnset(int64_t days)
{
    if (mensesPeriodDays() == 0)
        setMensesPeriodDays(days);
}

void ZAVOLifeStageSettings::setStatusTypeWhereUnset(int64_t status)
{
    if (statusType() == 0)
        setStatusType(status);
}

void ZAVOLifeStageSettings::setLastMensesDateWhereUnset(Date date)
{
    // Tests for the key, not for a readable day: a text that lastMensesDate() cannot read still
    // counts as set and is kept.
    if (!UserDefaults::standard().hasKey(kLastMensesDateKey))
        setLastMensesDate(date);
}

void ZAVOLifeStageSettings::setBabyBirthdayWhereUnset(Date date)
{
    if (!UserDefaults::standard().hasKey(kBabyBirthdayKey))
        setBabyBirthday(date);
}

ZAVOLifeStageSettings::Batch::Batch() { ++g_batchDepth; }

ZAVOLifeStageSettings::Batch::~Batch()
{
    // Decrements first, so only the outermost batch reaches 0 and synchronises, even if nothing
    // was written inside it.
    if (--g_batchDepth == 0)
        UserDefaults::standard().synchronize();
}

// --- the date-text convention ---------------------------------------------------------

std::string ZAVOLifeStageSettings::dayText(Date date, const TimeZone& zone)
{
    // Month and day are padded to two digits, so 5 March 2024 becomes "2024年03月05日"; the zone
    // decides which day a moment near midnight belongs to.
    return platform::DateFormatter("yyyy年MM月dd日", zone).stringFromDate(date);
}

std::optional<Date> ZAVOLifeStageSettings::dayFromText(const std::optional<std::string>& text, const TimeZone& zone)
{
    // The reader takes the text at GMT; the calendar day it names is that
    // GMT day, which starts here at this zone's midnight.
    auto read = NSDateISOString::dateFromISOString(text);
    if (!read)
        return std::nullopt;
    return sameDayIn(*read, TimeZone::gmt(), zone);
}

Date ZAVOLifeStageSettings::calendarDayOf(Date date) { return calendarDayOf(date, TimeZone::defaultZone()); }

Date ZAVOLifeStageSettings::calendarDayOf(Date date, const TimeZone& zone)
{
    double seconds = date.timeIntervalSince1970();
    // 1709596800 is 19787 times 86400, exactly 2024-03-05 00:00 GMT, so it names 5 March even in a
    // zone west of GMT where the clock still shows 4 March. One second later the remainder is 1
    // and the local day, 4 March there, is taken. Whole days before 1970 match too, since fmod
    // gives -0.0 for them and that equals 0.0.
    if (std::fmod(seconds, 86400.0) == 0.0)
        return sameDayIn(date, TimeZone::gmt(), zone);
    return Calendar(zone).startOfDay(date);
}
