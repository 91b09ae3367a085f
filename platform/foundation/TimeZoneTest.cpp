/*
 * Checks the offsets of zones made from IANA names, from offset names and from seconds, all at one
 * fixed instant so that the results don't depend on the day of the run, and that unknown or empty
 * names give no zone.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/TimeZoneTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(TimeZoneTest, NamesAndOffsets)
{
    EXPECT_EQ(testZone("Asia/Shanghai").secondsFromGMT(Date(kTestInstant)), 8 * 3600);
    EXPECT_EQ(testZone("GMT").secondsFromGMT(Date(kTestInstant)), 0);
    EXPECT_EQ(testZone("GMT+08:00").secondsFromGMT(Date(kTestInstant)), 8 * 3600);
    EXPECT_EQ(testZone("GMT-5").secondsFromGMT(Date(kTestInstant)), -5 * 3600);
    EXPECT_EQ(TimeZone::withSecondsFromGMT(28800).secondsFromGMT(Date(kTestInstant)), 28800);
    EXPECT_EQ(TimeZone::withSecondsFromGMT(-19800).secondsFromGMT(Date(kTestInstant)), -19800);
    // Daylight saving is part of the offset at a moment.
    auto ny = testZone("America/New_York");
    EXPECT_EQ(ny.secondsFromGMT(Date(kTestInstant)), -5 * 3600);
    // 120 days after 1 March is 29 June, when New York is on daylight saving time: -5 h + 1 h = -4
    // h.
    EXPECT_EQ(ny.secondsFromGMT(Date(kTestInstant + 120 * 86400)), -4 * 3600);
    EXPECT_EQ(TimeZone::named("Mars/Olympus"), std::nullopt);
    EXPECT_EQ(TimeZone::named(""), std::nullopt);
}

} // namespace
