#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr double kT = 1425169800.0; // 2015-03-01 00:30:00 UTC

TimeZone zone(const char* name)
{
    auto z = TimeZone::named(name);
    EXPECT_TRUE(z) << name;
    return z ? *z : TimeZone::gmt();
}

TEST(TimeZoneTest, NamesAndOffsets)
{
    EXPECT_EQ(zone("Asia/Shanghai").secondsFromGMT(Date(kT)), 8 * 3600);
    EXPECT_EQ(zone("GMT").secondsFromGMT(Date(kT)), 0);
    EXPECT_EQ(zone("GMT+08:00").secondsFromGMT(Date(kT)), 8 * 3600);
    EXPECT_EQ(zone("GMT-5").secondsFromGMT(Date(kT)), -5 * 3600);
    EXPECT_EQ(TimeZone::withSecondsFromGMT(28800).secondsFromGMT(Date(kT)), 28800);
    EXPECT_EQ(TimeZone::withSecondsFromGMT(-19800).secondsFromGMT(Date(kT)), -19800);
    // Daylight saving is part of the offset at a moment.
    auto ny = zone("America/New_York");
    EXPECT_EQ(ny.secondsFromGMT(Date(kT)), -5 * 3600);
    EXPECT_EQ(ny.secondsFromGMT(Date(kT + 120 * 86400)), -4 * 3600);
    EXPECT_EQ(TimeZone::named("Mars/Olympus"), std::nullopt);
    EXPECT_EQ(TimeZone::named(""), std::nullopt);
}

} // namespace
