#include "platform/foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace platform {

namespace {

constexpr double kMillis = 1000.0;

// ICU turns the milliseconds into whole days and fields; a date past the
// years it can count (or not a number) is held to the representable ones.
UDate icuMillis(Date date)
{
    return date.representableInterval() * kMillis;
}

// Making an ICU calendar looks up the locale's week data, which costs far
// more than copying one made before; lists that work out a date per row
// make a calendar per row. Each thread keeps the last one it made and
// copies it while the zone is the same.
std::unique_ptr<icu::Calendar> makeCalendar(const TimeZone& zone)
{
    thread_local std::unique_ptr<icu::Calendar> made;
    if (!made || made->getTimeZone() != zone.icuZone()) {
        UErrorCode status = U_ZERO_ERROR;
        // en_US: weeks start on Sunday with one day needed in the first
        // week, as the platform's Gregorian calendar has them.
        auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuZone(), icu::Locale("en_US"), status);
        if (U_FAILURE(status))
            return nullptr;
        cal->setLenient(true);
        made = std::move(cal);
    }
    return std::unique_ptr<icu::Calendar>(made->clone());
}

} // namespace

Calendar Calendar::current()
{
    return Calendar(TimeZone::defaultZone());
}

Calendar::Calendar(TimeZone zone)
    : m_zone(std::move(zone))
    , m_cal(makeCalendar(m_zone))
{
}

Calendar::Calendar(const Calendar& other)
    : m_zone(other.m_zone)
    , m_cal(makeCalendar(m_zone))
{
}

Calendar& Calendar::operator=(const Calendar& other)
{
    if (this != &other) {
        std::lock_guard lock(m_mutex);
        m_zone = other.m_zone;
        m_cal = makeCalendar(m_zone);
    }
    return *this;
}

Calendar::~Calendar() = default;

icu::Calendar& Calendar::reset(Date date) const
{
    UErrorCode status = U_ZERO_ERROR;
    m_cal->clear();
    m_cal->setTime(icuMillis(date), status);
    return *m_cal;
}

DateComponents Calendar::components(Date date, unsigned units) const
{
    std::lock_guard lock(m_mutex);
    icu::Calendar& cal = reset(date);
    UErrorCode status = U_ZERO_ERROR;
    DateComponents c;
    auto get = [&](UCalendarDateFields f) { return cal.get(f, status); };
    if (units & Year)
        c.year = get(UCAL_YEAR);
    if (units & Month)
        c.month = get(UCAL_MONTH) + 1;
    if (units & Day)
        c.day = get(UCAL_DATE);
    if (units & Hour)
        c.hour = get(UCAL_HOUR_OF_DAY);
    if (units & Minute)
        c.minute = get(UCAL_MINUTE);
    if (units & Second)
        c.second = get(UCAL_SECOND);
    if (units & Weekday)
        c.weekday = get(UCAL_DAY_OF_WEEK);
    return c;
}

DateComponents Calendar::components(unsigned units, Date from, Date to) const
{
    std::lock_guard lock(m_mutex);
    icu::Calendar& cal = reset(from);
    const UDate target = icuMillis(to);
    UErrorCode status = U_ZERO_ERROR;
    DateComponents c;
    // fieldDifference moves the calendar on by the whole steps it counts, so
    // each smaller unit counts only what the larger ones left.
    auto diff = [&](UCalendarDateFields f) { return cal.fieldDifference(target, f, status); };
    if (units & Year)
        c.year = diff(UCAL_YEAR);
    if (units & Month)
        c.month = diff(UCAL_MONTH);
    if (units & Week)
        c.week = diff(UCAL_WEEK_OF_YEAR);
    if (units & Day)
        c.day = diff(UCAL_DATE);
    if (units & Hour)
        c.hour = diff(UCAL_HOUR_OF_DAY);
    if (units & Minute)
        c.minute = diff(UCAL_MINUTE);
    if (units & Second)
        c.second = diff(UCAL_SECOND);
    return c;
}

Date Calendar::dateFromComponents(const DateComponents& c) const
{
    std::lock_guard lock(m_mutex);
    icu::Calendar& cal = *m_cal;
    cal.clear();
    cal.set(UCAL_YEAR, c.year.value_or(1970));
    cal.set(UCAL_MONTH, c.month.value_or(1) - 1);
    if (c.weekday && !c.day) {
        cal.set(UCAL_WEEK_OF_MONTH, 1);
        cal.set(UCAL_DAY_OF_WEEK, *c.weekday);
    } else {
        cal.set(UCAL_DATE, c.day.value_or(1));
    }
    cal.set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    cal.set(UCAL_MINUTE, c.minute.value_or(0));
    cal.set(UCAL_SECOND, c.second.value_or(0));
    cal.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = cal.getTime(status);
    return Date(ms / kMillis);
}

Date Calendar::dateByAdding(const DateComponents& c, Date date) const
{
    std::lock_guard lock(m_mutex);
    icu::Calendar& cal = reset(date);
    UErrorCode status = U_ZERO_ERROR;
    auto add = [&](UCalendarDateFields f, const std::optional<int>& v) {
        if (v && *v != 0)
            cal.add(f, *v, status);
    };
    add(UCAL_YEAR, c.year);
    add(UCAL_MONTH, c.month);
    add(UCAL_WEEK_OF_YEAR, c.week);
    add(UCAL_DATE, c.day);
    add(UCAL_HOUR_OF_DAY, c.hour);
    add(UCAL_MINUTE, c.minute);
    add(UCAL_SECOND, c.second);
    return Date(cal.getTime(status) / kMillis);
}

Date Calendar::dateByAddingDays(Date date, int days) const
{
    DateComponents c;
    c.day = days;
    return dateByAdding(c, date);
}

Date Calendar::dateByAddingMonths(Date date, int months) const
{
    DateComponents c;
    c.month = months;
    return dateByAdding(c, date);
}

Date Calendar::startOfDay(Date date) const
{
    std::lock_guard lock(m_mutex);
    icu::Calendar& cal = reset(date);
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    return Date(cal.getTime(status) / kMillis);
}

bool Calendar::isSameDay(Date a, Date b) const
{
    DateComponents ca = components(a, Year | Month | Day);
    DateComponents cb = components(b, Year | Month | Day);
    return ca == cb;
}

int Calendar::daysBetween(Date from, Date to) const
{
    return *components(Day, from, to).day;
}

} // namespace platform
