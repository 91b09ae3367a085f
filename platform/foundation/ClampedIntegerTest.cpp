/*
 * Runs one table of doubles through the 64-bit and 32-bit signed conversions, then checks an
 * unsigned type. The values crowd around the limits of both widths, where rounding and clamping
 * meet.
 */
#include "platform/foundation/ClampedInteger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using platform::clampedInteger;

namespace {

TEST(ClampedIntegerTest, CutsTowardZeroAndHoldsToTheRange)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr int64_t max64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
    struct Case {
        double value;
        int64_t as64;
        int32_t as32;
    };
    // The upper 32-bit bound is 2147483648.0: 2147483647.5 lies below it and is cut to INT32_MAX,
    // while 2147483648.0 reaches it and is clamped to the same result.
    const Case cases[] = {
        { 0.0, 0, 0 },
        { 12.9, 12, 12 },
        { -12.9, -12, -12 },
        { 2147483647.5, 2147483647, INT32_MAX },
        { 2147483648.0, 2147483648, INT32_MAX },
        { -2147483648.5, -2147483648, INT32_MIN },
        { -2147483649.0, -2147483649, INT32_MIN },
        { 9223372036854774784.0, 9223372036854774784, INT32_MAX }, // the largest double below 2^63
        { 9223372036854775808.0, max64, INT32_MAX },
        { -9223372036854775808.0, min64, INT32_MIN },
        { 1e300, max64, INT32_MAX },
        { -1e300, min64, INT32_MIN },
        { inf, max64, INT32_MAX },
        { -inf, min64, INT32_MIN },
        { nan, 0, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampedInteger<int64_t>(c.value), c.as64) << c.value;
        EXPECT_EQ(clampedInteger<int32_t>(c.value), c.as32) << c.value;
    }
    // An unsigned type's lowest value is 0, so negatives stop there; 70000 is beyond 65536 and
    // gives 65535.
    EXPECT_EQ(clampedInteger<uint16_t>(-3.5), 0);
    EXPECT_EQ(clampedInteger<uint16_t>(70000.0), 65535);
}

} // namespace
