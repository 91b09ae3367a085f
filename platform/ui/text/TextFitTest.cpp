#include "platform/ui/text/TextFit.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

std::string repeat(const std::string& s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(TextFitTest, ALongTextIsLaidOutOnlyAsFarAsItsLinesCanShow)
{
    struct Case {
        const char* name;
        std::string unit; // one character (grapheme cluster)
        int lines;        // numberOfLines
        Size bound;
        LineBreakMode mode;
        bool truncated; // lines were cut or ellipsized
    };
    const std::vector<Case> cases {
        { "one truncated line", "孕", 1, { 200, 0 }, LineBreakMode::ByTruncatingTail, true },
        { "three wrapped lines", "a", 3, { 200, 0 }, LineBreakMode::ByTruncatingTail, true },
        { "a title's height", "好", 0, { 300, 64 }, LineBreakMode::ByWordWrapping, true },
        { "one line of unbounded width", "x", 1, { 0, 0 }, LineBreakMode::ByTruncatingTail, false },
        { "family emoji are never split", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 2, { 200, 0 }, LineBreakMode::ByCharWrapping, true },
        { "accented letters are never split", "e\u0301", 1, { 100, 0 }, LineBreakMode::ByClipping, false },
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.font = Font::systemFontOfSize(17);
        style.numberOfLines = c.lines;
        style.lineBreakMode = c.mode;
        std::string text = repeat(c.unit, 40000);
        size_t shown = TextFit::shownLength(text, style, c.bound);
        EXPECT_LT(shown, text.size() / 5) << c.name;
        EXPECT_EQ(shown % c.unit.size(), 0u) << c.name << ": cut between characters";
        TextLayout layout(text, style, c.bound);
        EXPECT_EQ(layout.isTruncated(), c.truncated) << c.name;
        // What shows is what a shorter text of the same kind shows (a line
        // of no bounded width is as wide as the part laid out).
        if (c.bound.width <= 0)
            continue;
        TextLayout shorter(repeat(c.unit, 3000), style, c.bound);
        EXPECT_EQ(layout.size(), shorter.size()) << c.name;
        EXPECT_EQ(layout.lineCount(), shorter.lineCount()) << c.name;
    }
}

TEST(TextFitTest, TextsWithoutALineLimitOrShortOnesAreLaidOutWhole)
{
    TextStyle style;
    style.font = Font::systemFontOfSize(15);
    std::string text = repeat("宝宝", 2000);
    EXPECT_EQ(TextFit::shownLength(text, style, { 300, 0 }), text.size());
    EXPECT_EQ(TextFit::shownLength(text, style, { 300, 1e6 }), text.size()) << "a height far beyond the text";
    style.numberOfLines = 2;
    EXPECT_EQ(TextFit::shownLength("宝宝", style, { 300, 0 }), 6u);
    // Truncated at the head or in the middle, the end shows: nothing is cut.
    style.numberOfLines = 1;
    for (auto mode : { LineBreakMode::ByTruncatingHead, LineBreakMode::ByTruncatingMiddle }) {
        style.lineBreakMode = mode;
        EXPECT_EQ(TextFit::shownLength(text, style, { 300, 0 }), text.size());
    }
}

} // namespace
} // namespace ui
