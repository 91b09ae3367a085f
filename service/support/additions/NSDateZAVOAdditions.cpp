#include "service/support/additions/NSDateZAVOAdditions.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/ClampedInteger.h"
#include "platform/foundation/DateFormatter.h"

#include <cstdint>
#include <fmt/format.h>

namespace NSDateZAVOAdditions {

using platform::Calendar;
using platform::DateFormatter;

namespace {

// Whole seconds, cut toward zero; a span past the integers' range (a date
// from far outside) is held to it.
int64_t wholeSeconds(double seconds)
{
    return platform::clampedInteger<int64_t>(seconds);
}

int yearOf(const Calendar& cal, Date date)
{
    return *cal.components(date, Calendar::Year).year;
}

// The texts for a moment within the last hour; nullopt when it is longer ago.
std::optional<std::string> recentText(int64_t t)
{
    if (t >= 0)
        return std::string("刚刚");
    if (t >= -59)
        return fmt::format("{}秒前", -t);
    if (t >= -3599)
        return fmt::format("{}分钟前", -t / 60);
    return std::nullopt;
}

// The formatters live for the run, one set per thread, and follow the
// device's zone at each call.
DateFormatter& dayFormatter()
{
    thread_local DateFormatter f("yyyy-MM-dd");
    return f;
}

DateFormatter& variableFormatter()
{
    thread_local DateFormatter f;
    return f;
}

std::string format(Date date, std::string_view pattern)
{
    DateFormatter& f = variableFormatter();
    f.setDateFormat(pattern);
    return f.stringFromDate(date);
}

std::string ageText(int years, int months, int dayFigure)
{
    if (years > 0) {
        if (months > 0)
            return fmt::format("宝宝{}岁{}个月", years, months);
        if (dayFigure > 0)
            return fmt::format("宝宝{}岁零{}天", years, dayFigure);
        return fmt::format("宝宝{}岁", years);
    }
    if (dayFigure > 0)
        return fmt::format("宝宝{}个月{}天", months, dayFigure);
    return fmt::format("宝宝{}个月", months);
}

} // namespace

Date normalizeDate(Date date)
{
    return Calendar::current().startOfDay(date);
}

Date today()
{
    return normalizeDate(Date::now());
}

Date tomorrow()
{
    return normalizeDate(Calendar::current().dateByAddingDays(Date::now(), 1));
}

bool isToday(Date date)
{
    return normalizeDate(date) == today();
}

bool isBabyBirthed(Date date)
{
    return Date::now() > date;
}

std::string formattedBirthday(Date date)
{
    return DateFormatter("yyyy年MM月dd日").stringFromDate(date);
}

std::string formattedMiddleDate(Date date)
{
    return DateFormatter("yyyy年MM月dd日").stringFromDate(date);
}

std::string relativeDate(Date date)
{
    const Date now = Date::now();
    DateFormatter& days = dayFormatter();
    const Date dayStart = days.dateFromString(days.stringFromDate(date)).value_or(normalizeDate(date));
    const int64_t delta = wholeSeconds(dayStart.timeIntervalSince(now));
    const int64_t t = wholeSeconds(date.timeIntervalSince(now));
    if (delta < -86399 || delta > 86399) {
        const Calendar cal = Calendar::current();
        return format(date, yearOf(cal, date) == yearOf(cal, now) ? "MM月dd日 HH:mm" : "yyyy年MM月dd日 HH:mm");
    }
    if (auto text = recentText(t))
        return *text;
    return format(date, "今天 HH:mm");
}

std::string shortRelativeDate(Date date)
{
    const Date now = Date::now();
    const Calendar cal = Calendar::current();
    if (cal.isSameDay(date, today())) {
        if (auto text = recentText(wholeSeconds(date.timeIntervalSince(now))))
            return *text;
        return format(date, "HH:mm");
    }
    return format(date, yearOf(cal, date) == yearOf(cal, now) ? "M-d HH:mm" : "yy-M-d HH:mm");
}

std::string babyAgeFromDate(Date birthday)
{
    const Date now = Date::now();
    const Calendar cal = Calendar::current();
    // Days beyond whole months, as the two-date count gives them: with
    // weeks counted apart a baby of one month and ten days read "1个月3天".
    const unsigned units = Calendar::Year | Calendar::Month | Calendar::Day | Calendar::Hour | Calendar::Minute
        | Calendar::Second;
    const platform::DateComponents c = cal.components(units, birthday, now);
    const int years = c.year.value_or(0);
    const int months = c.month.value_or(0);
    if (years > 0 || months > 0)
        return ageText(years, months, c.day.value_or(0));
    const int d = cal.daysBetween(birthday, now);
    // A birthday still ahead has no age; the text is empty rather than a
    // negative count of days.
    if (d > 30 || d < 0)
        return {};
    if (d == 0)
        return "宝宝出生了";
    return fmt::format("宝宝{}天", d + 1);
}

std::string babyAgeFromDate(Date birthday, Date day)
{
    const Calendar cal = Calendar::current();
    const platform::DateComponents c = cal.components(Calendar::Year | Calendar::Month | Calendar::Day, birthday, day);
    const int years = c.year.value_or(0);
    const int months = c.month.value_or(0);
    if (years > 0 || months > 0)
        return ageText(years, months, c.day.value_or(0));
    const int d = cal.daysBetween(birthday, day);
    if (d >= 31)
        return {};
    if (d >= 1)
        return fmt::format("宝宝{}天", d + 1);
    if (d == 0)
        return "宝宝出生了";
    return "备孕中";
}

std::string perinatalFromDate(Date dueDate)
{
    const Calendar cal = Calendar::current();
    // Two-digit calendar year ("yy"): the week-based year ("YY") would name
    // the wrong year for a due date in the last days of December.
    return DateFormatter(yearOf(cal, dueDate) == yearOf(cal, Date::now()) ? "预产期M月" : "预产期yy年M月")
        .stringFromDate(dueDate);
}

std::string relativeBirthday(Date date)
{
    return isBabyBirthed(date) ? babyAgeFromDate(date) : perinatalFromDate(date);
}

std::optional<std::pair<Date, Date>> monthOfDayText(std::string_view dayText)
{
    auto date = DateFormatter("yyyy-MM-dd").dateFromString(dayText);
    // A text naming a year no birthday has (the calendar would hold 10007
    // to 9999 and give a month that does not hold the date) is none.
    if (!date || !Date::isPlausible(date->timeIntervalSince1970()))
        return std::nullopt;
    const Calendar calendar = Calendar::current();
    auto parts = calendar.components(*date, Calendar::Year | Calendar::Month);
    parts.day = 1;
    Date start = calendar.dateFromComponents(parts);
    parts.month = parts.month.value_or(1) + 1;
    Date end = calendar.dateFromComponents(parts).addingTimeInterval(-1);
    return std::pair { start, end };
}

} // namespace NSDateZAVOAdditions
