#include "platform/ui/text/TextFit.h"

#include "platform/ui/core/SurfaceBytesTestSupport.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/RepeatedText.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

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
        std::string text = repeatedText(c.unit, 40000);
        size_t shown = TextFit::shownLength(text, style, c.bound);
        EXPECT_LT(shown, text.size() / 5) << c.name;
        EXPECT_EQ(shown % c.unit.size(), 0u) << c.name << ": cut between characters";
        TextLayout layout(text, style, c.bound);
        EXPECT_EQ(layout.isTruncated(), c.truncated) << c.name;
        // What shows is what a shorter text of the same kind shows (a line
        // of no bounded width is as wide as the part laid out).
        if (c.bound.width <= 0)
            continue;
        TextLayout shorter(repeatedText(c.unit, 3000), style, c.bound);
        EXPECT_EQ(layout.size(), shorter.size()) << c.name;
        EXPECT_EQ(layout.lineCount(), shorter.lineCount()) << c.name;
    }
}

TEST(TextFitTest, TextsWithoutALineLimitOrShortOnesAreLaidOutWhole)
{
    TextStyle style;
    style.font = Font::systemFontOfSize(15);
    std::string text = repeatedText("宝宝", 2000);
    EXPECT_EQ(TextFit::shownLength(text, style, { 300, 0 }), text.size());
    EXPECT_EQ(TextFit::shownLength(text, style, { 300, 1e6 }), text.size()) << "a height far beyond the text";
    style.numberOfLines = 2;
    EXPECT_EQ(TextFit::shownLength("宝宝", style, { 300, 0 }), 6u);
    // Truncated at the head or in the middle, the end shows: no prefix.
    style.numberOfLines = 1;
    for (auto mode : { LineBreakMode::ByTruncatingHead, LineBreakMode::ByTruncatingMiddle }) {
        style.lineBreakMode = mode;
        EXPECT_EQ(TextFit::shownLength(text, style, { 300, 0 }), text.size());
    }
    // Over two lines the truncated line is the last: laid out whole.
    style.numberOfLines = 2;
    EXPECT_EQ(TextFit::shownText(text, style, { 300, 0 }), text);
}

// The pixels of `layout` drawn black on white.
std::vector<unsigned char> pixelsOf(const TextLayout& layout, Size bound)
{
    return surfaceBytes(int(bound.width), int(bound.height), [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        layout.draw(cr, { 0, 0 }, Color::black());
    }, CAIRO_FORMAT_RGB24);
}

TEST(TextFitTest, OneLineCutAtItsHeadOrMiddleKeepsItsEndsAndShowsTheSame)
{
    // Characters that differ along the text, so a wrong cut shows.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += (i % 7 == 0 ? "孕" : "") + std::to_string(i) + (i % 5 == 0 ? "\u0301" : " ");
    text += "\U0001F468\u200D\U0001F469\u200D\U0001F467末";
    const Size bound { 300, 30 };
    for (auto mode : { LineBreakMode::ByTruncatingHead, LineBreakMode::ByTruncatingMiddle }) {
        TextStyle style;
        style.font = Font::systemFontOfSize(17);
        style.numberOfLines = 1;
        style.lineBreakMode = mode;
        std::string shown = TextFit::shownText(text, style, { bound.width, 0 });
        EXPECT_LT(shown.size(), text.size() / 5);
        EXPECT_EQ(text.compare(text.size() - 40, 40, shown, shown.size() - 40, 40), 0) << "the end is kept";
        if (mode == LineBreakMode::ByTruncatingMiddle) {
            EXPECT_EQ(text.compare(0, 40, shown, 0, 40), 0) << "the start is kept";
        }
        TextLayout cut(text, style, { bound.width, 0 });
        TextLayout whole(AttributedString(text), style, { bound.width, 0 }); // laid out whole
        EXPECT_TRUE(cut.isTruncated());
        EXPECT_EQ(cut.size(), whole.size());
        EXPECT_EQ(pixelsOf(cut, bound), pixelsOf(whole, bound)) << "what shows is the same";
    }
}

// The pixels `layout` covers at all, drawn black on white: marks drawn
// over one another many times darken their edges more than a few times do,
// and cover the same pixels.
std::vector<bool> coveredBy(const TextLayout& layout, Size bound)
{
    std::vector<bool> covered;
    for (unsigned char byte : pixelsOf(layout, bound))
        covered.push_back(byte != 0xFF);
    return covered;
}

// A title of a name of tens of thousands of marks on one letter ("XX的提问"),
// cut at its head or in the middle, lays out a few pieces of the marks with
// their letter, and shows what the whole title shows: the text around the
// name too.
TEST(TextFitTest, OneLineCutAtItsHeadOrMiddleLaysOutFewOfANamesMarks)
{
    struct Name {
        const char* kind;
        std::string letter, mark;
    };
    const Name names[] = { { "accents", "a", "\u0301" }, { "Thai marks", "ก", "\u0E31" }, { "Lao marks", "ກ", "\u0EB1" } };
    const Size bound { 270, 30 };
    for (const auto& [kind, letter, mark] : names) {
        for (auto mode : { LineBreakMode::ByTruncatingHead, LineBreakMode::ByTruncatingMiddle }) {
            SCOPED_TRACE(std::string(kind) + (mode == LineBreakMode::ByTruncatingHead ? ", head" : ", middle"));
            TextStyle style;
            style.font = Font::systemFontOfSize(17);
            style.numberOfLines = 1;
            style.lineBreakMode = mode;
            const std::string title = "小雨" + letter + repeatedText(mark, 60000) + "的提问";
            const std::string shown = TextFit::shownText(title, style, { bound.width, 0 });
            EXPECT_EQ(shown, "小雨" + letter + repeatedText(mark, 60) + "的提问") << "the first and last thirty marks";
            TextLayout cut(title, style, { bound.width, 0 });
            TextLayout whole(AttributedString(title), style, { bound.width, 0 }); // laid out whole
            EXPECT_EQ(cut.isTruncated(), whole.isTruncated());
            EXPECT_EQ(cut.size(), whole.size());
            EXPECT_EQ(coveredBy(cut, bound), coveredBy(whole, bound)) << "what shows is the same";
        }
    }
    // A long name of such characters keeps as many of them from its end as
    // an ordinary name of letters keeps letters, each with its first and
    // last thirty marks.
    TextStyle style;
    style.font = Font::systemFontOfSize(17);
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::ByTruncatingHead;
    const size_t letters = TextFit::shownText(repeatedText("a", 2000) + "的提问", style, { bound.width, 0 }).size() - 9;
    ASSERT_LT(letters, 2000u);
    EXPECT_EQ(TextFit::shownText(repeatedText("a" + repeatedText("\u0301", 90), 2000) + "的提问", style, { bound.width, 0 }),
        repeatedText("a" + repeatedText("\u0301", 60), letters) + "的提问");
}

} // namespace
} // namespace ui
