/*
 * Checks splitList() against a table of texts and their expected pieces, with empty pieces at the
 * start, middle and end, and multi-byte characters around the separator.
 */
#include "platform/foundation/SplitList.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

TEST(SplitListTest, EverySeparatorStartsAPiece)
{
    // Both fields view string literals, so nothing they point to can expire.
    struct Case {
        std::string_view text;
        std::vector<std::string_view> pieces;
    };
    const Case cases[] = {
        { "", { "" } },
        { "12", { "12" } },
        { "12,34", { "12", "34" } },
        { "12,", { "12", "" } },
        { ",12", { "", "12" } },
        { "a,,b", { "a", "", "b" } },
        { ",", { "", "" } },
        { " gzip , br", { " gzip ", " br" } },
        { "宝宝,妈妈", { "宝宝", "妈妈" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::splitList(c.text, ','), c.pieces) << c.text;
}
