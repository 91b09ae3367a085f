/*
 * Shows alerts over a root screen in the fixture's window and inspects the resulting views. A
 * styled alert is found as a subview of the presenting screen's view, while the plain one is a
 * presented controller. Time moves through settle, which lets animations and the auto-close run;
 * the block counters then tell which way an alert was closed. Tests that show a second alert over
 * the same root close the first beforehand, because the search returns the first match.
 */
#include "frame/viewadditions/UIViewExtend.h"
#include "frame/widgets/ZAVOCustomAlert.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/ViewController.h"

#include <gtest/gtest.h>

namespace {

class ZAVOCustomAlertTest : public ZAVOWidgetTestFixture {
protected:
    // Each test gets a fresh root screen, which is where showCustomtitle looks for its presenter.
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        root = ui::ViewController::make();
        window->setRootViewController(root);
    }
    // The styled alert shown over a screen's view, if any.
    static std::shared_ptr<ui::StyledAlertView> shownOver(ui::ViewController& vc)
    {
        for (auto& v : vc.view()->subviews())
            if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(v))
                return a;
        return nullptr;
    }
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ZAVOCustomAlertTest, ActionTypesPickTheAnimationUnsigned)
{
    using A = ui::StyledAlertView::ShowAnimation;
    // Types 7 and -1 fall outside 0 to 6: cast to unsigned, -1 becomes 18446744073709551615. Both
    // leave the animation the alert came with, which is SlideInFromTop, the same as type 2.
    for (auto [type, expected] : std::vector<std::pair<int64_t, A>> { { 2, A::SlideInFromTop }, { 6, A::SlideInToCenter },
             { 0, A::FadeIn }, { 7, A::SlideInFromTop }, { -1, A::SlideInFromTop } }) {
        SCOPED_TRACE(type);
        ZAVOCustomAlert::showCustomtitle("提示", "订单正在处理中!", type, "确定", std::nullopt, 0, nullptr, nullptr);
        auto alert = shownOver(*root);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->showAnimationType(), expected);
        EXPECT_TRUE(alert->shouldDismissOnTapOutside());
        EXPECT_EQ(alert->backgroundType(), ui::StyledAlertView::BackgroundType::Shadow);
        ASSERT_EQ(alert->buttons().size(), 1u); // no other button
        EXPECT_EQ(alert->buttons()[0]->currentTitle(), "确定");
        // Closed and settled so that shownOver finds the next round's alert, not this one.
        alert->hideView();
        settle(1);
    }
}

TEST_F(ZAVOCustomAlertTest, AutoCloseRunsTheDismissBlockAndTheOtherButtonItsBlock)
{
    int dismissed = 0, other = 0;
    ZAVOCustomAlert::showCustomtitle("温馨提示", "拨打客服电话？", 6, "取消", std::string("拨打"), 2, [&] { ++other; }, [&] { ++dismissed; });
    auto alert = shownOver(*root);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->circleView()->backgroundColor(), ui::Color(1.0, 107 / 255.0, 158 / 255.0, 1.0));
    settle(0.5);
    EXPECT_GT(inkedPixels(*window), 1000);
    // 0.5 s and 1.4 s add up to 1.9 s, just short of the 2 s duration; the next 0.5 s passes it.
    settle(1.4);
    EXPECT_EQ(dismissed, 0);
    settle(0.5);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(other, 0);

    // This time the tap on the second button closes the alert. With a null dismissBlock the
    // counter stays at 1.
    ZAVOCustomAlert::showCustomtitle("温馨提示", "拨打客服电话？", 6, "取消", std::string("拨打"), 0, [&] { ++other; }, nullptr);
    alert = shownOver(*root);
    settle(0.5);
    tapView(*alert->buttons()[0]);
    settle(0.5);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(ZAVOCustomAlertTest, TheWholeScreenBehindTheAlertIsDimmed)
{
    // A page's main button, white on pink, under the alert.
    auto button = ui::View::make<ui::View>(ui::Rect { 20, window->bounds().height() - 60, window->bounds().width() - 40, 44 });
    button->setBackgroundColor(ui::Color(1.0, 107 / 255.0, 158 / 255.0, 1.0));
    root->view()->addSubview(button);
    ZAVOCustomAlert::showCustomtitle("", "您已取消支付!", 2, "确定", std::nullopt, 0, nullptr, nullptr);
    auto alert = shownOver(*root);
    ASSERT_NE(alert, nullptr);
    settle(1);
    EXPECT_EQ(alert->frame(), root->view()->bounds()) << "the dim layer covers the page";
    // An alpha of at least 0.3 with red under 0.2 means a dark layer, so a clear or a white
    // backdrop would fail.
    EXPECT_GE(alert->backgroundColor().a, 0.3) << "the page behind is dimmed";
    EXPECT_LT(alert->backgroundColor().r, 0.2);
    alert->hideView();
    settle(1);
}

TEST_F(ZAVOCustomAlertTest, AModalScreenPresentsTheAlert)
{
    auto modal = ui::ViewController::make();
    root->presentViewController(modal, false);
    settle(1);
    // The root now presents modal, so the alert belongs on modal's view and must not appear on the
    // root's.
    ZAVOCustomAlert::showCustomtitle("t", "m", 2, "OK", std::nullopt, 0, nullptr, nullptr);
    EXPECT_NE(shownOver(*modal), nullptr);
    EXPECT_EQ(shownOver(*root), nullptr);
}

TEST_F(ZAVOCustomAlertTest, ThePlainAlertHasTheTitleAndOneOKButton)
{
    UIViewExtend::showAlertByMessage("网络不给力");
    settle(1);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "提示");
    EXPECT_EQ(alert->message(), "网络不给力");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    alert->actions()[0]->run(); // no callback of the app's
}

} // namespace
