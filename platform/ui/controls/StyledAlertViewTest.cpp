#include "platform/ui/controls/StyledAlertView.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class StyledAlertViewTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        root = ViewController::make();
        window->setRootViewController(root);
    }
    std::shared_ptr<StyledAlertView> show(StyledAlertView::ShowAnimation animation, double duration = 0)
    {
        auto alert = View::make<StyledAlertView>();
        alert->setShowAnimationType(animation);
        alert->setDismissHandler([this] { ++dismissed; });
        alert->showCustom(root.get(), Image::imageWithColor(1, 1, 1, 1, { 10, 10 }), Color::rgb(255, 107, 158), "标题", "内容", "知道了",
            duration);
        return alert;
    }

    std::shared_ptr<ViewController> root;
    int dismissed = 0;
};

TEST_F(StyledAlertViewTest, EveryAnimationEndsWithThePanelCentred)
{
    using A = StyledAlertView::ShowAnimation;
    for (A a : { A::FadeIn, A::SlideInFromBottom, A::SlideInFromTop, A::SlideInFromLeft, A::SlideInFromRight, A::SlideInFromCenter,
             A::SlideInToCenter }) {
        SCOPED_TRACE(int(a));
        auto alert = show(a);
        ASSERT_TRUE(alert->isVisible());
        settle(0.5);
        EXPECT_NEAR(alert->panel()->centerX(), 160, 0.01);
        EXPECT_EQ(alert->alpha(), 1);
        EXPECT_TRUE(alert->panel()->transform().isIdentity());
        EXPECT_NEAR(alert->circleView()->centerY(), alert->panel()->top(), 0.01);
        alert->hideView();
        settle(0.5);
        EXPECT_EQ(alert->superview(), nullptr);
    }
    EXPECT_EQ(dismissed, 7);
}

TEST_F(StyledAlertViewTest, ButtonsRunTheirActionThenCloseAndTheCloseButtonIsLast)
{
    auto alert = View::make<StyledAlertView>();
    int other = 0;
    alert->addButton("去看看", [&] { ++other; });
    alert->setDismissHandler([this] { ++dismissed; });
    alert->showCustom(root.get(), nullptr, Color::red(), "T", "S", "关闭", 0);
    settle(0.5);
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[1]->currentTitle(), "关闭");
    EXPECT_LT(alert->buttons()[0]->top(), alert->buttons()[1]->top());
    tapView(*alert->buttons()[0]);
    settle(0.5);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(StyledAlertViewTest, TapOutsideClosesOnlyWhenAskedAndTheDurationClosesByItself)
{
    auto alert = show(StyledAlertView::ShowAnimation::FadeIn);
    settle(0.5);
    window->tap({ 10, 10 });
    settle(0.5);
    EXPECT_TRUE(alert->isVisible());
    alert->setShouldDismissOnTapOutside(true);
    tapView(*alert->subtitleLabel()); // inside the panel: stays
    settle(0.5);
    EXPECT_TRUE(alert->isVisible());
    window->tap({ 10, 10 });
    settle(0.5);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(dismissed, 1);

    // A tap while the alert is still coming in was aimed at the page
    // before it: the alert stays until it is read.
    auto quick = show(StyledAlertView::ShowAnimation::SlideInFromTop);
    quick->setShouldDismissOnTapOutside(true);
    settle(0.1);
    window->tap({ 10, 10 });
    settle(0.5);
    EXPECT_TRUE(quick->isVisible());
    window->tap({ 10, 10 });
    settle(0.5);
    EXPECT_FALSE(quick->isVisible());
    EXPECT_EQ(dismissed, 2);

    auto timed = show(StyledAlertView::ShowAnimation::FadeIn, 2);
    settle(1.9);
    EXPECT_TRUE(timed->isVisible());
    settle(0.5);
    EXPECT_FALSE(timed->isVisible());
    EXPECT_EQ(dismissed, 3);
}


// The styled alert's second tap: an alert opened by the first tap of a
// double tap (it comes about 0.1 s later) is not closed by the second tap,
// even one held past the way in; a tap of her own afterwards closes it.
TEST_F(StyledAlertViewTest, TheSecondTapOfTheDoubleTapThatOpenedItLeavesItOpen)
{
    for (int taps : { 2, 3 }) {
        SCOPED_TRACE(taps);
        settle(1);
        window->tap({ 10, 10 }); // the first tap, on the page
        settle(0.1);
        auto alert = show(StyledAlertView::ShowAnimation::SlideInFromTop);
        alert->setShouldDismissOnTapOutside(true);
        for (int i = 1; i < taps; ++i) {
            settle(0.24);
            window->press({ 10, 10 }, 0.08); // lifted past the way in
        }
        settle(0.5);
        EXPECT_TRUE(alert->isVisible()) << "closed by a tap of the run that opened it";
        window->tap({ 10, 10 });
        settle(0.5);
        EXPECT_FALSE(alert->isVisible());
    }
}


// A notice that closes by itself and was given no close title shows no
// empty button: the panel ends a margin under its message. Without a
// duration the close button stays, the only way out but a tap outside.
TEST_F(StyledAlertViewTest, ATimedNoticeWithoutACloseTitleHasNoButton)
{
    struct Case {
        const char* close;
        double duration;
        size_t buttons;
    };
    for (const auto& c : { Case { "", 2, 0 }, Case { "确定", 2, 1 }, Case { "", 0, 1 } }) {
        auto alert = View::make<StyledAlertView>();
        alert->showCustom(root.get(), Image::imageWithColor(1, 1, 1, 1, { 10, 10 }), Color::rgb(255, 107, 158), "", "关注成功", c.close,
            c.duration);
        settle(0.5);
        ASSERT_EQ(alert->buttons().size(), c.buttons) << c.close << " " << c.duration;
        if (c.buttons == 0)
            EXPECT_GT(alert->panel()->height(), alert->subtitleLabel()->bottom()) << "the message stays inside the panel";
        else
            EXPECT_EQ(alert->buttons()[0]->currentTitle(), c.close);
        alert->hideView();
        settle(0.5);
    }
}

} // namespace
} // namespace ui
