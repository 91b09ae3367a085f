/*
 * Checks the exact strings and day starts that the date functions return, with the clock set by
 * hand so that each expected text is fixed. Unless a test moves them, the zone is Shanghai and now
 * is 15 June 2015, 14:00. Wall-clock inputs go through at(), which reads the same default zone as
 * the functions under test, so a test that needs another zone must switch it before it builds
 * dates or sets the time.
 */
#include "service/support/additions/NSDateZAVOAdditions.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "testsupport/ManualClockTest.h"

#include <limits>

using namespace NSDateZAVOAdditions;
using platform::Calendar;
using platform::DateComponents;
using platform::TimeZone;

namespace {

class DateTextTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // The zone comes before the time because setNow reads its numbers in the current zone:
        // 14:00 here is Shanghai time, 06:00 UTC.
        useZone("Asia/Shanghai");
        setNow(2015, 6, 15, 14, 0, 0);
    }
    void TearDown() override
    {
        // The default zone outlives the fixture, so leaving it set would shift the wall times of
        // whatever test runs next.
        TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    // The name must be one that TimeZone::named knows, since its result is dereferenced at once.
    static void useZone(const char* name) { TimeZone::setDefault(*TimeZone::named(name)); }
    // A wall-clock moment in the device's zone.
    static Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        // Hours, minutes and seconds left out are zero, so at(2015, 6, 15) is the start of that
        // day and can be compared directly with today().
        DateComponents c;
        c.year = y;
        c.month = mo;
        c.day = d;
        c.hour = h;
        c.minute = mi;
        c.second = s;
        return Calendar::current().dateFromComponents(c);
    }
    // The clock holds an absolute moment: a later useZone changes the wall time it reads as, not
    // the moment itself.
    void setNow(int y, int mo, int d, int h, int mi, int s) { clock->set(at(y, mo, d, h, mi, s).timeIntervalSince1970()); }
    Date now() const { return Date::now(); }
};

TEST_F(DateTextTest, RelativeTextsWithinTheLastHourAndToday)
{
    struct Case {
        double secondsFromNow;
        const char* relative;
        const char* shortRelative;
    };
    // Units are cut off, not rounded: half a second is still "刚刚", 59.9 s reads as 59 seconds and
    // 3599 s as 59 minutes. From 3600 s on, a date of the same day shows its time. The last row is
    // 00:00:01 today, so it still counts as today.
    const Case cases[] = {
        { 0, "刚刚", "刚刚" },
        { -0.5, "刚刚", "刚刚" },
        { 100, "刚刚", "刚刚" },          // later today
        { -1, "1秒前", "1秒前" },
        { -30, "30秒前", "30秒前" },
        { -59, "59秒前", "59秒前" },
        { -59.9, "59秒前", "59秒前" },
        { -60, "1分钟前", "1分钟前" },
        { -3599, "59分钟前", "59分钟前" },
        { -3600, "今天 13:00", "13:00" },
        { -14 * 3600 + 1, "今天 00:00", "00:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsFromNow);
        Date d = now().addingTimeInterval(c.secondsFromNow);
        EXPECT_EQ(relativeDate(d), c.relative);
        EXPECT_EQ(shortRelativeDate(d), c.shortRelative);
    }
}

TEST_F(DateTextTest, DatesFarOutsideTheCalendarGiveNoText)
{
    for (double far : { 1e300, -1e300, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(far);
        EXPECT_EQ(relativeDate(Date(far)), "");
        EXPECT_EQ(shortRelativeDate(Date(far)), "");
        EXPECT_EQ(formattedBirthday(Date(far)), "");
    }
    // A date this far ahead is not past, so relativeBirthday takes the due-month branch, and that
    // gives an empty text as well. The two-date age below still answers, as the birthday lies
    // after the given day.
    EXPECT_EQ(relativeBirthday(Date(1e300)), "") << "a due date past every calendar";
    EXPECT_EQ(babyAgeFromDate(Date(1e300), now()), "备孕中");
}

TEST_F(DateTextTest, RelativeTextsOfOtherDays)
{
    struct Case {
        Date date;
        const char* relative;
        const char* shortRelative;
    };
    // The two texts part on tomorrow at 10:00, 20 hours ahead: the long form still says "刚刚" while
    // the short one gives the date. At 44 hours ahead both give the date. The year appears as soon
    // as the calendar year differs, even for 31 December, less than six months back.
    const Case cases[] = {
        { at(2015, 6, 14, 23, 59, 59), "06月14日 23:59", "6-14 23:59" },
        { at(2015, 1, 2, 8, 5), "01月02日 08:05", "1-2 08:05" },
        { at(2014, 12, 31, 23, 59), "2014年12月31日 23:59", "14-12-31 23:59" },
        { at(2015, 6, 16, 10, 0), "刚刚", "6-16 10:00" },            // tomorrow: "now or later"
        { at(2015, 6, 17, 10, 0), "06月17日 10:00", "6-17 10:00" },
        { at(2016, 1, 1, 0, 0), "2016年01月01日 00:00", "16-1-1 00:00" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(relativeDate(c.date), c.relative);
        EXPECT_EQ(shortRelativeDate(c.date), c.shortRelative);
    }
}

TEST_F(DateTextTest, YesterdayJustBeforeMidnightIsADateNotMinutes)
{
    // At 00:05, 23:50 is only 15 minutes ago, yet the day has changed and the date wins over the
    // minutes. Midnight itself belongs to the new day and reads as 5 minutes.
    setNow(2015, 6, 15, 0, 5, 0);
    Date d = at(2015, 6, 14, 23, 50);
    EXPECT_EQ(relativeDate(d), "06月14日 23:50");
    EXPECT_EQ(shortRelativeDate(d), "6-14 23:50");
    EXPECT_EQ(relativeDate(at(2015, 6, 15, 0, 0, 0)), "5分钟前");
}

TEST_F(DateTextTest, TheDayDependsOnTheDeviceZone)
{
    // 2015-03-01 00:30 UTC, and a date three hours earlier.
    const double nowUtc = 1425169800.0;
    // The same two moments fall on one day or on two depending on the zone: at +8 they are 08:30
    // and 05:30 on 1 March, in GMT 00:30 on 1 March and 21:30 on 28 February, at -5 19:30 and
    // 16:30 on 28 February.
    const std::pair<const char*, const char*> cases[] = {
        { "GMT+08:00", "今天 05:30" },
        { "GMT", "02月28日 21:30" },
        { "GMT-05:00", "今天 16:30" },
    };
    for (auto [zoneName, want] : cases) {
        useZone(zoneName);
        // The clock is set from the UTC value, not through setNow, so that the moment stays the
        // same in every zone.
        clock->set(nowUtc);
        EXPECT_EQ(relativeDate(Date(nowUtc - 3 * 3600)), want) << zoneName;
    }
}

TEST_F(DateTextTest, DayStarts)
{
    EXPECT_EQ(today(), at(2015, 6, 15));
    EXPECT_EQ(tomorrow(), at(2015, 6, 16));
    EXPECT_EQ(normalizeDate(at(2015, 2, 28, 23, 59, 59)), at(2015, 2, 28));
    // A day includes its first second and ends before the next midnight.
    EXPECT_TRUE(isToday(at(2015, 6, 15)));
    EXPECT_TRUE(isToday(at(2015, 6, 15, 23, 59, 59)));
    EXPECT_FALSE(isToday(at(2015, 6, 14, 23, 59, 59)));
    EXPECT_FALSE(isToday(at(2015, 6, 16)));
    setNow(2015, 12, 31, 12, 0, 0);
    EXPECT_EQ(tomorrow(), at(2016, 1, 1));
    // 17:00 UTC on 31 December is already New Year's Day in Shanghai.
    const double newYearUtc = 1451606400.0; // 2016-01-01 00:00 UTC
    // The clock stands at 01:00 on 1 January in Shanghai, and that day began at 16:00 UTC, eight
    // hours before the UTC new year.
    clock->set(newYearUtc - 7 * 3600);
    EXPECT_EQ(today().timeIntervalSince1970(), newYearUtc - 8 * 3600);
    EXPECT_TRUE(isToday(at(2016, 1, 1, 23)));
    EXPECT_EQ(formattedBirthday(at(2015, 3, 1, 10)), "2015年03月01日");
    EXPECT_EQ(formattedMiddleDate(at(2015, 3, 1, 0)), "2015年03月01日");
}

TEST_F(DateTextTest, BabyAge)
{
    // untilNow is expected from the one-date overload and untilToday from the two-date one given
    // now(); for past birthdays both must agree.
    struct Case {
        Date birthday;
        const char* untilNow;
        const char* untilToday;
    };
    // Now is 2015-06-15 14:00.
    const Case cases[] = {
        { at(2015, 6, 15), "宝宝出生了", "宝宝出生了" },
        { at(2015, 6, 14, 15), "宝宝出生了", "宝宝出生了" }, // less than a whole day
        { at(2015, 6, 14, 13), "宝宝2天", "宝宝2天" },
        { at(2015, 6, 10), "宝宝6天", "宝宝6天" },
        { at(2015, 5, 16), "宝宝31天", "宝宝31天" },
        { at(2015, 5, 5), "宝宝1个月10天", "宝宝1个月10天" },
        { at(2015, 5, 8), "宝宝1个月7天", "宝宝1个月7天" },
        { at(2015, 4, 15), "宝宝2个月", "宝宝2个月" },
        { at(2014, 6, 15), "宝宝1岁", "宝宝1岁" },
        { at(2014, 6, 12), "宝宝1岁零3天", "宝宝1岁零3天" },
        { at(2014, 6, 6), "宝宝1岁零9天", "宝宝1岁零9天" },
        { at(2014, 4, 10), "宝宝1岁2个月", "宝宝1岁2个月" },
        { at(2012, 1, 1), "宝宝3岁5个月", "宝宝3岁5个月" },
    };
    // Below a month the count includes the day of birth: 10 June is 5 whole days back and gives 6
    // days. Once a month is full the odd days are plain: 5 May gives 1 month and 10 days. Past a
    // year, days show only when no odd months do, so 10 April 2014 gives 1 year 2 months and drops
    // its 5 days.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.untilNow);
        EXPECT_EQ(babyAgeFromDate(c.birthday), c.untilNow);
        EXPECT_EQ(babyAgeFromDate(c.birthday, now()), c.untilToday);
    }
}

TEST_F(DateTextTest, BabyAgeBeforeBirth)
{
    // Between two dates: a day before the birthday is the time of trying.
    EXPECT_EQ(babyAgeFromDate(at(2015, 6, 18), at(2015, 6, 15)), "备孕中");
    EXPECT_EQ(babyAgeFromDate(at(2015, 9, 18), at(2015, 6, 15)), "备孕中");
    // Until now: a birthday ahead has no age text (never a negative count).
    EXPECT_EQ(babyAgeFromDate(at(2015, 6, 15, 14, 0, 1)), "宝宝出生了"); // under a day ahead
    // 25 hours ahead is more than a whole day, which is where the birth text gives way to an empty
    // one.
    EXPECT_EQ(babyAgeFromDate(at(2015, 6, 16, 15)), "");
    EXPECT_EQ(babyAgeFromDate(at(2015, 6, 25)), "");
    EXPECT_EQ(babyAgeFromDate(at(2016, 6, 25)), "");
}

TEST_F(DateTextTest, DueMonthAndRelativeBirthday)
{
    EXPECT_EQ(perinatalFromDate(at(2015, 3, 10)), "预产期3月");
    EXPECT_EQ(perinatalFromDate(at(2015, 12, 31)), "预产期12月");
    EXPECT_EQ(perinatalFromDate(at(2016, 3, 10)), "预产期16年3月");
    // The last day of 2017 lies in the first week of 2018; the year shown is
    // still the calendar year.
    EXPECT_EQ(perinatalFromDate(at(2017, 12, 31)), "预产期17年12月");

    EXPECT_TRUE(isBabyBirthed(at(2015, 6, 15, 13, 59, 59)));
    // The comparison is strict: a birthday at this very moment is not yet past, one a second
    // earlier is.
    EXPECT_FALSE(isBabyBirthed(now()));
    EXPECT_EQ(relativeBirthday(at(2015, 6, 10)), "宝宝6天");
    EXPECT_EQ(relativeBirthday(at(2015, 11, 2)), "预产期11月");
}

} // namespace
