#include "platform/ui/text/Label.h"

#include "platform/ui/core/SurfaceBytesTestSupport.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ui {
namespace {

// The box of pixels that differ from the white page, in points.
Rect inkBounds(const Image& image)
{
    int x0 = image.pixelWidth(), y0 = image.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            auto p = image.pixelAt(x, y);
            if (p.r < 200 || p.g < 200 || p.b < 200) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    if (x1 < 0)
        return {};
    double s = image.scale();
    return { x0 / s, y0 / s, (x1 - x0 + 1) / s, (y1 - y0 + 1) / s };
}

struct Case {
    const char* name;
    const char* text;
    double width; // the width the label may use
    int lines;    // 0: any number
};

const Case kCases[] = {
    { "latin one line", "Hello, world", 300, 1 },
    { "cjk one line", "宝宝今天会翻身了", 300, 1 },
    { "latin wrapped", "The quick brown fox jumps over the lazy dog again and again until the page ends", 120, 0 },
    { "cjk wrapped", "宝宝八个月了，晚上总是醒好几次，白天睡得也不多，这样正常吗？请各位妈妈支招。", 150, 0 },
    { "mixed wrapped", "今天去医院 checkup，医生说一切 normal，放心了。", 110, 0 },
};

// A label sized by sizeThatFits draws all of its lines inside that size, and
// the drawing reaches its last line: measuring and drawing agree.
TEST(LabelTest, MeasuredSizeIsWhatItDraws)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto page = View::make<View>(Rect { 0, 0, 400, 400 });
        page->setBackgroundColor(Color::whiteColor());
        auto label = View::make<Label>(Rect { 20, 20, c.width, 10 });
        label->setNumberOfLines(c.lines);
        label->setFont(Font::fontWithName("HiraginoSansGB-W3", 15));
        label->setText(c.text);
        Size size = label->sizeThatFits({ c.width, 0 });
        ASSERT_GT(size.height, 0);
        EXPECT_LE(size.width, c.width + 1e-9);
        label->setSize(size);
        page->addSubview(label);

        TextLayout measured(std::string(c.text), label->textStyle(), { c.width, 0 });
        TextLayout drawn(std::string(c.text), label->textStyle(), size);
        EXPECT_EQ(measured.lineCount(), drawn.lineCount());
        EXPECT_FALSE(drawn.isTruncated());
        if (c.lines == 0) {
            EXPECT_GT(measured.lineCount(), 1);
        }

        auto shot = snapshotView(*page, 2);
        Rect ink = inkBounds(*shot);
        Rect frame = label->frame();
        // Glyph ink may overhang the advance by a fraction of a point.
        EXPECT_GE(ink.minX(), frame.minX() - 1);
        EXPECT_LE(ink.maxX(), frame.maxX() + 1);
        EXPECT_GE(ink.minY(), frame.minY() - 0.5);
        EXPECT_LE(ink.maxY(), frame.maxY() + 0.5);
        double lineHeight = label->font().lineHeight();
        EXPECT_GT(ink.maxY(), frame.maxY() - lineHeight) << "the last line is drawn";
    }
}

TEST(LabelTest, SizesAreUnroundedAndIndependentOfTheDrawingScale)
{
    auto label = View::make<Label>();
    label->setFont(Font::systemFontOfSize(13));
    label->setText("Width of this text");
    Size s = label->sizeThatFits({ 0, 0 });
    EXPECT_NE(s.width, std::floor(s.width));
    // Measuring needs no window, and gives the same size every time.
    EXPECT_EQ(label->sizeThatFits({ 0, 0 }), s);
    EXPECT_EQ(TextLayout::measure(std::string("Width of this text"), label->textStyle(), { 0, 0 }), s);
}

TEST(LabelTest, FittingAOneLineLabelTakesItsWholeTextWhateverItsWidth)
{
    // A prompt label fitted to a short text, then given a longer one and
    // fitted again, shows the longer text whole; a wrapping label keeps its
    // width and grows down.
    const std::string shortText = "输入回复";
    const std::string longText = "黄金顾问或顾问团才能回答悬赏";
    for (int lines : { 1, 0 }) {
        SCOPED_TRACE(lines);
        auto label = View::make<Label>();
        label->setFont(Font::systemFontOfSize(14));
        label->setNumberOfLines(lines);
        label->setText(shortText);
        label->sizeToFit();
        double narrow = label->width();
        label->setText(longText);
        label->sizeToFit();
        double whole = label->sizeThatFits({ 0, 0 }).width;
        if (lines == 1) {
            EXPECT_DOUBLE_EQ(label->width(), whole);
        } else {
            EXPECT_LE(label->width(), narrow);
            EXPECT_GT(label->height(), label->font().lineHeight() * 1.5);
        }
    }
}

TEST(LabelTest, LineLimitAndTruncation)
{
    const std::string text = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    auto label = View::make<Label>();
    label->setFont(Font::systemFontOfSize(14));
    label->setText(text);
    double line = label->font().lineHeight();

    label->setNumberOfLines(2);
    Size two = label->sizeThatFits({ 100, 0 });
    EXPECT_NEAR(two.height, 2 * line, 0.01);
    TextLayout limited(text, label->textStyle(), { 100, 0 });
    EXPECT_EQ(limited.lineCount(), 2);
    EXPECT_TRUE(limited.isTruncated());

    label->setNumberOfLines(0);
    Size all = label->sizeThatFits({ 100, 0 });
    EXPECT_GT(all.height, 3 * line);

    // A height bound shows only the whole lines that fit, at least one.
    TextLayout clipped(text, label->textStyle(), { 100, line * 2.5 });
    EXPECT_EQ(clipped.lineCount(), 2);
    TextLayout tiny(text, label->textStyle(), { 100, 1 });
    EXPECT_EQ(tiny.lineCount(), 1);

    // One line truncated at the tail is no wider than the bound.
    label->setNumberOfLines(1);
    label->setLineBreakMode(LineBreakMode::ByTruncatingTail);
    TextLayout one(text, label->textStyle(), { 100, 0 });
    EXPECT_EQ(one.lineCount(), 1);
    EXPECT_TRUE(one.isTruncated());
    EXPECT_LE(one.size().width, 100);
}

// A right-to-left text cut on its last line shown: the cut line starts
// where that line starts in the text, so one line of an Arabic name shows
// its first words and fills the width, as a left-to-right one does.
TEST(LabelTest, ATruncatedRightToLeftLineStartsWhereItsLineDoes)
{
    auto label = View::make<Label>();
    label->setFont(Font::systemFontOfSize(14));
    label->setLineBreakMode(LineBreakMode::ByTruncatingTail);
    for (int lines : { 1, 2 }) {
        label->setNumberOfLines(lines);
        for (const char* text : { "أم عبد الرحمن الحبيبة الجميلة جدا جدا جدا أم عبد الرحمن الحبيبة الجميلة", "עדי כהן אמא של נועה ויונתן המתוקים מאוד מאוד מאוד" }) {
            SCOPED_TRACE(text);
            TextLayout layout(text, label->textStyle(), { 120, 0 });
            EXPECT_EQ(layout.lineCount(), lines);
            EXPECT_TRUE(layout.isTruncated());
            EXPECT_GT(layout.size().width, 100) << "the cut line fills the width";
            EXPECT_LE(layout.size().width, 120);
        }
    }
}

TEST(LabelTest, TruncatedTailStopsAtEveryKindOfParagraphEnd)
{
    // Two lines shown of many paragraphs: the truncated last line holds its
    // own paragraph only, whatever separates the paragraphs.
    auto label = View::make<Label>();
    label->setFont(Font::systemFontOfSize(14));
    label->setNumberOfLines(2);
    label->setLineBreakMode(LineBreakMode::ByTruncatingTail);
    double line = label->font().lineHeight();
    for (const char* separator : { "\n", "\r", "\r\n", "\u2029" }) {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += std::string("第") + std::to_string(i) + "段" + separator;
        label->setText(text);
        EXPECT_NEAR(label->sizeThatFits({ 100, 0 }).height, 2 * line, 0.01) << int(separator[0]);
    }
}

TEST(LabelTest, AttributedRunsAndSpacingChangeTheMeasure)
{
    const std::string text = "第一行文字比较长需要换行显示出来看看效果";
    auto label = View::make<Label>();
    label->setNumberOfLines(0);
    label->setFont(Font::systemFontOfSize(14));
    label->setText(text);
    Size plain = label->sizeThatFits({ 120, 0 });

    ParagraphStyle spaced;
    spaced.lineSpacing = 4;
    TextAttributes a;
    a.paragraphStyle = spaced;
    AttributedString attributed(text, a);
    label->setAttributedText(attributed);
    Size withSpacing = label->sizeThatFits({ 120, 0 });
    TextLayout layout(attributed, label->textStyle(), { 120, 0 });
    EXPECT_NEAR(withSpacing.height, plain.height + 4 * (layout.lineCount() - 1), 0.01);

    // A bigger font over part of the text makes that line taller.
    AttributedString big(text);
    big.setFont(Font::systemFontOfSize(28), { 0, 2 });
    label->setAttributedText(big);
    EXPECT_GT(label->sizeThatFits({ 120, 0 }).height, plain.height);
    EXPECT_EQ(label->text(), text);
}

TEST(LabelTest, EmptyTextMeasuresZero)
{
    auto label = View::make<Label>();
    EXPECT_EQ(label->sizeThatFits({ 100, 100 }), Size {});
    label->setText("x");
    label->setText("");
    EXPECT_EQ(label->sizeThatFits({ 0, 0 }), Size {});
}

TEST(LabelTest, AlignmentPlacesTheTextInTheBounds)
{
    struct Row {
        TextAlignment alignment;
        double expectedCentre; // of the ink, in points
    };
    for (auto row : { Row { TextAlignment::Left, 0 }, Row { TextAlignment::Center, 100 }, Row { TextAlignment::Right, 200 } }) {
        auto page = View::make<View>(Rect { 0, 0, 200, 40 });
        page->setBackgroundColor(Color::whiteColor());
        auto label = View::make<Label>(Rect { 0, 0, 200, 40 });
        label->setText("中文");
        label->setTextAlignment(row.alignment);
        page->addSubview(label);
        Rect ink = inkBounds(*snapshotView(*page, 2));
        double w = label->sizeThatFits({ 0, 0 }).width;
        double expected = row.alignment == TextAlignment::Left ? w / 2 : row.alignment == TextAlignment::Center ? 100 : 200 - w / 2;
        EXPECT_NEAR(ink.midX(), expected, 2.5) << int(row.alignment);
        // Vertically centred.
        EXPECT_NEAR(ink.midY(), 20, 3);
    }
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// A label's picture on a white page, at 2 pixels a point.
std::shared_ptr<Image> labelPicture(const std::shared_ptr<Label>& label)
{
    auto page = View::make<View>(Rect { 0, 0, 240, 120 });
    page->setBackgroundColor(Color::whiteColor());
    page->addSubview(label);
    auto shot = snapshotView(*page, 2);
    label->removeFromSuperview();
    return shot;
}


const char* const kKeptText = "宝宝今天会翻身了 and rolled over twice, 还笑了";

std::shared_ptr<Label> keptLabel(Rect frame, int lines)
{
    auto label = View::make<Label>(frame);
    label->setFont(Font::systemFontOfSize(15));
    label->setNumberOfLines(lines);
    label->setText(kKeptText);
    return label;
}

// A label that has measured and drawn keeps its layout; after any change
// that layout depends on, it draws exactly as a label set up that way from
// the start, which has never measured.
TEST(LabelTest, AKeptLayoutGoesWithWhatItWasMadeFrom)
{
    struct Change {
        const char* name;
        std::function<void(Label&)> apply;
    };
    AttributedString spans(kKeptText);
    spans.setForegroundColor(Color::red(), { 0, 6 });
    spans.setFont(Font::boldSystemFontOfSize(15), { 6, 12 });
    const Change changes[] = {
        { "text", [](Label& l) { l.setText("换了一句话，也要换行显示才行 and more"); } },
        { "font", [](Label& l) { l.setFont(Font::systemFontOfSize(12)); } },
        { "colour", [](Label& l) { l.setTextColor(Color::blue()); } },
        { "narrower", [](Label& l) { l.setFrame({ 10, 10, 90, 60 }); } },
        { "shorter: lines cut", [](Label& l) { l.setFrame({ 10, 10, 200, 20 }); } },
        { "attributed", [&](Label& l) { l.setAttributedText(spans); } },
        { "centred", [](Label& l) { l.setTextAlignment(TextAlignment::Center); } },
        { "two lines at most", [](Label& l) { l.setNumberOfLines(2); } },
        { "break mode", [](Label& l) { l.setLineBreakMode(LineBreakMode::ByTruncatingMiddle); } },
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        auto used = keptLabel({ 10, 10, 200, 60 }, 0);
        used->sizeThatFits({ 200, 0 });
        labelPicture(used);
        change.apply(*used);
        used->sizeThatFits({ used->bounds().width(), 0 });
        auto fresh = keptLabel({ 10, 10, 200, 60 }, 0);
        change.apply(*fresh);
        EXPECT_TRUE(samePixels(*labelPicture(used), *labelPicture(fresh)));
    }
}

// A label going back and forth between two looks (a selected title: a
// larger font and another colour) keeps the layouts of the one it left; each
// time it draws as a label set up that way from the start, and a change
// made meanwhile to anything else is not lost on the way back.
TEST(LabelTest, BackAndForthBetweenTwoLooksDrawsAsAFreshLabel)
{
    struct Look {
        const char* name;
        std::function<void(Label&)> apply;
    };
    auto plain = [](Label& l) { l.setFont(Font::systemFontOfSize(15)); l.setTextColor(Color::black()); };
    auto selected = [](Label& l) { l.setFont(Font::boldSystemFontOfSize(17)); l.setTextColor(Color::rgb(255, 90, 120)); };
    const Look looks[] = {
        { "selected", selected },
        { "plain again", plain },
        { "selected again", selected },
        { "plain, other text", [&](Label& l) { plain(l); l.setText("换了一句话，也要换行显示才行"); } },
        { "selected, other text", selected },
        { "plain, first text", [&](Label& l) { plain(l); l.setText(kKeptText); } },
        { "centred", [](Label& l) { l.setTextAlignment(TextAlignment::Center); } },
        { "selected, centred", selected },
        { "attributed", [](Label& l) {
             AttributedString spans("宝宝今天会翻身了");
             spans.setForegroundColor(Color::red(), { 0, 6 });
             l.setAttributedText(spans);
         } },
        { "plain text of the attributed", [&](Label& l) { plain(l); l.setText("宝宝今天会翻身了"); } },
    };
    auto used = keptLabel({ 10, 10, 200, 60 }, 0);
    used->setFont(Font::systemFontOfSize(15));
    std::vector<const Look*> applied;
    for (const auto& look : looks) {
        SCOPED_TRACE(look.name);
        used->sizeThatFits({ 200, 0 });
        labelPicture(used);
        look.apply(*used);
        applied.push_back(&look);
        auto fresh = keptLabel({ 10, 10, 200, 60 }, 0);
        fresh->setFont(Font::systemFontOfSize(15));
        for (const auto* a : applied)
            a->apply(*fresh);
        EXPECT_EQ(used->sizeThatFits({ 200, 0 }), fresh->sizeThatFits({ 200, 0 }));
        EXPECT_TRUE(samePixels(*labelPicture(used), *labelPicture(fresh)));
    }
}

// The layout measured serves the drawing where it shows the same lines, and
// only there: each label measured first draws as one that never measured.
TEST(LabelTest, AMeasuredLayoutDrawsAsAFreshOne)
{
    struct Case {
        const char* name;
        const char* text;
        TextAlignment alignment;
        int lines;
        Size offered; // measured within
        Rect frame;   // then drawn in
    };
    const Case cases[] = {
        { "one line, wider frame", "宝宝八个月了 Week 12", TextAlignment::Natural, 1, { 0, 0 }, { 10, 10, 220, 30 } },
        { "one line, frame as measured", "宝宝八个月了 Week 12", TextAlignment::Left, 1, { 0, 0 }, { 10, 10, 0, 0 } },
        { "one line centred, wider frame", "宝宝八个月了", TextAlignment::Center, 1, { 0, 0 }, { 10, 10, 220, 30 } },
        { "right to left, wider frame", "مرحبا بالعالم", TextAlignment::Natural, 1, { 0, 0 }, { 10, 10, 220, 30 } },
        { "one line, narrower frame", "宝宝八个月了，晚上总是醒好几次 again", TextAlignment::Left, 1, { 0, 0 },
            { 10, 10, 80, 30 } },
        { "lines, all fitting", kKeptText, TextAlignment::Left, 0, { 120, 0 }, { 10, 10, 120, 100 } },
        { "lines, some cut", kKeptText, TextAlignment::Left, 0, { 120, 0 }, { 10, 10, 120, 25 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&] {
            auto label = View::make<Label>(c.frame);
            label->setFont(Font::systemFontOfSize(15));
            label->setNumberOfLines(c.lines);
            label->setTextAlignment(c.alignment);
            label->setText(c.text);
            return label;
        };
        auto measured = make();
        Size size = measured->sizeThatFits(c.offered);
        if (c.frame.isEmpty())
            measured->setSize(size);
        auto fresh = make();
        fresh->setFrame(measured->frame());
        EXPECT_TRUE(samePixels(*labelPicture(measured), *labelPicture(fresh)));
        // And measuring after drawing gives what a fresh label measures.
        EXPECT_EQ(measured->sizeThatFits(c.offered), make()->sizeThatFits(c.offered));
    }
}

} // namespace
} // namespace ui
