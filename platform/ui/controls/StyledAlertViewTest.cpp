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
    tapCentre(*alert->buttons()[0]);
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
    tapCentre(*alert->subtitleLabel()); // inside the panel: stays
    settle(0.5);
    EXPECT_TRUE(alert->isVisible());
    window->tap({ 10, 10 });
    settle(0.5);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(dismissed, 1);

    auto timed = show(StyledAlertView::ShowAnimation::FadeIn, 2);
    settle(1.9);
    EXPECT_TRUE(timed->isVisible());
    settle(0.5);
    EXPECT_FALSE(timed->isVisible());
    EXPECT_EQ(dismissed, 2);
}

} // namespace
} // namespace ui
