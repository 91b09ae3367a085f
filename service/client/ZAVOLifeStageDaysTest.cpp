#include "service/client/ZAVOLifeStageDays.h"

#include "service/support/additions/NSDateISOString.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::Date;
using platform::TimeZone;

constexpr double kOneDay = 86400.0;
// 2023-11-15 10:00 in GMT+8 (02:00 GMT).
const Date kTestNow(1'700'013'600.0);

// The stored date of `daysAgo` days before kTestNow as the stage screens write
// it ("yyyy年MM月dd日"), read back with the app's date reader.
std::optional<Date> storedDate(int daysAgo)
{
    auto text = NSDateISOString::stringFromGregorianDateWithMidYear(kTestNow.addingTimeInterval(-daysAgo * kOneDay));
    return NSDateISOString::dateFromISOString(text);
}

struct DayCase {
    const char* name;
    int status;
    int daysAgo; // negative: in the future
    int mensesDays;
    int periodDays;
    int64_t index;
    int64_t dayType;
    int64_t dayCount;
};

void check(const DayCase& c, const TimeZone& zone)
{
    SCOPED_TRACE(std::string(c.name) + " in " + zone.identifier());
    auto index = ZAVOLifeStageDays::dayIndex(c.status, storedDate(c.daysAgo), c.periodDays, kTestNow, zone);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(ZAVOLifeStageDays::dayType(c.status, index), c.dayType);
    EXPECT_EQ(ZAVOLifeStageDays::dayCode(c.status, index, c.mensesDays, c.periodDays), c.dayCount);
}

const DayCase kCases[] = {
    // Pregnant: 0 .. 280 pass, later days stay on 279, earlier ones on 0.
    { "pregnant, 150 days", 2, 150, 0, 0, 150, 2, 150 },
    { "pregnant, due today", 2, 280, 0, 0, 280, 2, 280 },
    { "pregnant, one day over", 2, 281, 0, 0, 279, 2, 279 },
    { "pregnant, 300 days", 2, 300, 0, 0, 279, 2, 279 },
    { "pregnant, first day", 2, 0, 0, 0, 0, 2, 0 },
    { "pregnant, date in the future", 2, -5, 0, 0, 0, 2, 0 },
    // Baby: the stored date is the birthday minus 280 days.
    { "baby born today", 3, 280, 0, 0, 280, 3, 1 },
    { "baby due in 10 days", 3, 270, 0, 0, 270, 2, 270 },
    { "baby due tomorrow", 3, 279, 0, 0, 279, 2, 279 },
    { "baby 732 days old", 3, 1012, 0, 0, 1012, 3, 733 },
    { "baby 733 days old", 3, 1013, 0, 0, 1011, 3, 732 },
    { "baby far older", 3, 3000, 0, 0, 1011, 3, 732 },
    { "baby, date in the future", 3, -3, 0, 0, 0, 2, 0 },
    // Preparing, period 7 days of a 28-day cycle, first cycle.
    { "cycle day 0", 1, 0, 7, 28, 0, 1, 100 },
    { "cycle day 6", 1, 6, 7, 28, 6, 1, 106 },
    { "cycle day 7", 1, 7, 7, 28, 7, 1, 200 },
    { "cycle day 8", 1, 8, 7, 28, 8, 1, 201 },
    // P - 19: the last day after the period, not a day outside the cycle.
    { "cycle day 9 (P-19)", 1, 9, 7, 28, 9, 1, 202 },
    { "cycle day 10", 1, 10, 7, 28, 10, 1, 301 },
    { "cycle day 13", 1, 13, 7, 28, 13, 1, 304 },
    { "cycle day 14, ovulation", 1, 14, 7, 28, 14, 1, 305 },
    { "cycle day 15, series again", 1, 15, 7, 28, 15, 1, 301 },
    { "cycle day 19", 1, 19, 7, 28, 19, 1, 305 },
    { "cycle day 20", 1, 20, 7, 28, 20, 1, 401 },
    { "cycle day 27", 1, 27, 7, 28, 27, 1, 408 },
    // Later cycles count from 1.
    { "second cycle starts today", 1, 28, 7, 28, 1, 1, 101 },
    { "second cycle, 30 days", 1, 30, 7, 28, 3, 1, 103 },
    { "third cycle, 58 days", 1, 58, 7, 28, 3, 1, 103 },
    // ... so the last day of a later cycle has index P and code 0.
    { "second cycle, last day", 1, 55, 7, 28, 28, 1, 0 },
    // Midnight three days ahead is two whole days and 22 hours away.
    { "last period in the future", 1, -3, 7, 28, -2, 1, 0 },
    // Another cycle shape: P - 19 = 11 lies after a 5-day period.
    { "30-day cycle, day 11 (P-19)", 1, 11, 5, 30, 11, 1, 206 },
    { "30-day cycle, day 12", 1, 12, 5, 30, 12, 1, 301 },
    // A period longer than P - 19 leaves no day after it.
    { "21-day cycle, day 2 inside the period", 1, 2, 7, 21, 2, 1, 102 },
    // No cycle length: the days run on without a cycle and have no code.
    { "no cycle length", 1, 10, 7, 0, 10, 1, 0 },
    { "negative cycle length", 1, 40, 7, -28, 40, 1, 0 },
    // No stage chosen.
    { "no stage", 0, 40, 7, 28, 40, 0, 0 },
};

TEST(ZAVOLifeStageDays, DayIndexTypeAndCodeInChina)
{
    auto zone = TimeZone::withSecondsFromGMT(8 * 3600);
    for (auto& c : kCases)
        check(c, zone);
}

TEST(ZAVOLifeStageDays, TheSameDaysWestOfGreenwich)
{
    // 02:00 GMT is 21:00 the evening before in GMT-5; the stored date is read
    // at GMT midnight, which is also the evening before, so every count is
    // the same.
    auto zone = TimeZone::withSecondsFromGMT(-5 * 3600);
    for (auto& c : kCases)
        check(c, zone);
}

TEST(ZAVOLifeStageDays, NoStoredDateCountsFromToday)
{
    auto zone = TimeZone::withSecondsFromGMT(8 * 3600);
    EXPECT_EQ(ZAVOLifeStageDays::dayIndex(2, std::nullopt, 0, kTestNow, zone), 0);
    EXPECT_EQ(ZAVOLifeStageDays::dayIndex(1, std::nullopt, 28, kTestNow, zone), 0);
    EXPECT_EQ(ZAVOLifeStageDays::dayIndex(3, std::nullopt, 0, kTestNow, zone), 0);
}

TEST(ZAVOLifeStageDays, EveryDayOfACycleHasOneCode)
{
    // A 28-day cycle with a 5-day period walks through the four series in
    // order with no gap: 100.., 200.., 301..305, 301..305, 401..408.
    const int64_t expected[28] = { 100, 101, 102, 103, 104, 200, 201, 202, 203, 204, 301, 302, 303, 304, 305, 301,
        302, 303, 304, 305, 401, 402, 403, 404, 405, 406, 407, 408 };
    for (int d = 0; d < 28; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ZAVOLifeStageDays::dayCode(1, d, 5, 28), expected[d]);
    }
    EXPECT_EQ(ZAVOLifeStageDays::dayCode(1, 28, 5, 28), 0);
    EXPECT_EQ(ZAVOLifeStageDays::dayCode(1, -1, 5, 28), 0);
    // A cycle shorter than the fertile rules reach gives no code before its
    // first day either.
    EXPECT_EQ(ZAVOLifeStageDays::dayCode(1, -1, 2, 17), 0);
    EXPECT_EQ(ZAVOLifeStageDays::dayCode(1, 0, 2, 17), 100);
}

} // namespace
