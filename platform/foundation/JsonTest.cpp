/*
 * Checks the nesting scan on its own and then parseJson, which refuses texts by that count.
 */
#include "platform/foundation/Json.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

// Wraps the inner text in arrays: nested(3) is "[[[0]]]".
std::string nested(size_t levels, const std::string& inner = "0")
{
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

TEST(JsonTest, NestingDepthSkipsStringsAndEscapes)
{
    struct Case {
        std::string text;
        size_t depth;
    };
    // In the case with "code" and "result", the object, the result array, the array starting with
    // 2 and the one around 3 make a depth of 4.
    const Case cases[] = {
        { "0", 0 },
        { "\"[{\"", 0 },
        { "{}", 1 },
        { R"({"code":0,"result":[[1],[2,[3]]]})", 4 },
        { R"(["]]]]", [["a\"[b"]]])", 3 },
        { R"(["\\", [0]])", 2 }, // an escaped backslash ends before the quote
        { R"({"a": "\u005b", "b": {}})", 2 },
        { "]]]][", 1 },
        { nested(512), 512 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonNestingDepth(c.text), c.depth) << c.text.substr(0, 40);
    // Counting stops just past the limit.
    EXPECT_EQ(jsonNestingDepth(nested(20000), 512), 513u);
}

TEST(JsonTest, ParsingRefusesTextsNestedPastTheLimit)
{
    auto at512 = parseJson(nested(512));
    ASSERT_TRUE(at512);
    EXPECT_TRUE(at512->is_array());
    EXPECT_FALSE(parseJson(nested(513)));
    EXPECT_FALSE(parseJson(R"({"code":0,"result":)" + nested(20000) + "}"));
    // The closing brackets lie inside a string, so this text is three levels deep and parses.
    EXPECT_TRUE(parseJson(nested(3, "\"]]]]]]]]\"")));
    EXPECT_FALSE(parseJson(nested(5), 4));
    // The scan lets this text and the empty one through, at depths 1 and 0; it is the parser that
    // refuses them.
    EXPECT_FALSE(parseJson("{\"a\": 1, trunc"));
    EXPECT_FALSE(parseJson(""));
    EXPECT_EQ(parseJson(R"({"名字":"小米粥"})"), (Json { { "名字", "小米粥" } }));
}

} // namespace
