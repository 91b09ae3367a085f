#include "platform/ui/text/TextLayout.h"

#include "platform/foundation/StreamSafeText.h"
#include "platform/ui/core/ShownTextsTestSupport.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using platform::StreamSafeText;

const std::string kAcute = "\u0301";
const std::string kJoiner(StreamSafeText::kJoiner);

TextStyle styleOf(int lines, LineBreakMode mode)
{
    TextStyle style;
    style.font = Font::systemFontOfSize(15);
    style.numberOfLines = lines;
    style.lineBreakMode = mode;
    return style;
}

// The number of joiners the stream-safe form put in `laid`.
size_t joinersIn(const std::string& laid)
{
    size_t count = 0;
    for (size_t at = laid.find(kJoiner); at != std::string::npos; at = laid.find(kJoiner, at + kJoiner.size()))
        ++count;
    return count;
}

// Every text is laid out in the stream-safe form, a joiner before every
// 31st mark in a row (accents, Thai and Lao vowel signs alike), whichever
// way it comes (plain or attributed, one line or many); real text, Thai and
// Lao text too, is laid out as given.
TEST(TextLayoutTest, ACharacterOfManyMarksIsLaidOutInTheStreamSafeForm)
{
    const std::string marks = "a" + repeatedText(kAcute, 3000) + "b";
    const std::string thaiMarks = "ก" + repeatedText("\u0E31", 3000) + "b";
    const std::string laoMarks = "ກ" + repeatedText("\u0EB1\u0EB4", 1500) + "b";
    const std::string realText = "宝宝 café e\u0301\u0323 ẹ́ 😀👩‍👧";
    const std::string thaiText = "ภาษาไทย สวัสดีครับ น้ำ ที่นี่ กิ๊ ພາສາລາວ ສະບາຍດີ ນ້ຳ";
    const std::string formatted = StreamSafeText::format(marks);
    ASSERT_EQ(formatted.size(), marks.size() + 99 * kJoiner.size());
    struct Case {
        const char* name;
        std::string text;
        bool attributed;
        TextStyle style;
        Size bound;
        size_t joiners;
    };
    const Case cases[] = {
        { "plain, many lines", marks, false, styleOf(0, LineBreakMode::ByWordWrapping), { 200, 0 }, 99 },
        { "attributed, many lines", marks, true, styleOf(0, LineBreakMode::ByWordWrapping), { 200, 0 }, 99 },
        { "plain, one line", marks, false, styleOf(1, LineBreakMode::ByTruncatingTail), { 200, 0 }, 99 },
        { "attributed, one line", marks, true, styleOf(1, LineBreakMode::ByTruncatingTail), { 200, 0 }, 99 },
        { "plain, unbounded", marks, false, styleOf(0, LineBreakMode::ByClipping), { 0, 0 }, 99 },
        { "Thai marks, plain", thaiMarks, false, styleOf(0, LineBreakMode::ByWordWrapping), { 0, 0 }, 99 },
        { "Thai marks, attributed", thaiMarks, true, styleOf(0, LineBreakMode::ByWordWrapping), { 0, 0 }, 99 },
        { "Lao marks, plain", laoMarks, false, styleOf(0, LineBreakMode::ByWordWrapping), { 200, 0 }, 99 },
        { "Lao marks, attributed", laoMarks, true, styleOf(0, LineBreakMode::ByWordWrapping), { 200, 0 }, 99 },
        { "real text", realText, false, styleOf(0, LineBreakMode::ByWordWrapping), { 300, 0 }, 0 },
        { "real text, attributed", realText, true, styleOf(0, LineBreakMode::ByWordWrapping), { 300, 0 }, 0 },
        { "Thai and Lao text", thaiText, false, styleOf(0, LineBreakMode::ByWordWrapping), { 0, 0 }, 0 },
        { "Thai and Lao text, attributed", thaiText, true, styleOf(0, LineBreakMode::ByWordWrapping), { 0, 0 }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout = c.attributed ? TextLayout(AttributedString(c.text), c.style, c.bound) : TextLayout(c.text, c.style, c.bound);
        EXPECT_EQ(layout.laidOutText(), StreamSafeText::format(c.text));
        EXPECT_EQ(joinersIn(layout.laidOutText()), c.joiners);
        EXPECT_TRUE(StreamSafeText::isStreamSafe(layout.laidOutText()));
        EXPECT_EQ(layout.lineCount(), 1);
        if (c.joiners == 0) {
            EXPECT_EQ(layout.laidOutText(), c.text);
        }
    }
    EXPECT_EQ(TextLayout::shapedText(marks), formatted);
}

// The views keep their text as given; their layouts put it in the form.
TEST(TextLayoutTest, ViewsShowingManyMarksKeepTheirTextAsGiven)
{
    const std::string marks = "a" + repeatedText(kAcute, 3000);
    auto label = View::make<Label>(Rect { 0, 0, 200, 20 });
    label->setText(marks);
    EXPECT_GT(label->sizeThatFits({ 200, 0 }).width, 0);
    EXPECT_EQ(label->text(), marks);

    auto attributed = View::make<Label>(Rect { 0, 0, 200, 20 });
    attributed->setNumberOfLines(0);
    attributed->setAttributedText(AttributedString(marks));
    EXPECT_GT(attributed->sizeThatFits({ 200, 0 }).height, 0);
    EXPECT_EQ(attributed->text(), marks);
    EXPECT_EQ(attributed->attributedText()->string(), marks);

    auto field = View::make<TextField>(Rect { 0, 0, 200, 30 });
    field->setText(marks);
    EXPECT_GT(field->sizeThatFits({ 200, 0 }).width, 0);
    EXPECT_EQ(field->text(), marks);

}

// Offsets in and out of a layout are those of the text given: each maps to
// the same place in the text laid out, past the joiners put in before it.
TEST(TextLayoutTest, OffsetsAreThoseOfTheTextGivenPastTheJoiners)
{
    const std::string text = "a" + repeatedText(kAcute, 70) + "bc" + "e" + repeatedText(kAcute, 31) + "宝d";
    const std::string formatted = StreamSafeText::format(text);
    const std::vector<size_t> joiners = StreamSafeText::joinerOffsets(text);
    ASSERT_EQ(joiners.size(), 3u);
    const TextStyle style = styleOf(0, LineBreakMode::ByWordWrapping);
    TextLayout given(text, style, { 300, 0 });
    // Already in the form: laid out as it is, its offsets are the laid-out
    // text's.
    TextLayout laid(formatted, style, { 300, 0 });
    ASSERT_EQ(laid.laidOutText(), given.laidOutText());
    auto laidOffset = [&](size_t offset) {
        size_t before = 0;
        while (before < joiners.size() && joiners[before] <= offset)
            ++before;
        return offset + before * kJoiner.size();
    };
    for (size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;
        SCOPED_TRACE(at);
        EXPECT_EQ(given.caretRect(at), laid.caretRect(laidOffset(at)));
    }
    // A point on each letter gives the letter's offset in the text given.
    for (const char* letter : { "b", "c", "宝", "d" }) {
        SCOPED_TRACE(letter);
        const size_t at = text.find(letter);
        const Rect caret = given.caretRect(at);
        const Rect next = given.caretRect(at + std::string(letter).size());
        ASSERT_GT(next.x(), caret.x());
        const Point middle { (caret.x() + next.x()) / 2, caret.midY() };
        EXPECT_EQ(laid.byteIndexAtPoint(middle), laidOffset(at));
        EXPECT_EQ(given.byteIndexAtPoint(middle), at);
    }
}

// The spans of an attributed text stay over the characters they were given
// for: a large font over "c" alone, after a character of many marks, makes
// "c" wide and leaves "b" as it is.
TEST(TextLayoutTest, SpansStayOverTheirCharactersPastTheJoiners)
{
    const std::string text = "a" + repeatedText(kAcute, 70) + "bc";
    AttributedString attributed(text);
    attributed.setFont(Font::systemFontOfSize(40), { AttributedString::utf16Length(text) - 1, 1 });
    const TextStyle style = styleOf(0, LineBreakMode::ByWordWrapping);
    TextLayout layout(attributed, style, { 300, 0 });
    ASSERT_NE(layout.laidOutText(), text) << "laid out in the stream-safe form";
    // Up to "c" the text is as wide as in the small font.
    TextLayout small(text, style, { 300, 0 });
    EXPECT_DOUBLE_EQ(layout.caretRect(text.size() - 1).x(), small.caretRect(text.size() - 1).x());
    EXPECT_GT(layout.size().width - layout.caretRect(text.size() - 1).x(), 2 * (small.size().width - small.caretRect(text.size() - 1).x()));
}

// A label of one line lays out no more of a character of tens of thousands
// of marks than it can show, whichever end it shows; without a line limit
// the whole text is laid out, in the form.
TEST(TextLayoutTest, OneLineLaysOutNoMoreOfManyMarksThanItCanShow)
{
    for (const char* mark : { "\u0301", "\u0E31", "\u0EB1" }) {
        SCOPED_TRACE(mark);
        const std::string marks = "a" + repeatedText(mark, 60000);
        for (auto mode : { LineBreakMode::ByTruncatingTail, LineBreakMode::ByClipping, LineBreakMode::ByWordWrapping,
                 LineBreakMode::ByTruncatingHead, LineBreakMode::ByTruncatingMiddle }) {
            SCOPED_TRACE(int(mode));
            TextLayout one(marks, styleOf(1, mode), { 200, 0 });
            EXPECT_LT(one.laidOutText().size(), marks.size() / 3);
            EXPECT_TRUE(StreamSafeText::isStreamSafe(one.laidOutText()));
            EXPECT_EQ(one.laidOutText().substr(0, 1), "a") << "the marks kept sit on their letter";
            // An attributed text cut at its head or middle is laid out whole.
            if (mode == LineBreakMode::ByTruncatingHead || mode == LineBreakMode::ByTruncatingMiddle)
                continue;
            TextLayout attributed(AttributedString(marks), styleOf(1, mode), { 200, 0 });
            EXPECT_LT(attributed.laidOutText().size(), marks.size() / 4);
            EXPECT_EQ(one.size(), attributed.size());
        }
        TextLayout whole(marks, styleOf(0, LineBreakMode::ByWordWrapping), { 200, 0 });
        EXPECT_EQ(whole.laidOutText(), StreamSafeText::format(marks));
    }
}

// A paragraph takes its direction from its first strong character outside
// any isolate, as Unicode orders it: an Arabic name isolated at the start of
// the app's words leaves the line left to right, its words at the right end
// (Pango alone turned the line and put "的发帖" at its left); a paragraph
// whose own first letter is right to left stays so.
TEST(TextLayoutTest, AnIsolatedRightToLeftNameTurnsNoParagraph)
{
    const std::string name = "\u2068\u0646\u0648\u0631\u0629 Mia\u2069";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rightEnds; // the character at the right end of each line
    };
    const Case cases[] = {
        { "a name before the app's words", name + "的发帖", { "帖" } },
        { "a paragraph each", name + "的发帖\n" + name + "的回帖", { "帖", "帖" } },
        { "the app's words before the name", "回复" + name + "的帖子", { "子" } },
        { "a right-to-left sentence", "\u0645\u0631\u062D\u0628\u0627 " + name, { "\u0645" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLayout layout(c.text, styleOf(0, LineBreakMode::ByWordWrapping), { 300, 0 });
        ASSERT_EQ(layout.lineCount(), int(c.rightEnds.size()));
        const double lineHeight = layout.size().height / layout.lineCount();
        for (size_t line = 0; line < c.rightEnds.size(); ++line)
            EXPECT_EQ(rightEndCharacter(layout, c.text, (double(line) + 0.5) * lineHeight), c.rightEnds[line]) << "line " << line;
    }
}

} // namespace
} // namespace ui
