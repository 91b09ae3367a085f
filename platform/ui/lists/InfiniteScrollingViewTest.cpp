/*
 * Plays touches on a 320 by 480 scroll view with 1000 points of content and checks the footer's
 * place, states and handler calls. The content ends at offset 520, and the tests start their drags
 * with that in mind. dragUp() leaves the finger down so the triggered state can be seen, lift()
 * releases it, and the loop must advance before the effects of a release are checked.
 */
#include "platform/ui/lists/InfiniteScrollingView.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/lists/ScrollView.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class InfiniteScrollingViewTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        scroll = View::make<ScrollView>(Rect { 0, 0, 320, 480 });
        scroll->setContentSize({ 320, 1000 });
        // Needed for the short list, whose content would otherwise have no room to be pulled.
        scroll->setAlwaysBounceVertical(true);
        window->addSubview(scroll);
        // A plain pointer is enough because the scroll view holds the footer as a subview.
        footer = &InfiniteScrollingView::add(*scroll, [this] { ++loads; });
    }
    // Drags the content up by about `distance` points and holds the finger.
    void dragUp(double distance)
    {
        window->sendTouch(TouchPhase::Began, { 100, 400 });
        double y = 400;
        // Moves in steps of 10 until distance plus 60 is covered: dragUp(40) makes ten moves, from
        // y 400 to 300.
        for (double moved = 0; moved < distance + InfiniteScrollingView::kHeight; moved += 10) {
            loop().advance(0.02);
            window->sendTouch(TouchPhase::Moved, { 100, y -= 10 });
        }
        finger = y;
    }
    void lift()
    {
        // The finger rests before it lifts, so the release is not a flick.
        loop().advance(0.3);
        window->sendTouch(TouchPhase::Ended, { 100, finger });
    }
    std::shared_ptr<ScrollView> scroll;
    InfiniteScrollingView* footer = nullptr;
    int loads = 0;
    double finger = 0;
};

TEST_F(InfiniteScrollingViewTest, AttachedOnceBelowTheContent)
{
    EXPECT_EQ(InfiniteScrollingView::of(*scroll), footer);
    EXPECT_TRUE(footer->isShowing());
    EXPECT_EQ(footer->frame(), (Rect { 0, 1000, 320, InfiniteScrollingView::kHeight }));
    EXPECT_EQ(scroll->contentInset().bottom, InfiniteScrollingView::kHeight);
    int other = 0;
    // The second call must return the first footer and leave the inset at 60, not 120.
    EXPECT_EQ(&InfiniteScrollingView::add(*scroll, [&] { ++other; }), footer);
    EXPECT_EQ(scroll->contentInset().bottom, InfiniteScrollingView::kHeight);
    scroll->setContentSize({ 320, 1500 });
    EXPECT_EQ(footer->frame().minY(), 1500);
}

TEST_F(InfiniteScrollingViewTest, PulledPastTheEndAndReleasedItLoadsOnce)
{
    auto label = View::make<View>(Rect { 0, 0, 100, 33 });
    footer->setCustomView(label, InfiniteScrollingState::Triggered);
    // Five points short of the end, so the drag is sure to cross it.
    scroll->setContentOffset({ 0, 1000 - 480 - 5 });
    dragUp(40);
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Triggered);
    EXPECT_EQ(label->superview(), footer);
    EXPECT_EQ(loads, 0);
    lift();
    // Loading begins with an offset change after the lift, here the bounce back, so some time has
    // to pass.
    loop().advance(0.05);
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Loading);
    EXPECT_TRUE(footer->isAnimating());
    // The label was set for the triggered state alone, so the layout for loading takes it off.
    EXPECT_EQ(label->superview(), nullptr);
    EXPECT_EQ(loads, 1);
    loop().advance(1);
    EXPECT_EQ(loads, 1) << "the bounce back while loading asks for nothing more";
    footer->stopAnimating();
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Stopped);
}

TEST_F(InfiniteScrollingViewTest, ADragWithinTheContentOrAPullDownDoesNotTrigger)
{
    // dragUp(20) moves the finger 80 points, which from offset 100 stays far below 520.
    scroll->setContentOffset({ 0, 100 });
    dragUp(20);
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Stopped);
    lift();

    // A short list: any pull upwards reaches its end, a pull down does not.
    scroll->setContentSize({ 320, 200 });
    scroll->setContentOffset({ 0, 0 });
    // Lets any movement left from the first drag die out before the next touch.
    loop().advance(1);
    window->sendTouch(TouchPhase::Began, { 100, 100 });
    for (int i = 1; i <= 6; ++i) {
        loop().advance(0.02);
        // A downward finger lowers the offset, which therefore never passes the end at 0.
        window->sendTouch(TouchPhase::Moved, { 100, 100.0 + 10 * i });
    }
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Stopped);
    window->sendTouch(TouchPhase::Ended, { 100, 160 });
    loop().advance(1);
    dragUp(10);
    // With the end at 0, any positive offset during a drag is enough.
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Triggered);
}

TEST_F(InfiniteScrollingViewTest, HiddenItLetsGoOfTheScrollViewAndShownAgainFollowsOnce)
{
    footer->setShowing(false);
    EXPECT_TRUE(footer->isHidden());
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    EXPECT_EQ(scroll->observationCount(ScrollViewKey::ContentOffset), 0u);
    // The same start and drag as in the loading test, which must now have no effect.
    scroll->setContentOffset({ 0, 1000 - 480 - 5 });
    dragUp(40);
    EXPECT_EQ(footer->state(), InfiniteScrollingState::Stopped);
    lift();
    EXPECT_EQ(loads, 0);

    footer->setShowing(true);
    // Showing again while shown must neither subscribe a second time nor widen the inset further.
    footer->setShowing(true);
    for (auto key : { ScrollViewKey::ContentOffset, ScrollViewKey::ContentSize, ScrollViewKey::Frame })
        EXPECT_EQ(scroll->observationCount(key), 1u);
    EXPECT_EQ(scroll->contentInset().bottom, InfiniteScrollingView::kHeight);
}

TEST_F(InfiniteScrollingViewTest, LoadingFromCodeShowsTheSpinnerWithoutTheHandler)
{
    footer->startAnimating();
    footer->layoutIfNeeded();
    // The spinner is added in the constructor and no custom view is set, so it is the first
    // subview.
    auto* spinner = dynamic_cast<ActivityIndicatorView*>(footer->subviews().front().get());
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(loads, 0);
    footer->removeFromSuperview();
    // Asks the scroll view and not the footer, which may be gone once it is removed.
    EXPECT_EQ(scroll->observationCount(ScrollViewKey::ContentOffset), 0u);
}

} // namespace
} // namespace ui
