/*
 * Checks the base view inside a small window on a manual clock: its tap block, its error callback,
 * its theme colours and the HUD helpers used with it. The view is made with a frame and added to
 * the window, so taps reach it by way of the window. HUD and key window are shared by the whole
 * process, which is why TearDown resets them before the clock's fixture is taken down.
 */
#include "frame/base/ZAVOBaseView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace {

class ZAVOBaseViewTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        window = ui::View::make<ui::Window>(ui::Rect { 0, 0, 320, 480 });
        window->makeKeyAndVisible();
        view = ui::View::make<ZAVOBaseView>(ui::Rect { 0, 0, 100, 100 });
        window->addSubview(view);
    }
    void TearDown() override
    {
        ui::HUD::reset();
        ui::Window::resetKeyWindow();
        ManualClockTest::TearDown();
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZAVOBaseView> view;
};

// The recogniser is created only once a block is set, so a view without one leaves touches alone.
TEST_F(ZAVOBaseViewTest, NoTapBlockMeansNoRecogniser)
{
    window->tap({ 50, 50 });
    EXPECT_FALSE(view->gesture());
    EXPECT_TRUE(view->gestureRecognizers().empty());
}

TEST_F(ZAVOBaseViewTest, SettingTheBlockTwiceKeepsOneRecogniserAndTheSecondBlock)
{
    int first = 0, second = 0;
    view->setViewTapBlock([&] { ++first; });
    // Swaps the block behind the existing recogniser. A second recogniser would make one tap run
    // both blocks.
    view->setViewTapBlock([&] { ++second; });
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);
    window->tap({ 50, 50 });
    loop().advance(0.5); // past the recogniser's wait for a second tap
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // Clearing the block keeps the recogniser in place; its taps simply do nothing.
    view->setViewTapBlock(nullptr);
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);
    window->tap({ 50, 50 });
    loop().advance(0.5);
    EXPECT_EQ(second, 1);
}

TEST_F(ZAVOBaseViewTest, ErrorBlockShowsADescriptionElseDismisses)
{
    auto block = view->errorBlock();
    view.reset(); // the callback does not need the view
    // The window holds the other reference to the view, so both have to go before the callback
    // really runs without it.
    window->subviews().front()->removeFromSuperview();

    HUDZAVOAddition::showLoading();
    // No error at all and a cancelled one both come without a message, and both end the loading
    // form.
    block(std::nullopt);
    EXPECT_FALSE(ui::HUD::isVisible());

    HUDZAVOAddition::showLoading();
    block(platform::Error::cancelled());
    EXPECT_FALSE(ui::HUD::isVisible());

    block(platform::Error("ZAVOErrorDomain", 3, "网络不给力"));
    ASSERT_TRUE(ui::HUD::isVisible());
    EXPECT_EQ(ui::HUD::current()->style(), ui::HUDStyle::Error);
    EXPECT_EQ(ui::HUD::current()->status(), "网络不给力");

    // The message is read: a later failure without a description dismisses
    // a loading form, never a message in its time.
    block(platform::Error("ZAVOErrorDomain", 3, ""));
    EXPECT_EQ(ui::HUD::current()->status(), "网络不给力");
    // Waits out the message, so that the next failure without a text meets a loading form again
    // and may dismiss it.
    loop().advance(ui::HUD::displayDuration("网络不给力") + 0.5);
    HUDZAVOAddition::showLoading();
    block(platform::Error("ZAVOErrorDomain", 3, ""));
    EXPECT_FALSE(ui::HUD::isVisible());
}

TEST_F(ZAVOBaseViewTest, OnlyThePlainInitialiserSetsTheThemeColours)
{
    // The plain constructor sets both colours, while the view from SetUp, built with a frame,
    // leaves them empty.
    ZAVOBaseView plain;
    EXPECT_EQ(plain.dayColor(), ui::Color::whiteColor());
    EXPECT_EQ(plain.nightColor(), ui::Color::green());
    EXPECT_FALSE(view->dayColor().has_value());
    EXPECT_FALSE(view->nightColor().has_value());
}

TEST_F(ZAVOBaseViewTest, HudLoadingAndAnUncancellableDelayedDismissal)
{
    HUDZAVOAddition::showLoading();
    ASSERT_TRUE(ui::HUD::isVisible());
    EXPECT_EQ(ui::HUD::current()->status(), "加载中");
    EXPECT_EQ(ui::HUD::current()->style(), ui::HUDStyle::Loading);

    HUDZAVOAddition::dismissAfterDelay(0.5);
    loop().advance(0.4);
    // Another display shown meanwhile is the one dismissed.
    ui::HUD::showWithStatus("发送中", ui::HUDMaskType::Clear);
    EXPECT_TRUE(ui::HUD::isVisible());
    // 0.4 + 0.15 = 0.55 passes the 0.5 delay. The dismissal is not tied to the form that was up
    // when it was scheduled.
    loop().advance(0.15);
    EXPECT_FALSE(ui::HUD::isVisible());

    HUDZAVOAddition::showLoading();
    // Even a delay of 0 goes through the loop, so the HUD stays up until the loop next runs.
    HUDZAVOAddition::dismissAfterDelay(0);
    EXPECT_TRUE(ui::HUD::isVisible());
    loop().runUntilIdle();
    EXPECT_FALSE(ui::HUD::isVisible());
}

} // namespace
