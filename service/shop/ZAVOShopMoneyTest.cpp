/*
 * Pins the yuan text and the checked product at ordinary values and at the ends of the 64-bit
 * range. The text is compared both with fixed strings and with what printf makes of a double.
 */
#include "service/shop/ZAVOShopMoney.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace {

TEST(ZAVOShopMoneyTest, YuanTextIsTheAmountWithTwoDecimals)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    // The values between -99 and 1 check that the sign and the zero before the point survive when
    // the whole yuan part is 0. The smallest value has a magnitude one above kMax, hence its last
    // digit 8 against 7.
    const std::pair<int64_t, const char*> cases[] = {
        { 990, "9.90" }, { -5, "-0.05" }, { 0, "0.00" }, { 1, "0.01" }, { 100, "1.00" }, { -100, "-1.00" },
        { 3280000, "32800.00" }, { 1005, "10.05" }, { -99, "-0.99" },
        { kMax, "92233720368547758.07" }, { kMin, "-92233720368547758.08" }, { kMin + 1, "-92233720368547758.07" },
    };
    for (auto [fen, text] : cases)
        EXPECT_EQ(ZAVOShopMoney::yuanText(fen), text) << fen;
}

TEST(ZAVOShopMoneyTest, YuanTextAgreesWithTheFormatWhereADoubleHoldsTheAmount)
{
    // Below 2^46 fen a double of fen × 0.01 lies within a quarter cent of
    // the amount, so "%.2f" shows it exactly: the two must agree there.
    for (int64_t fen : { int64_t(7), int64_t(-1234567), int64_t(99999999999), int64_t(-70368744177663), int64_t(10) }) {
        // The loop's -70368744177663 is one short of 2^46 in magnitude, the edge of the range in
        // which both ways must agree.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f", double(fen) * 0.01);
        EXPECT_EQ(ZAVOShopMoney::yuanText(fen), buffer) << fen;
    }
}

TEST(ZAVOShopMoneyTest, TotalIsTheProductOrNothingOnOverflow)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(ZAVOShopMoney::total(990, 3), 2970);
    EXPECT_EQ(ZAVOShopMoney::total(-5, 2), -10);
    EXPECT_EQ(ZAVOShopMoney::total(kMax, 1), kMax);
    EXPECT_FALSE(ZAVOShopMoney::total(kMax, 2));
    // kMax / 2 + 1 is 2^62; doubled it is 2^63, just one more than fits. The smallest value times
    // -1 gives the same 2^63.
    EXPECT_FALSE(ZAVOShopMoney::total(kMax / 2 + 1, 2));
    EXPECT_FALSE(ZAVOShopMoney::total(std::numeric_limits<int64_t>::min(), -1));
    EXPECT_EQ(ZAVOShopMoney::total(0, kMax), 0);
}

} // namespace
