/*
 * Runs value() over a table of order texts, always asking for "total_fee", and compares the
 * optional result, so an empty value and an absent one count as different.
 */
#include "platform/sdk/AlipayOrderString.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using platform::sdk::AlipayOrderString;

TEST(AlipayOrderStringTest, ReadsOneItemStrictly)
{
    struct Case {
        std::string_view text;
        std::optional<std::string> fee;
    };
    // In the text with "open, the quote before 4 closes the subject, whose value becomes
    // open&total_fee=. No item named total_fee is left, hence none.
    const Case cases[] = {
        { R"(out_trade_no="SO1"&total_fee="68.00"&notify_url="http://x")", "68.00" },
        { R"(total_fee=68.00&subject="a")", "68.00" },
        { R"(total_fee="")", "" },
        { R"(subject="a&total_fee=1"&total_fee="2")", "2" },
        { R"(subject="x"&body="y")", std::nullopt },
        { R"(total_fee="1"&total_fee="1")", std::nullopt },
        { R"(my_total_fee="3")", std::nullopt },
        { R"(subject="open&total_fee="4")", std::nullopt },
        { R"(total_fee="5"&subject="open)", std::nullopt },
        { "", std::nullopt },
        { "total_fee", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlipayOrderString::value(c.text, "total_fee"), c.fee) << c.text;
}
