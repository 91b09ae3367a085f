/*
 * Checks the label factories, the capped width measures, the size measuring and the line-spaced
 * text setter. Labels are built by the real factories and measured with the real text layout, so
 * expected sizes are derived from the label's own font or from a second layout. Where glyph widths
 * matter, the checks use ranges instead of exact values.
 */
#include "frame/viewadditions/UILabelZAVOAdditions.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/TextLayout.h"

#include "testsupport/RowLayoutCheck.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace UILabelZAVOAdditions;

namespace {

TEST(UILabelZAVOAdditionsTest, FactoriesSetTheirStyle)
{
    ui::Rect f { 1, 2, 3, 4 };
    auto question = questionLabelWithFrame(f);
    EXPECT_EQ(question->frame(), f);
    EXPECT_EQ(question->font().fontName(), "HiraginoSansGB-W3");
    EXPECT_EQ(question->font().pointSize(), 14);
    EXPECT_EQ(question->textColor(), ui::Color::rgb(125, 114, 139));
    // Zero lines means no limit on the number of lines.
    EXPECT_EQ(question->numberOfLines(), 0);
    EXPECT_EQ(question->lineBreakMode(), ui::LineBreakMode::ByTruncatingTail);

    auto quantity = answerQuantityLabelWithFrame(f);
    EXPECT_EQ(quantity->textAlignment(), ui::TextAlignment::Right);
    auto number = profileNumberLabelWithFrame(f);
    EXPECT_TRUE(number->font().isBold());
    EXPECT_EQ(number->textAlignment(), ui::TextAlignment::Center);
    auto reference = refrenceLabelWithFrame(f);
    EXPECT_EQ(reference->cornerRadius(), 3);
    EXPECT_FALSE(reference->clipsToBounds()) << "only the background is rounded";
    EXPECT_EQ(bignameLabelWithFrame(f)->lineBreakMode(), ui::LineBreakMode::ByCharWrapping);
    // The name style gives no line count of its own, so this checks the default of one.
    EXPECT_EQ(nameLabelWithFrame(f)->numberOfLines(), 1);
}

// Two hundred wide letters overrun both caps, so the results must be exactly 150 and 185, while
// the uncapped number width keeps growing.
TEST(UILabelZAVOAdditionsTest, WidthMeasuresAreCapped)
{
    std::string longName(200, 'W');
    EXPECT_DOUBLE_EQ(widthForName(longName), 150);
    EXPECT_DOUBLE_EQ(widthForBigName(longName), 185);
    EXPECT_GT(widthForNumber(longName), 1000);
    EXPECT_EQ(widthForName(std::nullopt), 0);
    EXPECT_EQ(widthForNumber(std::nullopt), 0);
    // Two full-width characters at 12 points take about 24 points, well below the cap, which shows
    // that short texts keep their natural width.
    double w = widthForName(std::string("小雨"));
    EXPECT_GT(w, 20);
    EXPECT_LT(w, 30);
}

TEST(UILabelZAVOAdditionsTest, MeasuringWithoutTextGivesZeroForAnyBound)
{
    auto label = answerLabelWithFrame({});
    // The zero bound is first replaced by the screen's width and then meets the same check for
    // missing text as the other two.
    for (ui::Size bound : { ui::Size { 0, 0 }, ui::Size { 300, kFloatMax }, ui::Size { 1, 1 } })
        EXPECT_EQ(calLabelFrameWithBoundSize(*label, bound), ui::Size {});
}

TEST(UILabelZAVOAdditionsTest, TheZeroBoundMeansScreenWidthAndAnyHeight)
{
    auto label = answerLabelWithFrame({});
    label->setText("一行");
    ui::Size one = calLabelFrameWithBoundSize(*label, { 0, 0 });
    EXPECT_GT(one.width, 0);
    EXPECT_NEAR(one.height, label->font().lineHeight(), 0.01);

    std::string text;
    // Sixty full-width characters at 14 points make about 840 points of text, which needs at least
    // three lines on a screen narrower than 420 points; the height check below relies on that.
    for (int i = 0; i < 60; ++i)
        text += "字";
    label->setText(text);
    ui::Size wrapped = calLabelFrameWithBoundSize(*label, { 0, 0 });
    EXPECT_LE(wrapped.width, ui::Screen::main().bounds().width());
    EXPECT_GT(wrapped.height, 2 * label->font().lineHeight());
    // The label itself is not changed.
    EXPECT_EQ(label->frame(), ui::Rect {});
}

TEST(UILabelZAVOAdditionsTest, ABoundedWidthGivesTheWrappedUnroundedHeight)
{
    auto label = answerLabelWithFrame({});
    label->setText("宝宝八个月了，晚上总是醒好几次，白天睡得也不多，这样正常吗？请各位妈妈支招，谢谢大家。");
    ui::Size s = calLabelFrameWithBoundSize(*label, { 300, kFloatMax });
    ui::TextStyle style;
    style.font = label->font();
    // A separate layout at the same width supplies the expected line count, so the test does not
    // depend on where exactly the text breaks.
    ui::TextLayout layout(label->text(), style, { 300, 0 });
    EXPECT_GT(layout.lineCount(), 1);
    EXPECT_NEAR(s.height, layout.lineCount() * label->font().lineHeight(), 0.01);
    // Holds only while the line count times the font's line height is not a whole number; another
    // text or font could break it without any change in the measuring.
    EXPECT_NE(s.height, std::round(s.height));
    EXPECT_LE(s.width, 300);
}

TEST(UILabelZAVOAdditionsTest, OneLineLabelsMeasureWithoutFontLeading)
{
    // The app's faces have no line gap, so the two agree here; a one-line
    // label is never measured taller than a multi-line one.
    auto single = nameLabelWithFrame({});
    // This label allows any number of lines, so from system version 7 on its measure includes font
    // leading, while the single-line label's does not.
    auto multi = answerLabelWithFrame({});
    single->setText("同一行");
    multi->setText("同一行");
    ui::Size a = calLabelFrameWithBoundSize(*single, { 0, 0 });
    ui::Size b = calLabelFrameWithBoundSize(*multi, { 0, 0 });
    EXPECT_LE(a.height, b.height);
    EXPECT_NEAR(b.height - a.height, multi->font().leading(), 1e-9);
}

// A one-line label draws one line: a name wider than its bound measures
// one line high and as wide as the bound, in every script, so what is
// placed after it or below it stands where the name ends.
TEST(UILabelZAVOAdditionsTest, AOneLineLabelMeasuresTheLineItDraws)
{
    auto label = nameLabelWithFrame({});
    for (const auto& name : testsupport::longNames()) {
        SCOPED_TRACE(name);
        label->setText(name);
        for (double width : { 120.0, 200.0 }) {
            ui::Size size = calLabelFrameWithBoundSize(*label, { width, 100 });
            EXPECT_LE(size.width, width);
            // The zero bound stands for the screen's width, so even this natural width is limited
            // to the screen.
            const double natural = calLabelFrameWithBoundSize(*label, { 0, 0 }).width;
            // Cutting at whole characters and adding an ellipsis may leave a gap, allowed here up
            // to two font sizes: at 14 points, a long name in a bound of 120 must measure more
            // than 92.
            EXPECT_GT(size.width, std::min(natural, width) - 2 * label->font().pointSize()) << "the cut line fills its bound";
            EXPECT_LT(size.height, 1.5 * label->font().lineHeight());
            ui::TextStyle style;
            style.font = label->font();
            style.numberOfLines = 1;
            style.lineBreakMode = label->lineBreakMode();
            // Matches what the measuring uses for one-line labels on either side of its system
            // version check.
            style.usesFontLeading = false;
            // Measuring again inside the returned size must give that same size; if it came out
            // slightly too narrow, the line would be cut a second time.
            EXPECT_EQ(size, ui::TextLayout::measure(name, style, { size.width, size.height }))
                << "drawn in that size, the line keeps it";
        }
    }
}

TEST(UILabelZAVOAdditionsTest, LineSpacingOnlyForTheAppsFonts)
{
    auto system = suppleLabelWithFrame({});
    setTextWithLineHeight(*system, std::string("文字"));
    EXPECT_FALSE(system->attributedText().has_value());
    EXPECT_EQ(system->text(), "文字");

    auto app = questionLabelWithFrame({});
    // The factories use only the W3 face, so the font is replaced to cover the second name the
    // setter accepts.
    app->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 14));
    app->setTextAlignment(ui::TextAlignment::Center);
    setTextWithLineHeight(*app, std::string("文字"));
    ASSERT_TRUE(app->attributedText().has_value());
    auto style = app->attributedText()->firstParagraphStyle();
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->lineSpacing, 4);
    EXPECT_EQ(style->alignment, ui::TextAlignment::Center);
    // An alignment set later is not taken over by the paragraph style.
    app->setTextAlignment(ui::TextAlignment::Right);
    EXPECT_EQ(app->attributedText()->firstParagraphStyle()->alignment, ui::TextAlignment::Center);

    // A missing string is set as empty text, which also clears what the label showed before.
    setTextWithLineHeight(*app, std::nullopt);
    EXPECT_EQ(app->text(), "");
}

} // namespace
