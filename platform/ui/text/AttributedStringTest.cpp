#include "platform/ui/text/AttributedString.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(AttributedStringTest, RangesCountUtf16Units)
{
    // "a", a CJK character (one unit), an emoji (two units), "b".
    AttributedString s("a中😀b");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.byteOffset(0), 0u);
    EXPECT_EQ(s.byteOffset(1), 1u);
    EXPECT_EQ(s.byteOffset(2), 4u);
    EXPECT_EQ(s.byteOffset(4), 8u);
    EXPECT_EQ(s.byteOffset(5), 9u);
    EXPECT_EQ(s.byteOffset(99), 9u); // clamped
    EXPECT_EQ(s.utf16Index(8), 4u);
    EXPECT_EQ(AttributedString::utf16Length(""), 0u);
}

// A lead byte without its continuations used to swallow the next two
// characters here while ICU's expressions counted three, so a range found
// by an expression past it ran beyond the text.
TEST(AttributedStringTest, IllFormedBytesAreRepairedSoLengthsAgreeWithIcu)
{
    AttributedString s("m.exa\xEDple.com @小雨");
    EXPECT_EQ(s.string(), "m.exa\xEF\xBF\xBDple.com @小雨");
    EXPECT_EQ(s.length(), 17u);

    AttributedString edited("ab");
    edited.replaceCharacters({ 1, 0 }, "\xE4\xB8");
    EXPECT_EQ(edited.string(), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(edited.length(), 3u);
}

TEST(AttributedStringTest, LaterSpansOverrideEarlierOnesWhereTheyOverlap)
{
    AttributedString s("0123456789");
    s.setForegroundColor(Color::red(), { 0, 10 });
    s.setForegroundColor(Color::blue(), { 3, 2 });
    s.setFont(Font::boldSystemFontOfSize(20), { 4, 100 }); // clamped to the end
    EXPECT_EQ(*s.attributesAt(2).foregroundColor, Color::red());
    EXPECT_EQ(*s.attributesAt(3).foregroundColor, Color::blue());
    EXPECT_EQ(*s.attributesAt(5).foregroundColor, Color::red());
    EXPECT_FALSE(s.attributesAt(3).font.has_value());
    EXPECT_EQ(s.attributesAt(9).font->pointSize(), 20);
    EXPECT_EQ(s.spans().back().range, (Range { 4, 6 }));
}

TEST(AttributedStringTest, ReplacingTextMovesAndResizesSpans)
{
    struct Case {
        Range edit;
        const char* with;
        Range before; // a span's range
        Range after;  // where it ends up (length 0: dropped)
    };
    const Case cases[] = {
        { { 0, 0 }, "xx", { 2, 3 }, { 4, 3 } },  // insertion before: shifts
        { { 8, 1 }, "", { 2, 3 }, { 2, 3 } },    // edit after: unchanged
        { { 3, 1 }, "abc", { 2, 3 }, { 2, 5 } }, // edit inside: stretches
        { { 1, 6 }, "", { 2, 3 }, { 0, 0 } },    // span deleted: dropped
        { { 4, 3 }, "", { 2, 3 }, { 2, 2 } },    // cut at its end
    };
    for (const auto& c : cases) {
        AttributedString s("0123456789");
        s.setForegroundColor(Color::red(), c.before);
        s.replaceCharacters(c.edit, c.with);
        const AttributedString::Span* red = nullptr;
        for (const auto& span : s.spans())
            if (span.attributes.foregroundColor)
                red = &span;
        if (c.after.length == 0) {
            EXPECT_EQ(red, nullptr);
        } else {
            ASSERT_NE(red, nullptr);
            EXPECT_EQ(red->range, c.after) << c.edit.location << "+" << c.edit.length;
        }
    }
}

TEST(AttributedStringTest, AppendKeepsEachPartsAttributes)
{
    AttributedString s("ab");
    s.setForegroundColor(Color::red(), { 0, 2 });
    TextAttributes blue;
    blue.foregroundColor = Color::blue();
    s.append("中😀", blue);
    EXPECT_EQ(s.string(), "ab中😀");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(*s.attributesAt(1).foregroundColor, Color::red());
    EXPECT_EQ(*s.attributesAt(4).foregroundColor, Color::blue());
}

} // namespace
} // namespace ui
