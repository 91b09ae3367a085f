#include "platform/ui/text/RichLabel.h"

#include "platform/ui/core/ViewSnapshot.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// A red square picture for every "[#...]" code.
std::shared_ptr<const TextExpression> squares()
{
    auto red = Image::imageWithColor(1, 0, 0, 1, { 10, 10 }, 2);
    return std::make_shared<TextExpression>(TextExpression { *platform::Regex::make("\\[#(.*?)\\]"),
        [red](const platform::Regex::Match& m) -> std::shared_ptr<const Image> { return m.textAt(1) == "x" ? red : nullptr; } });
}

int redPixels(const Image& image)
{
    int n = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            auto p = image.pixelAt(x, y);
            n += p.a > 200 && p.r > 200 && p.g < 60 && p.b < 60;
        }
    return n;
}

TEST(RichLabelTest, ExpressionMatchesBecomeOnePictureEachAndKeepTheirCharacters)
{
    auto label = View::make<RichLabel>(Rect { 0, 0, 300, 30 });
    label->setFont(Font::systemFontOfSize(15));
    label->setText("好[#x]好");
    double plain = label->sizeThatFits({ 0, 0 }).width;
    label->setExpression(squares());
    EXPECT_EQ(label->text(), "好[#x]好"); // the characters stay
    double pictured = label->sizeThatFits({ 0, 0 }).width;
    double side = Font::systemFontOfSize(15).ascender() + Font::systemFontOfSize(15).descender();
    double twoChars = RichLabel(Rect {}).sizeThatFits({}).width; // empty: 0
    EXPECT_EQ(twoChars, 0);
    // The code's five characters shrink to one picture of the line's height.
    EXPECT_LT(pictured, plain);
    label->setText("好好");
    EXPECT_NEAR(pictured - label->sizeThatFits({ 0, 0 }).width, side, 0.5);

    label->setText("好[#x]好");
    auto shot = snapshotView(*label, 2);
    EXPECT_GT(redPixels(*shot), 100);
    // An unknown name stays text.
    label->setText("好[#y]好");
    EXPECT_NEAR(label->sizeThatFits({ 0, 0 }).width, plain, 0.5);
    EXPECT_EQ(redPixels(*snapshotView(*label, 2)), 0);
}

TEST(RichLabelTest, CharacterUnderAPointIsFoundOnlyOnItsGlyph)
{
    auto label = View::make<RichLabel>(Rect { 0, 0, 200, 40 });
    label->setFont(Font::systemFontOfSize(20));
    label->setText("abc宝宝");
    const TextLayout& layout = label->layoutForBounds();
    Point offset = label->textOffsetForUsedSize(layout.size());
    EXPECT_GT(offset.y, 0); // centred vertically
    double h = layout.size().height;
    EXPECT_EQ(layout.byteIndexAtPoint({ 1, h / 2 }), 0u);
    // "宝" starts after three ASCII bytes; the second one at byte 6.
    double right = layout.size().width;
    EXPECT_EQ(layout.byteIndexAtPoint({ right - 1, h / 2 }), 6u);
    EXPECT_EQ(layout.byteIndexAtPoint({ right + 5, h / 2 }), std::nullopt);
    EXPECT_EQ(layout.byteIndexAtPoint({ 1, h + 5 }), std::nullopt);
}

TEST(RichLabelTest, PlainTextForgetsTheLastAttributedText)
{
    auto label = View::make<RichLabel>(Rect { 0, 0, 200, 40 });
    label->setAttributedText(AttributedString("甲"));
    ASSERT_TRUE(label->lastAttributedText());
    label->setText("乙");
    EXPECT_FALSE(label->lastAttributedText());
    EXPECT_EQ(label->text(), "乙");
}

TEST(TextLayoutBreaks, ASpanThatAllowsNoBreaksMovesWholeToTheNextLine)
{
    TextStyle style;
    style.font = Font::systemFontOfSize(15);
    std::string text = "aaaa bbbbbbbb";
    double w = TextLayout::measure(std::string("aaaa bbbb"), style, { 0, 0 }).width;
    // Character wrapping inside the long word when nothing forbids it...
    AttributedString plain(text);
    TextLayout free(plain, TextStyle { style.font, style.color, style.alignment, LineBreakMode::ByCharWrapping, 0, 0, true }, { w, 0 });
    ASSERT_EQ(free.lineCount(), 2);
    EXPECT_NE(free.byteIndexAtPoint({ 1, free.size().height * 3 / 4 }), 5u);
    // ... and the word kept whole when its span allows no breaks.
    AttributedString kept(text);
    TextAttributes noBreaks;
    noBreaks.allowsLineBreaks = false;
    kept.addAttributes(noBreaks, { 5, 8 });
    TextLayout whole(kept, TextStyle { style.font, style.color, style.alignment, LineBreakMode::ByCharWrapping, 0, 0, true }, { w, 0 });
    ASSERT_EQ(whole.lineCount(), 2);
    EXPECT_EQ(whole.byteIndexAtPoint({ 1, whole.size().height * 3 / 4 }), 5u);
}

} // namespace
} // namespace ui
