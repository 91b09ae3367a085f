#pragma once
// What the date and time zone tests share: one instant and the zones by name.
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

namespace platform {

// 2015-03-01 00:30:00 UTC: still 28 February west of GMT.
inline constexpr double kTestInstant = 1425169800.0;

// The named zone; GMT (and a failed expectation) when the name is unknown.
inline TimeZone testZone(const char* name)
{
    auto z = TimeZone::named(name);
    EXPECT_TRUE(z) << name;
    return z ? *z : TimeZone::gmt();
}

} // namespace platform
