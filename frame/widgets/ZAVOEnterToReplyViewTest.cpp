/*
 * Checks the reply bar's geometry, its tap handling and its drawing. Taps are sent through the
 * window rather than to the bar, so finding the touched view is part of what is tested.
 */
#include "frame/widgets/ZAVOEnterToReplyView.h"

#include "frame/base/ZAVOFrameTestFixture.h"

namespace {

class ZAVOEnterToReplyViewTest : public ZAVOFrameTestFixture {};

TEST_F(ZAVOEnterToReplyViewTest, SitsAboveTheFootOfTheScreenAndATapAnywhereRunsItsBlock)
{
    auto bar = ui::View::make<ZAVOEnterToReplyView>();
    // These numbers belong to a screen of 375 by 667 points.
    EXPECT_EQ(bar->frame(), (ui::Rect { 15, 558, 345, 40 }));
    EXPECT_EQ(bar->replyLabel()->text(), "输入回复");
    EXPECT_NEAR(bar->replyLabel()->centerY(), 20, 0.5);
    EXPECT_NEAR(bar->replyLabel()->left(), bar->replyButton()->right() + 15, 0.01);
    EXPECT_EQ(bar->replyButton()->left(), 5);
    EXPECT_EQ(bar->replyButton()->top(), 5);

    int taps = 0;
    bar->setViewTapBlock([&] { ++taps; });
    window->addSubview(bar);
    window->layoutForDisplay();
    // On the label, on the picture of the button, and on the bare pill.
    for (ui::Point p : { bar->replyLabel()->center(), bar->replyButton()->center(), ui::Point { 330, 20 } }) {
        // The points are in the bar's own coordinates; converting to nullptr gives the window
        // coordinates that tap needs.
        window->tap(bar->convertPointTo(p, nullptr));
        settle(0.1);
    }
    EXPECT_EQ(taps, 3);
    // The bar starts at y 558, so this tap lands 18 points above it and the count must stay at 3.
    window->tap({ 187, 540 }); // just above it
    settle(0.1);
    EXPECT_EQ(taps, 3);
}

TEST_F(ZAVOEnterToReplyViewTest, DrawsItsPill)
{
    window->addSubview(ui::View::make<ZAVOEnterToReplyView>());
    settle(0.1);
    expectScreenshot("ZAVOEnterToReplyView");
}

} // namespace
