/*
 * Checks the date formatter from outside, by formatting one fixed moment, half past midnight GMT
 * on 1 March 2015, and by parsing text back. That moment is chosen because five hours further west
 * it is still 28 February, so a zone mistake shows up in the day and month as well as the hour.
 * The cases go from patterns and zones to strict parsing, the device's zone, locales, templates
 * and the year limits, and end with what one formatter might leave behind for the next. The device
 * zone is state shared by the whole process, so the test that changes it also puts it back.
 */
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/TimeZoneTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// One pattern with the text expected for the same moment at GMT, eight hours east and five hours
// west.
struct PatternCase {
    const char* pattern;
    const char* gmt;
    const char* east8;
    const char* west5;
    bool exact; // the text holds the whole moment, so parsing gives it back
};

TEST(DateFormatterTest, PatternsFormatAndParseAcrossZones)
{
    // A quoted 'Z' is a plain letter, not an offset: "2015-03-01T08:30:00Z" is still read in the
    // formatter's own zone, which is why that row can be exact. In the last row the year 15 has to
    // read as 2015 and the absent seconds as zero for the moment to come back whole.
    const PatternCase cases[] = {
        { "yyyy-MM-dd HH:mm:ss", "2015-03-01 00:30:00", "2015-03-01 08:30:00", "2015-02-28 19:30:00", true },
        { "yyyy-MM-dd HH:mm:ss Z", "2015-03-01 00:30:00 +0000", "2015-03-01 08:30:00 +0800", "2015-02-28 19:30:00 -0500", true },
        { "yyyy-MM-dd'T'HH:mm:ss'Z'", "2015-03-01T00:30:00Z", "2015-03-01T08:30:00Z", "2015-02-28T19:30:00Z", true },
        { "yyyy年MM月dd日", "2015年03月01日", "2015年03月01日", "2015年02月28日", false },
        { "yyyy-MM-dd", "2015-03-01", "2015-03-01", "2015-02-28", false },
        { "yy年M月", "15年3月", "15年3月", "15年2月", false },
        { "M月d日", "3月1日", "3月1日", "2月28日", false },
        { "HH:mm", "00:30", "08:30", "19:30", false },
        { "MM月dd日 HH:mm", "03月01日 00:30", "03月01日 08:30", "02月28日 19:30", false },
        { "yy-M-d HH:mm", "15-3-1 00:30", "15-3-1 08:30", "15-2-28 19:30", true },
    };
    for (const auto& c : cases) {
        const std::pair<const char*, const char*> zones[] = { { "GMT", c.gmt }, { "GMT+08:00", c.east8 }, { "GMT-05:00", c.west5 } };
        for (auto [zoneName, want] : zones) {
            SCOPED_TRACE(std::string(c.pattern) + " in " + zoneName);
            DateFormatter f(c.pattern, testZone(zoneName));
            EXPECT_EQ(f.stringFromDate(Date(kTestInstant)), want);
            // A pattern that drops fields can't give the moment back, as "00:30" carries no date.
            // The parsed date need only format to the same text again, and equality with the
            // moment is asked of the exact rows alone.
            auto back = f.dateFromString(want);
            // ASSERT rather than EXPECT, since the next line dereferences the optional.
            ASSERT_TRUE(back);
            EXPECT_EQ(f.stringFromDate(*back), want);
            if (c.exact) {
                EXPECT_EQ(back->timeIntervalSince1970(), kTestInstant);
            }
        }
    }
}

TEST(DateFormatterTest, DayOnlyTextsReadAsMidnightOfTheFormattersZone)
{
    // 1425168000 is 2015-03-01 00:00:00 GMT. Midnight comes earlier in the east, so GMT+08:00
    // takes off 28800 seconds and gives 1425139200; GMT-05:00 adds 18000 and gives 1425186000.
    const std::pair<const char*, double> cases[] = {
        { "GMT", 1425168000.0 },
        { "GMT+08:00", 1425168000.0 - 8 * 3600 },
        { "GMT-05:00", 1425168000.0 + 5 * 3600 },
        { "Asia/Shanghai", 1425168000.0 - 8 * 3600 },
    };
    for (auto [name, want] : cases) {
        // An optional compares directly with a Date, and an empty one equals none, so a failed
        // parse fails the check without being dereferenced.
        EXPECT_EQ(DateFormatter("yyyy年MM月dd日", testZone(name)).dateFromString("2015年03月01日"), Date(want)) << name;
        EXPECT_EQ(DateFormatter("yyyy-MM-dd", testZone(name)).dateFromString("2015-03-01"), Date(want)) << name;
    }
    // An offset in the text wins over the formatter's zone.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss Z", testZone("GMT-05:00")).dateFromString("2015-03-01 08:30:00 +0800"),
              Date(1425168000.0 + 1800));
}

TEST(DateFormatterTest, ParsingIsStrict)
{
    // Each text breaks its pattern in one way: separators, text before or after, a month or day
    // out of range, missing fields, or hour 24 where HH runs from 0 to 23. The last row has a
    // colon where the pattern wants a dot before the seconds.
    const std::pair<const char*, const char*> rejected[] = {
        { "yyyy-MM-dd", "2015/03/01" },
        { "yyyy-MM-dd", "2015-03-01T08:30:00Z" }, // trailing text
        { "yyyy-MM-dd", " 2015-03-01" },
        { "yyyy-MM-dd", "2015-02-30" },           // no such day
        { "yyyy-MM-dd", "2015-13-01" },
        { "yyyy-MM-dd", "" },
        { "yyyy-MM-dd", "abc" },
        { "yyyy-MM-dd HH:mm:ss", "2015-03-01" },
        { "yyyy-MM-dd HH:mm:ss", "2015-03-01 24:00:00" },
        { "yyyy年MM月dd日", "15年3月" },
        { "yyyy-MM-dd'T'HH:mm.ss.SSS'Z'", "2015-03-01T08:30:00Z" },
    };
    for (auto [pattern, text] : rejected)
        EXPECT_EQ(DateFormatter(pattern, TimeZone::gmt()).dateFromString(text), std::nullopt) << pattern << " / " << text;
    // The same pattern accepts a text that fits it, so the rejection above comes from the text.
    // 08:30:00.250 is 30600.25 seconds after midnight, and a quarter is exact in a double, so
    // plain equality works.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd'T'HH:mm.ss.SSS'Z'", TimeZone::gmt()).dateFromString("2015-03-01T08:30.00.250Z"),
              Date(1425168000.0 + 8.5 * 3600 + 0.25));
}

TEST(DateFormatterTest, FollowsTheDeviceZoneUnlessGivenOne)
{
    // Both formatters are made before the default zone changes, so the first can only give 08:30
    // and then 19:30 by looking the zone up at each call.
    DateFormatter device("HH:mm");
    DateFormatter pinned("HH:mm", TimeZone::gmt());
    TimeZone::setDefault(testZone("Asia/Shanghai"));
    EXPECT_EQ(device.stringFromDate(Date(kTestInstant)), "08:30");
    TimeZone::setDefault(testZone("GMT-05:00"));
    EXPECT_EQ(device.stringFromDate(Date(kTestInstant)), "19:30");
    EXPECT_EQ(pinned.stringFromDate(Date(kTestInstant)), "00:30");
    // Later tests in this process would otherwise run in GMT-05:00. The checks above are EXPECTs,
    // which carry on after a failure, so this line is still reached.
    TimeZone::resetDefault();
}

TEST(DateFormatterTest, LocaleNamesWeekdays)
{
    // One formatter is used and then changed twice, so each setter has to take effect even after
    // text has been formatted.
    DateFormatter f("yyyy年MM月dd日 EEEE", TimeZone::gmt());
    EXPECT_EQ(f.stringFromDate(Date(kTestInstant)), "2015年03月01日 Sunday");
    f.setLocale("zh_CN");
    EXPECT_EQ(f.stringFromDate(Date(kTestInstant)), "2015年03月01日 星期日");
    f.setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(f.stringFromDate(Date(kTestInstant)), "2015-03-01"); // Latin digits, Gregorian years
}

TEST(DateFormatterTest, TemplatesBecomeTheLocalesOwnPattern)
{
    // 2015-03-01 20:30 in Shanghai: the template's 12-hour clock is kept,
    // as are the fields' widths; the order, separators and day period are
    // the locale's.
    const std::pair<const char*, const char*> cases[] = {
        { "zh_CN", "2015/03/01 下午08:30" },
        { "en_US", "03/01/2015, 08:30\u202fPM" },
        { "de_DE", "01.03.2015, 08:30\u202fPM" },
    };
    for (auto [locale, expected] : cases) {
        std::string pattern = DateFormatter::dateFormatFromTemplate("yyyy-MM-dd hh:mm", locale);
        DateFormatter f(pattern, testZone("Asia/Shanghai"), locale);
        // Twelve hours on is 12:30 GMT, which is 20:30 in Shanghai and 08:30 on a 12-hour clock.
        // The expected texts follow ICU's locale data, including the narrow no-break space
        // (U+202F) before PM, so a change of that data can change them.
        EXPECT_EQ(f.stringFromDate(Date(kTestInstant + 12 * 3600)), expected) << locale << " " << pattern;
    }
}

TEST(DateFormatterTest, DatesPastTheFourDigitYearsFormatAsNothing)
{
    DateFormatter f("yyyy-MM-dd HH:mm:ss", TimeZone::gmt());
    EXPECT_EQ(f.stringFromDate(Date(Date::kLatestRepresentable)), "9999-12-31 23:59:59");
    EXPECT_EQ(f.stringFromDate(Date(Date::kEarliestRepresentable)), "0001-01-01 00:00:00");
    // 253402300800 is one second after the last moment of 9999. -62135769601 is one second before
    // 1 January of year 1 in the Julian calendar, which falls two days before the same date in the
    // Gregorian calendar carried backwards. NaN makes every ordered comparison false, so a range
    // check that only looks for "too small" or "too large" would let it through.
    for (double far : { 253402300800.0, -62135769601.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ(f.stringFromDate(Date(far)), "") << far;
}

// Formatters on one thread are copies of one kept per pattern and locale:
// a copy takes nothing from the formatters made or changed before it.
TEST(DateFormatterTest, AFormatterTakesNothingFromTheOnesMadeBefore)
{
    struct Step {
        const char* pattern;
        const char* zone;
        const char* locale;
        const char* then; // a later pattern given to the same formatter, or null
        const char* want;
    };
    // The order matters: a step repeats an earlier pattern with another zone or locale, or after
    // that pattern was replaced. At GMT-05:00 the moment is still Saturday, hence 星期六 where GMT
    // gives 星期日.
    const Step steps[] = {
        { "M月d日", "GMT+08:00", "", "yyyy", "3月1日" },
        { "M月d日", "GMT-05:00", "", nullptr, "2月28日" },         // not "yyyy", not the zone before
        { "EEEE", "GMT", "zh_CN", nullptr, "星期日" },
        { "EEEE", "GMT", "", nullptr, "Sunday" },                  // the locale is part of what is kept
        { "EEEE", "GMT-05:00", "zh_CN", nullptr, "星期六" },
        { "M月d日", "GMT+08:00", "", nullptr, "3月1日" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.pattern) + " in " + step.zone + " " + step.locale);
        // The formatter dies at the end of each round, so anything that reaches the next step must
        // have been kept outside it.
        DateFormatter f(step.pattern, testZone(step.zone), step.locale);
        EXPECT_EQ(f.stringFromDate(Date(kTestInstant)), step.want);
        if (step.then) {
            f.setDateFormat(step.then);
            EXPECT_EQ(f.stringFromDate(Date(kTestInstant)), "2015");
        }
    }
    // Copies stay strict.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(DateFormatter("yyyy-MM-dd", TimeZone::gmt()).dateFromString("2015-02-30"));
    // More patterns than are kept still each format as their own.
    for (int day = 1; day <= 80; ++day) {
        // The quoted number is literal text that makes every pattern different: day 7 gives "'7'
        // M/d", which formats as "7 3/1".
        const std::string pattern = "'" + std::to_string(day) + "' M/d";
        EXPECT_EQ(DateFormatter(pattern, TimeZone::gmt()).stringFromDate(Date(kTestInstant)), std::to_string(day) + " 3/1");
    }
    // A pattern used before the eighty others must still format correctly, whether it was kept or
    // has to be built again.
    EXPECT_EQ(DateFormatter("M月d日", TimeZone::gmt()).stringFromDate(Date(kTestInstant)), "3月1日");
}

} // namespace
