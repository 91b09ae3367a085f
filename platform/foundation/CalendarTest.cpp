/*
 * Checks the calendar's fields, differences and additions against literal expected values, in
 * fixed offsets either side of UTC and in named zones. Two helpers build the expected
 * DateComponents, whose equality also compares unset fields, so a comparison pins which units the
 * calendar leaves empty. The boundary tests hang on kTestInstant, 2015-03-01 00:30 UTC, a moment
 * that falls on different days east and west.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/TimeZoneTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

DateComponents ymd(int y, int m, int d, std::optional<int> h = std::nullopt)
{
    DateComponents c;
    c.year = y;
    c.month = m;
    c.day = d;
    c.hour = h;
    return c;
}

// A nullopt here is an expectation too: the unit was not asked for and must come back unset, not
// zero.
DateComponents diff(std::optional<int> y, std::optional<int> m, std::optional<int> w, std::optional<int> d, std::optional<int> h = std::nullopt)
{
    DateComponents c;
    c.year = y;
    c.month = m;
    c.week = w;
    c.day = d;
    c.hour = h;
    return c;
}

TEST(CalendarTest, ComponentsAndDayBoundaries)
{
    Calendar east(testZone("GMT+08:00"));
    Calendar west(testZone("GMT-05:00"));
    // 00:30 UTC is 08:30 on Sunday 1 March in the east and 19:30 on Saturday 28 February in the
    // west.
    EXPECT_EQ(east.components(Date(kTestInstant)), (DateComponents { 2015, 3, std::nullopt, 1, 8, 30, 0, 1 }));
    EXPECT_EQ(west.components(Date(kTestInstant)), (DateComponents { 2015, 2, std::nullopt, 28, 19, 30, 0, 7 }));
    // 1425168000 is midnight UTC on 1 March; the eastern day began 8 hours before it, the western
    // 28 February 19 hours before it.
    EXPECT_EQ(east.startOfDay(Date(kTestInstant)), Date(1425168000.0 - 8 * 3600));
    EXPECT_EQ(west.startOfDay(Date(kTestInstant)), Date(1425168000.0 - 19 * 3600));
    // 15 hours on is 23:30 of the same eastern day, 16 hours on is 00:30 of the next.
    EXPECT_TRUE(east.isSameDay(Date(kTestInstant), Date(kTestInstant + 15 * 3600)));
    EXPECT_FALSE(east.isSameDay(Date(kTestInstant), Date(kTestInstant + 16 * 3600))); // past midnight in GMT+8
    EXPECT_FALSE(west.isSameDay(Date(kTestInstant), Date(kTestInstant + 5 * 3600)));
    EXPECT_EQ(east.dateFromComponents(ymd(2015, 3, 1)), east.startOfDay(Date(kTestInstant)));
    EXPECT_EQ(east.dateFromComponents(ymd(2015, 14, 1)), east.dateFromComponents(ymd(2016, 2, 1)));
}

TEST(CalendarTest, DifferencesCountWholeUnitsLargestFirst)
{
    Calendar cal(TimeZone::gmt());
    Date born = cal.dateFromComponents(ymd(2014, 1, 20, 10));
    Date now = cal.dateFromComponents(ymd(2015, 3, 2, 9));
    // 1 year, 1 month, 10 days less an hour: 9 whole days.
    EXPECT_EQ(cal.components(Calendar::Year | Calendar::Month | Calendar::Day, born, now), diff(1, 1, std::nullopt, 9));
    // Past the year and month 9 days and 23 hours remain, which weeks split into 1 week, 2 days
    // and 23 hours.
    auto withWeeks = cal.components(Calendar::Year | Calendar::Month | Calendar::Week | Calendar::Day | Calendar::Hour, born, now);
    EXPECT_EQ(withWeeks, diff(1, 1, 1, 2, 23));
    // Backwards the months are counted from the later date: 2 March to
    // 2 February, then 13 days less an hour.
    auto back = cal.components(Calendar::Year | Calendar::Month | Calendar::Day, now, born);
    EXPECT_EQ(back, diff(-1, -1, std::nullopt, -12));
    // The dates lie 406 days apart, but 09:00 falls an hour short of 10:00, so the last day is not
    // whole.
    EXPECT_EQ(cal.daysBetween(born, now), 405);
    EXPECT_EQ(cal.daysBetween(now, born), -405);
    // Whole days run from a time to the same time: 23:50 to 00:05 is none.
    EXPECT_EQ(cal.daysBetween(Date(kTestInstant - 40 * 60), Date(kTestInstant - 25 * 60)), 0);
}

TEST(CalendarTest, AddingDaysAndMonths)
{
    Calendar cal(testZone("Asia/Shanghai"));
    Date jan31 = cal.dateFromComponents(ymd(2015, 1, 31, 12));
    // Asking for DateUnits alone leaves the hour unset, as ymd without an hour does.
    EXPECT_EQ(cal.components(cal.dateByAddingMonths(jan31, 1), Calendar::DateUnits), ymd(2015, 2, 28));
    EXPECT_EQ(cal.components(cal.dateByAddingMonths(jan31, -2), Calendar::DateUnits), ymd(2014, 11, 30));
    EXPECT_EQ(cal.dateByAddingDays(jan31, 29), cal.dateFromComponents(ymd(2015, 3, 1, 12)));
    EXPECT_EQ(cal.dateByAddingDays(jan31, -31), cal.dateFromComponents(ymd(2014, 12, 31, 12)));
    // Across a daylight-saving change a day keeps its wall-clock time.
    Calendar ny(testZone("America/New_York"));
    // New York's clocks go forward early on 8 March 2015, so noon to noon is 23 hours and still
    // one day.
    Date before = ny.dateFromComponents(ymd(2015, 3, 7, 12));
    Date after = ny.dateByAddingDays(before, 1);
    EXPECT_EQ(after.timeIntervalSince(before), 23 * 3600);
    EXPECT_EQ(ny.daysBetween(before, after), 1);
}

TEST(CalendarTest, DatesPastTheFourDigitYearsCountAsTheirNearerEnd)
{
    Calendar cal(testZone("Asia/Shanghai"));
    const Date latest(Date::kLatestRepresentable);
    const Date earliest(Date::kEarliestRepresentable);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 253402300800 is one second past the latest representable moment.
    for (double far : { 1e300, inf, 253402300800.0 })
        EXPECT_EQ(cal.components(Date(far)), cal.components(latest)) << far;
    for (double far : { -1e300, -inf })
        EXPECT_EQ(cal.components(Date(far)), cal.components(earliest)) << far;
    EXPECT_EQ(cal.components(Date(nan)), cal.components(Date(0)));
    EXPECT_EQ(cal.components(latest, Calendar::Year).year, 10000) << "the last second in UTC is 10000 in +8";
    EXPECT_EQ(cal.startOfDay(Date(1e300)), cal.startOfDay(latest));
    EXPECT_EQ(cal.daysBetween(Date(-1e300), Date(1e300)), cal.daysBetween(earliest, latest));
    EXPECT_GT(cal.daysBetween(Date(-1e300), Date(1e300)), 3'600'000);
    // NaN counts as 1970-01-01 08:00 in Shanghai and the far end is 10000-01-01 07:59:59, one
    // second short of 8030 years, hence 8029.
    EXPECT_EQ(cal.components(Calendar::Year, Date(nan), Date(1e300)).year, 9999 - 1970);
}

} // namespace
