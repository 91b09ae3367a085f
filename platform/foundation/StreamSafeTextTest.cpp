#include "platform/foundation/StreamSafeText.h"

#include <gtest/gtest.h>

namespace {

using platform::StreamSafeText;

std::string times(std::string_view piece, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(StreamSafeTextTest, AJoinerGoesBeforeThe31stNonStarterAsATable)
{
    const std::string acute = "\u0301", below = "\u0323", joiner(StreamSafeText::kGraphemeJoiner);
    struct Case {
        const char* name;
        std::string text;
        std::string formatted;
    };
    const Case cases[] = {
        { "empty", "", "" },
        { "real text", "宝宝 café e\u0301\u0323 ẹ́ 😀👩‍👧 ᄀ\u1161", "宝宝 café e\u0301\u0323 ẹ́ 😀👩‍👧 ᄀ\u1161" },
        { "thirty marks", "a" + times(acute, 30), "a" + times(acute, 30) },
        { "thirty-one marks", "a" + times(acute, 31), "a" + times(acute, 30) + joiner + acute },
        { "marks of two classes count together", "a" + times(acute + below, 16),
            "a" + times(acute + below, 15) + joiner + acute + below },
        { "a starter ends a run", "a" + times(acute, 30) + "b" + times(acute, 30), "a" + times(acute, 30) + "b" + times(acute, 30) },
        { "ninety-one marks: three joiners", "a" + times(acute, 91),
            "a" + times(times(acute, 30) + joiner, 3) + acute },
        { "marks alone, ill-formed bytes around", "\xff" + times(acute, 31) + "\xc3",
            "\xff" + times(acute, 30) + joiner + acute + "\xc3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamSafeText::format(c.text), c.formatted);
        EXPECT_EQ(StreamSafeText::isStreamSafe(c.text), c.text == c.formatted);
        EXPECT_TRUE(StreamSafeText::isStreamSafe(c.formatted));
        EXPECT_EQ(StreamSafeText::format(c.formatted), c.formatted);
        // The joiners' offsets name where format() put them.
        std::string joined = c.text;
        auto offsets = StreamSafeText::joinerOffsets(c.text);
        for (size_t i = offsets.size(); i-- > 0;)
            joined.insert(offsets[i], joiner);
        EXPECT_EQ(joined, c.formatted);
    }
}

} // namespace
