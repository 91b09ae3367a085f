/*
 * Checks the loading view's set-up, its centring, the moves of the shared instance and the steady
 * run of its frames. Time comes from a manual clock, so a test picks the exact frame it looks at.
 */
#include "frame/base/ZAVOLoadingView.h"

#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace {

class ZAVOLoadingViewTest : public testsupport::ManualClockTest {};

TEST_F(ZAVOLoadingViewTest, BuiltWithSixteenFramesAlreadyRunning)
{
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    EXPECT_EQ(loading->imgNameArray().size(), 16u);
    EXPECT_TRUE(loading->imageView()->isAnimating());
    EXPECT_DOUBLE_EQ(loading->imageView()->animationDuration(), 0.45);
    EXPECT_EQ(loading->imageView()->frame(), (ui::Rect { 0, 0, 60, 60 }));
    EXPECT_TRUE(loading->imageView()->clipsToBounds());
}

TEST_F(ZAVOLoadingViewTest, ShownCentredAndStaysCentredWhenTheParentGrows)
{
    auto picture = ui::View::make<ui::View>(ui::Rect { 0, 0, 80, 80 });
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    // A sibling added earlier gives the check for being in front something to be in front of.
    picture->addSubview(ui::View::make<ui::View>(ui::Rect { 0, 0, 80, 80 }));
    loading->showInView(picture);
    EXPECT_EQ(loading->frame(), (ui::Rect { 10, 10, 60, 60 }));
    EXPECT_EQ(picture->subviews().back(), loading) << "in front";
    // The parent grows by 20 and the equal margins take 10 each, so the origin goes from 10 to 20.
    picture->setSize({ 100, 100 });
    EXPECT_EQ(loading->frame(), (ui::Rect { 20, 20, 60, 60 }));
}

TEST_F(ZAVOLoadingViewTest, TheSharedViewIsInOnePlaceAtATime)
{
    auto a = ui::View::make<ui::View>(ui::Rect { 0, 0, 100, 100 });
    auto b = ui::View::make<ui::View>(ui::Rect { 0, 0, 200, 200 });
    auto shared = ZAVOLoadingView::sharedView();
    EXPECT_EQ(shared, ZAVOLoadingView::sharedView());
    EXPECT_EQ(shared->bounds().size, (ui::Size { 60, 60 }));
    ZAVOLoadingView::showSharedInView(a);
    ZAVOLoadingView::showSharedInView(b);
    // Adding the view to `b` takes it out of `a`, as a view has one parent.
    EXPECT_TRUE(a->subviews().empty());
    EXPECT_EQ(shared->superview(), b.get());
    // (200 - 60) / 2 = 70 on both axes.
    EXPECT_EQ(shared->frame().origin, (ui::Point { 70, 70 }));
    ZAVOLoadingView::dismissShared();
    EXPECT_EQ(shared->superview(), nullptr);
    ZAVOLoadingView::dismissShared(); // not shown: nothing happens
}

TEST_F(ZAVOLoadingViewTest, ShowingAgainDoesNotRestartTheFrames)
{
    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, 320, 480 });
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    // A frame lasts 0.45 / 16 s; five of them and a millisecond more land inside frame 5, clear of
    // rounding at its edge.
    loop().advance(0.45 * 5 / 16 + 0.001);
    loading->showInView(window);
    EXPECT_EQ(loading->imageView()->currentAnimationFrame(), 5u) << "running before it was shown";
    loading->dismiss();
    loading->showInView(window);
    // The clock has not moved since, so a restart would show frame 0 here.
    EXPECT_EQ(loading->imageView()->currentAnimationFrame(), 5u);
}

} // namespace
