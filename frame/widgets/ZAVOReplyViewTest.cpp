/*
 * Checks two widgets against the shared fixture: the reply bubble's geometry, text handling and
 * cutting, and the alert popup's placement and closing. The bubble tests need no window and read
 * the frames straight after a setter, since the bubble lays itself out there. The popup tests put
 * the view into the fixture's window and send it taps.
 */
#include "frame/widgets/ZAVOReplyView.h"

#include "frame/widgets/ZAVOAlertView.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOReplyViewTest : public ZAVOWidgetTestFixture {};

TEST_F(ZAVOReplyViewTest, TheBubbleWrapsTheLabelWithFivePointsAndAPointer)
{
    ZAVOReplyView bubble(200);
    EXPECT_EQ(bubble.frame(), ui::Rect {});
    bubble.setMaxWidth(200);
    bubble.setLineNumber(1);
    EXPECT_EQ(bubble.frame(), ui::Rect {}); // nothing to lay out yet
    bubble.setContentString("回复 小雨妈妈：谢谢分享");
    const auto& label = *bubble.contentLabel();
    EXPECT_EQ(bubble.width(), 200);
    EXPECT_EQ(label.frame().origin, (ui::Point { 5, 12 }));
    EXPECT_EQ(label.width(), 190);
    // The 15 is 5 for the pointer's height and 10 for the box's padding.
    EXPECT_NEAR(bubble.height(), label.height() + 15, 1e-9);
    EXPECT_EQ(bubble.backView()->frame(), (ui::Rect { 0, 5, 200, label.height() + 10 }));
    EXPECT_EQ(bubble.triangleLayer()->frame(), (ui::Rect { 10, 0, 10, 5 }));
    EXPECT_FALSE(bubble.isUserInteractionEnabled());
    EXPECT_GT(inkedPixels(bubble), 100);

    bubble.setViewBackColor(ui::Color::rgb(255, 240, 240));
    EXPECT_EQ(bubble.backView()->backgroundColor(), ui::Color::rgb(255, 240, 240));
}

TEST_F(ZAVOReplyViewTest, LeadingBreaksLinesEmoticonsAndInertLinks)
{
    ZAVOReplyView bubble(200);
    bubble.setContentString("\n\n第一行");
    // The getter returns the text as given; the trimmed form goes to the label alone.
    EXPECT_EQ(bubble.contentString(), "\n\n第一行");
    EXPECT_EQ(bubble.contentLabel()->text(), "第一行");
    double oneLine = bubble.height();

    std::string long_ = "宝宝晚上总是醒，白天也不爱睡，喂奶以后还是哭，有没有妈妈遇到过同样的情况可以分享一下经验";
    bubble.setContentString(long_);
    // The line limit starts at 1, so a long text is as high as a short one until the limit is
    // lifted with 0.
    EXPECT_NEAR(bubble.height(), oneLine, 0.5);
    EXPECT_TRUE(bubble.contentLabel()->layoutForBounds().isTruncated());
    bubble.setLineNumber(0);
    EXPECT_GT(bubble.height(), oneLine * 2);

    // Codes show as emoticons; without the hash sign they stay text.
    bubble.setContentString("[#微笑] 和 [微笑]");
    // An emoticon is held as an attachment in its span, so counting the spans with one counts the
    // pictures. The code with the hash sign gives one and "[微笑]" gives none.
    int pictures = 0;
    for (const auto& span : bubble.contentLabel()->textStorage().spans())
        pictures += span.attributes.attachment.has_value();
    EXPECT_EQ(pictures, 1);

    // An address stays plain.
    bubble.setContentString("看 http://m.example.com/a");
    EXPECT_TRUE(bubble.contentLabel()->links().empty());

    // With no text the label has no height, which leaves the 5 + 10 points around it. "\r\n" is
    // included because the loop that skips leading breaks does not handle '\r'.
    for (const char* empty : { "", "\n\n", "\r\n" }) {
        bubble.setContentString(empty);
        EXPECT_EQ(bubble.height(), 15) << empty;
    }
}

// A quote of thousands of characters shows its one line as a short one
// does: the label holds only what that line could show, from the start,
// and is cut; given more lines it holds more.
TEST_F(ZAVOReplyViewTest, ALongQuoteGivesItsLabelOnlyWhatOneLineCouldShow)
{
    // Three kinds of text, because emoticon codes and addresses take far more bytes than plain
    // words for what they show or are parsed differently.
    const struct {
        const char* what;
        std::string piece;
    } shapes[] = { { "plain", "宝宝晚上总是醒好几次，" }, { "emoticons", "[#微笑][#流泪]" }, { "links", "http://m.example.com/t/88 " } };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        std::string quote;
        while (quote.size() < 15000)
            quote += shape.piece;
        ZAVOReplyView shortOne(300);
        // Two pieces give a quote of the same kind to compare the one-line height with.
        shortOne.setContentString(shape.piece + shape.piece);
        ZAVOReplyView bubble(300);
        bubble.setContentString(quote);
        EXPECT_EQ(bubble.height(), shortOne.height());
        const std::string held = bubble.contentLabel()->text();
        EXPECT_LT(held.size(), quote.size() / 4);
        // rfind with position 0 can match at the start alone, so a result of 0 proves that the
        // held text is a prefix of the quote.
        EXPECT_EQ(quote.rfind(held, 0), 0u) << "the quote's start";
        EXPECT_TRUE(bubble.contentLabel()->layoutForBounds().isTruncated());
        bubble.setLineNumber(3);
        EXPECT_GT(bubble.contentLabel()->text().size(), held.size());
        EXPECT_GT(bubble.height(), shortOne.height());
    }
}

class ZAVOAlertViewTest : public ZAVOWidgetTestFixture {};

TEST_F(ZAVOAlertViewTest, ContentCentredCloseOnItsCornerAndEveryTapCloses)
{
    auto content = ui::View::make(ui::Rect { 0, 0, 280, 300 });
    content->setBackgroundColor(ui::Color::whiteColor());
    auto popup = ui::View::make<ZAVOAlertView>(content);
    window->addSubview(popup);
    window->layoutForDisplay();
    EXPECT_EQ(popup->backgroundColor(), ui::Color::white(0, 0.6));
    EXPECT_EQ(content->center(), (ui::Point { 160, 284 }));
    // Content of 280 x 300 centred on (160, 284) has its upper right corner at (160 + 140, 284 -
    // 150), which is where the close button is centred.
    EXPECT_EQ(popup->closeButton()->center(), (ui::Point { 300, 134 }));
    EXPECT_GT(inkedPixels(*popup), 10000);

    // The content begins at y 134, so this point lies outside it.
    window->tap({ 20, 20 }); // the darkened area
    EXPECT_EQ(popup->superview(), nullptr);
    EXPECT_EQ(content->superview(), nullptr);
    // Closing also drops the popup's hold on its content.
    EXPECT_EQ(popup->subView(), nullptr);

    auto other = ui::View::make(ui::Rect { 0, 0, 100, 100 });
    auto second = ui::View::make<ZAVOAlertView>(other);
    window->addSubview(second);
    tapView(*second->closeButton());
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_EQ(other->superview(), nullptr);
}

} // namespace
