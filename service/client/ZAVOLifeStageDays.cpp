#include "service/client/ZAVOLifeStageDays.h"

#include "platform/foundation/Calendar.h"

#include <algorithm>
#include <limits>

using platform::Calendar;
using platform::Date;

int64_t ZAVOLifeStageDays::countDaysOfStatus(int64_t status, int64_t periodDays)
{
    switch (status) {
    case 3:
        return kBabyStageDays;
    case 2:
        return kPregnancyDays;
    case 1:
        return periodDays;
    default:
        return 0;
    }
}

Date ZAVOLifeStageDays::cycleStart(Date lastMensesDate, int64_t periodDays, Date now, const platform::TimeZone& zone)
{
    Calendar calendar(zone);
    int64_t a = calendar.daysBetween(lastMensesDate, now);
    if (periodDays <= 0 || a < periodDays)
        return lastMensesDate;
    int64_t k = a / periodDays;
    int64_t offset = std::min<int64_t>(k * periodDays, std::numeric_limits<int>::max());
    return calendar.startOfDay(calendar.dateByAddingDays(lastMensesDate, static_cast<int>(offset)));
}

int64_t ZAVOLifeStageDays::dayIndex(int64_t status, std::optional<Date> lastMensesDate, int64_t periodDays, Date now,
    const platform::TimeZone& zone)
{
    Calendar calendar(zone);
    // Without a stored date there is nothing to count from: the stage starts
    // today.
    int64_t a = lastMensesDate ? calendar.daysBetween(*lastMensesDate, now) : 0;

    switch (status) {
    case 1: {
        // Without a cycle length there is no cycle to wrap into; the days
        // simply run on (and the day code of such a stage is 0).
        if (periodDays <= 0 || a < periodDays)
            return a;
        // The current cycle starts at the start of its first day; counting
        // from that midnight to today's makes later cycles begin at index 1
        // where the first one began at 0, which is the sequence of codes the
        // service knows.
        Date start = cycleStart(*lastMensesDate, periodDays, now, zone);
        return calendar.daysBetween(start, calendar.startOfDay(now)) + 1;
    }
    case 2:
        if (a < 0)
            return 0;
        return a > kPregnancyDays ? kPregnancyDays - 1 : a;
    case 3:
        if (a < 0)
            return 0;
        return a > kBabyStageDays ? kBabyStageDays - 1 : a;
    default:
        return a;
    }
}

int64_t ZAVOLifeStageDays::dayType(int64_t status, int64_t dayIndex)
{
    if (status == 3 && dayIndex < kPregnancyDays)
        return 2;
    if (status == 2 && dayIndex > kPregnancyDays)
        return 3;
    return status;
}

int64_t ZAVOLifeStageDays::dayCode(int64_t status, int64_t d, int64_t mensesDays, int64_t periodDays)
{
    switch (status) {
    case 2:
        return d > kPregnancyDays ? d - (kPregnancyDays - 1) : d;
    case 3:
        // The birthday (index 280) is day 1 of the baby's life.
        return d >= kPregnancyDays ? d - (kPregnancyDays - 1) : d;
    case 1:
        break;
    default:
        return 0;
    }

    const int64_t M = mensesDays;
    const int64_t P = countDaysOfStatus(status, periodDays);
    // Without a cycle length no day can be placed in a cycle.
    if (P <= 0)
        return 0;
    // A day outside the cycle has no code, however short the cycle: with
    // fewer than 19 days the fertile rules below would otherwise reach back
    // before the cycle's first day.
    if (d < 0 || d >= P)
        return 0;
    // The rules in this order; the first that applies gives the code.
    if (0 <= d && d < M)
        return 100 + d; // the period: 100, 101, ...
    // The days after the period run up to and including P - 19: that day is
    // the last before the fertile days, whose codes start at 301 (there is
    // no code 300), so it continues the 200 series instead of falling
    // outside every series.
    if (M <= d && d <= P - 19)
        return 200 + (d - M);
    if (P - 19 < d && d < P - 14)
        return 300 + (d - (P - 19)); // 301 .. 304
    if (d == P - 14)
        return 305; // the ovulation day
    if (P - 14 < d && d <= P - 9)
        return 300 + (d - (P - 14)); // 301 .. 305 again, as the service counts them
    if (P - 9 < d && d < P)
        return 400 + (d - (P - 9)); // 401 .. 408
    return 0;
}

// --- the knowledge home's day strip ---------------------------------------------

int64_t ZAVOLifeStageDays::knowledgeTotalDays(int64_t configured)
{
    return std::clamp<int64_t>(configured, 0, kMaxKnowledgeTotalDays);
}

int64_t ZAVOLifeStageDays::stripDays(int64_t status, int64_t periodDays, int64_t knowledgeTotal)
{
    switch (status) {
    case 1:
        return std::max<int64_t>(periodDays, 0);
    case 2:
    case 3:
        return knowledgeTotalDays(knowledgeTotal) + kPregnancyDays + 1;
    default:
        return 0;
    }
}

Date ZAVOLifeStageDays::stripStart(int64_t status, std::optional<Date> lastMensesDate, int64_t periodDays, Date now,
    const platform::TimeZone& zone)
{
    Calendar calendar(zone);
    Date stored = lastMensesDate.value_or(calendar.startOfDay(now));
    return status == 1 ? cycleStart(stored, periodDays, now, zone) : stored;
}

int64_t ZAVOLifeStageDays::stripTodayIndex(int64_t status, std::optional<Date> lastMensesDate, int64_t periodDays,
    int64_t knowledgeTotal, Date now, const platform::TimeZone& zone)
{
    int64_t days = stripDays(status, periodDays, knowledgeTotal);
    if (days <= 0)
        return 0;
    int64_t d = lastMensesDate ? Calendar(zone).daysBetween(*lastMensesDate, now) : 0;
    switch (status) {
    case 1:
        d = dayIndex(status, lastMensesDate, periodDays, now, zone);
        break;
    case 2:
        // Past the due date the pregnancy's last day but one stays shown, as
        // the request headers count it.
        if (d > kPregnancyDays)
            d = kPregnancyDays - 1;
        break;
    default:
        break;
    }
    // The strip's last cell for a baby older than the strip (and the last
    // day of a later cycle, which counts one past the cycle's cells).
    return std::clamp<int64_t>(d, 0, days - 1);
}
