/*
 * Checks reading and writing of date texts against fixed moments around 1 March 2015 while the
 * default time zone is switched. Reading must give the same moment in each zone tried, whereas one
 * writer follows the default zone and the other two stay on the GMT day. The last test joins both
 * directions and shows that a day written locally comes back as GMT midnight, not local midnight.
 */
#include "service/support/additions/NSDateISOString.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

using namespace NSDateISOString;
using platform::Json;
using platform::TimeZone;

namespace {

constexpr double kMarch1 = 1425168000.0; // 2015-03-01 00:00 UTC

// The default zone is shared by the whole process, so it is put back after each test; otherwise a
// zone set here would leak into later tests.
class DateReadWriteTest : public ::testing::Test {
protected:
    void TearDown() override { TimeZone::resetDefault(); }
    // The name must be one the zone lookup knows, because its result is dereferenced directly.
    static void useZone(const char* name) { TimeZone::setDefault(*TimeZone::named(name)); }
};

TEST_F(DateReadWriteTest, ReadsEveryFormInGmtWhateverTheDeviceZone)
{
    // An offset in the text is subtracted: 08:30 at +0800 is 00:30 UTC, hence 1800 seconds.
    // "2015-03-01年" holds both a dash and "年", so no pattern is skipped and each has to reject it
    // by parsing.
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "2015-03-01T08:30.00.000Z", kMarch1 + 8.5 * 3600 },
        { "2015-03-01T08:30.15.250Z", kMarch1 + 8.5 * 3600 + 15.25 },
        { "2015-03-01 08:30:00 +0800", kMarch1 + 1800 },
        { "2015-03-01 08:30:00 -0500", kMarch1 + 13.5 * 3600 },
        { "2015-03-01 08:30:00", kMarch1 + 8.5 * 3600 },
        { "2015-03-01T08:30:00Z", kMarch1 + 8.5 * 3600 },
        { "2015-03-01", kMarch1 },
        { "2015年03月01日", kMarch1 },
        { "2015/03/01", std::nullopt },
        { "15年3月", std::nullopt },
        { "2015-03-01年", std::nullopt },
        { "2015年03-01日", std::nullopt },
        { "2015年03月01日 08:30:00", std::nullopt },
        { "2015-02-29", std::nullopt },
        { "2015-03-01 ", std::nullopt },
        { "", std::nullopt },
        { "1", std::nullopt },
    };
    for (const char* zone : { "Asia/Shanghai", "GMT", "GMT-05:00" }) {
        useZone(zone);
        for (auto [text, want] : cases) {
            SCOPED_TRACE(std::string(zone) + " " + text);
            auto got = dateFromISOString(text);
            // Leaves the test on a mismatch, so the dereference below never meets an empty result.
            ASSERT_EQ(got.has_value(), want.has_value());
            if (want) {
                EXPECT_EQ(got->timeIntervalSince1970(), *want);
            }
        }
    }
}

TEST_F(DateReadWriteTest, MissingOrNonTextValuesGiveNoDate)
{
    EXPECT_EQ(dateFromISOString(static_cast<const char*>(nullptr)), std::nullopt);
    EXPECT_EQ(dateFromISOString(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(dateFromISOString(Json()), std::nullopt);
    // The number equals kMarch1, yet only JSON text is read as a date.
    EXPECT_EQ(dateFromISOString(Json(1425168000)), std::nullopt);
    EXPECT_EQ(dateFromISOString(Json("2015-03-01")), Date(kMarch1));
    EXPECT_EQ(dateFromISOString(std::string("2015-03-01")), Date(kMarch1));
}

TEST_F(DateReadWriteTest, WritersUseTheirZones)
{
    useZone("Asia/Shanghai");
    const Date tenLocal(kMarch1 + 2 * 3600);   // 1 March 10:00 in GMT+8
    const Date sevenLocal(kMarch1 - 3600);     // 1 March 07:00 in GMT+8, still 28 February in GMT
    EXPECT_EQ(stringFromDateWithMidYear(tenLocal), "2015年03月01日");
    EXPECT_EQ(stringFromDateWithMidYear(sevenLocal), "2015年03月01日");
    EXPECT_EQ(stringFromGregorianDateWithMidYear(sevenLocal), "2015年02月28日");
    EXPECT_EQ(stringFromDateWithISODateTimeForWeekDate(sevenLocal), "2015年02月28日 星期六");
    EXPECT_EQ(stringFromDateWithISODateTimeForWeekDate(tenLocal), "2015年03月01日 星期日");
    // 01:00 UTC is 20:00 of the previous day here, so the local writer now falls behind the GMT
    // day.
    useZone("GMT-05:00");
    EXPECT_EQ(stringFromDateWithMidYear(Date(kMarch1 + 3600)), "2015年02月28日");
}

TEST_F(DateReadWriteTest, AppFormRoundTripGivesMidnightGmtOfTheWrittenDay)
{
    // Written in local time, read back as GMT: east of GMT the same local
    // day at 08:00, west of GMT the evening before.
    const double noonUtc = kMarch1 + 12 * 3600;
    const std::tuple<const char*, double, int, int> cases[] = {
        { "GMT+08:00", kMarch1, 1, 8 },
        { "GMT", kMarch1, 1, 0 },
        { "GMT-05:00", kMarch1, 28, 19 },
    };
    for (auto [zone, midnightGmt, localDay, localHour] : cases) {
        useZone(zone);
        auto back = dateFromISOString(stringFromDateWithMidYear(Date(noonUtc)));
        ASSERT_TRUE(back) << zone;
        EXPECT_EQ(back->timeIntervalSince1970(), midnightGmt) << zone;
        auto local = platform::Calendar::current().components(*back);
        EXPECT_EQ(local.day, localDay) << zone;
        EXPECT_EQ(local.hour, localHour) << zone;
    }
}

} // namespace
