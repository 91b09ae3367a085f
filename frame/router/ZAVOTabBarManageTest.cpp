/*
 * Drives the main tab bar by taps on its items and by calls to its manager, and compares the bar's
 * selected position, the router's top controller and the views on screen. Expectations on the bar
 * use positions, which count the placeholder, while calls to the manager use tab numbers: the
 * message tab is number 2 at position 3. The tests where a login decides the outcome set the
 * account's state before they build the bar or tap again.
 */
#include "frame/router/ZAVOTabBarManage.h"

#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <gtest/gtest.h>

namespace {

// Adds to the router fixture the screens behind three of the tabs, the login screen, and a compose
// chooser that keeps the arguments it was made with.
class ZAVOTabBarManageTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        // ZAVOServiceViewController is not in this list, and the build test relies on that: it
        // expects a plain base screen in tab 1. Registering it here would break those checks.
        recordScreens({ "ZAVOHomeViewController", "ZAVOMainMessageViewController", "ZAVOMyProfileViewController",
            "ZAVOLoginViewController" });
        // The arguments are copied into the fixture so a test can still read them once the tap
        // that made the chooser is over.
        registry().registerView("ZAVOSendView", [this](const ZAVOScreenArguments& arguments) {
            chooserArguments = arguments;
            auto chooser = ui::View::make<ui::View>(window->bounds());
            chooser->setBackgroundColor(ui::Color(0, 0, 0, 0.5));
            chooser->setAccessibilityIdentifier("chooser");
            return chooser;
        });
    }
    ZAVOTabBarManage& manage() { return ZAVOTabBarManage::sharedInstance(); }
    // Takes a bar position, not a tab number, and does not check it: it must be a valid index into
    // the bar's items.
    ui::View& itemView(ZAVOUITabBarController& tab, size_t position) { return *tab.tabBar().items()[position]->view(); }

    // Empty until a chooser is made, so an empty value after a tap proves that none was asked for.
    std::optional<ZAVOScreenArguments> chooserArguments;
};

TEST_F(ZAVOTabBarManageTest, BuildsFourTabsAroundTheCentreButton)
{
    auto tab = showTabBar();
    EXPECT_EQ(manage().tabBarController(), tab);
    auto& controllers = tab->viewControllers();
    ASSERT_EQ(controllers.size(), 5u);
    // Null marks position 2, the placeholder. It is a plain view controller, so the cast to a
    // navigation controller below would fail for it.
    const char* titles[] = { "首页", "值得买", nullptr, "消息", "我" };
    for (size_t position = 0; position < 5; ++position) {
        if (!titles[position])
            continue;
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(controllers[position]);
        ASSERT_TRUE(nav) << position;
        EXPECT_TRUE(nav->isNavigationBarHidden());
        auto& item = nav->tabBarItem();
        EXPECT_EQ(item.title(), titles[position]);
        EXPECT_TRUE(item.image()) << titles[position];
        EXPECT_NE(item.selectedImage(), item.image()) << titles[position];
        EXPECT_EQ(item.selectedTitleColor(), ui::Color(1.0, 0.3, 0.3));
    }
    // Registered screens fill their tabs; the shop tab, not built, holds a
    // titled base screen.
    EXPECT_EQ(manage().navigationControllerOfTab(0)->topViewController(), lastMade("ZAVOHomeViewController"));
    auto shop = std::dynamic_pointer_cast<ZAVOBaseViewController>(manage().navigationControllerOfTab(1)->topViewController());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->className(), "ZAVOBaseViewController");
    EXPECT_EQ(shop->titleView()->title(), "值得买");
    // The manager did ask the registry for the shop screen by name; the request is on record with
    // nothing built.
    EXPECT_FALSE(registry().lastRequest("ZAVOServiceViewController")->built);

    EXPECT_EQ(tab->selectedIndex(), 0u);
    EXPECT_EQ(router().topViewController(), manage().navigationControllerOfTab(0));
    EXPECT_TRUE(tab->centerButton()->imageForState(ui::ControlState::Normal));
    auto& strip = manage().backView();
    // The strip ends at the bottom of a screen 667 points high: 618 + 49 = 667.
    EXPECT_EQ(strip->frame(), (ui::Rect { 0, 618, 375, 49 }));
    EXPECT_EQ(strip->superview(), lastMade("ZAVOMainMessageViewController")->view().get());
    expectScreenshot("main-tab-bar");
}

// On every tab the bar is the platform's light bar with a hairline along
// its top, whatever the screen behind it, and the raised "+" is whole.
TEST_F(ZAVOTabBarManageTest, EveryTabShowsTheLightBarWithItsHairlineAndTheWholeCentreButton)
{
    signIn();
    auto tab = showTabBar();
    // Weighted brightness in thousandths: the weights add up to 1000, so white gives 255 and black
    // 0.
    auto luminance = [](ui::Image::Pixel p) { return (p.r * 299 + p.g * 587 + p.b * 114) / 1000; };
    for (int number = 0; number < 4; ++number) {
        SCOPED_TRACE(number);
        manage().changeSelectIndex(number);
        settle();
        // At scale 2 a point is two pixels, so the coordinates below are doubled: the bar's top at
        // 618 is pixel row 1236, and the row compared with it, 1240, lies two points lower.
        auto shot = render::Renderer::renderWindow(*window, 2);
        const ui::Rect bar = tab->tabBar().convertRectTo(tab->tabBar().bounds(), nullptr);
        ASSERT_EQ(bar.minY(), 618);
        // Two columns near the screen's edges and two further in, none near the middle at 187.5,
        // where the button is drawn over the hairline.
        for (double x : { 3.0, 100.0, 280.0, 372.0 }) {
            auto line = shot->pixelAt(int(x * 2), int(bar.minY() * 2));
            auto below = shot->pixelAt(int(x * 2), int(bar.minY() * 2) + 4);
            // The hairline is measured against the bar beneath it, not against a fixed grey: over
            // a bar of 249 it must be darker than 209.
            EXPECT_LT(luminance(line), luminance(below) - 40) << "the hairline at " << x;
            EXPECT_GT(luminance(below), 235) << "a light bar at " << x;
        }
        // The button is drawn from its top edge on, over the bar's hairline.
        const ui::Rect button = tab->centerButton()->convertRectTo(tab->centerButton()->bounds(), nullptr);
        // Six points below the button's top edge, on its vertical axis. If the bar or a light
        // screen covered the button here, the pixel would be 235 or brighter.
        auto top = shot->pixelAt(int(button.midX() * 2), int((button.minY() + 6) * 2));
        EXPECT_LT(luminance(top), 235) << "the raised part of the button shows";
    }
}

TEST_F(ZAVOTabBarManageTest, AGuestCannotOpenTheMessageTab)
{
    beGuest();
    auto tab = showTabBar();
    // The refused tap must leave both states alone: the bar stays on position 0 and the router on
    // the home tab. If only one of them moved, later pushes would land behind the visible tab.
    tapView(itemView(*tab, 3));
    EXPECT_EQ(tab->selectedIndex(), 0u);
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(router().topViewController(), manage().navigationControllerOfTab(0));
    expectScreenshot("main-tab-bar-login-prompt");

    // Other tabs open for a guest, and the router follows.
    ZAVOPromptLoginView::dismiss();
    // Position 4 is tab number 3, hence the different numbers in the two checks below.
    tapView(itemView(*tab, 4));
    EXPECT_EQ(tab->selectedIndex(), 4u);
    EXPECT_EQ(router().topViewController(), manage().navigationControllerOfTab(3));
}

TEST_F(ZAVOTabBarManageTest, ASignedInUserOpensTheMessageTab)
{
    signIn();
    auto tab = showTabBar();
    // The same tap as the guest's; only the account's state differs.
    tapView(itemView(*tab, 3));
    EXPECT_EQ(tab->selectedIndex(), 3u);
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(router().topViewController(), manage().navigationControllerOfTab(2));
}

TEST_F(ZAVOTabBarManageTest, TabsAreSelectedByNumberPastThePlaceholder)
{
    auto tab = showTabBar();
    struct Case {
        size_t tab;
        size_t position;
    };
    // Below 2 number and position agree, from 2 on the position is one more. The list ends on tab
    // 0 so that the call after the loop starts from a known selection.
    for (Case c : { Case { 2, 3 }, Case { 3, 4 }, Case { 1, 1 }, Case { 0, 0 } }) {
        manage().changeSelectIndex(c.tab);
        EXPECT_EQ(tab->selectedIndex(), c.position) << c.tab;
        EXPECT_EQ(router().topViewController(), tab->viewControllers()[c.position]) << c.tab;
    }
    // Position 4 exists but tab number 4 does not. Counting the placeholder would make it position
    // 5, past the five controllers, so the call must change nothing.
    manage().changeSelectIndex(4);
    EXPECT_EQ(tab->selectedIndex(), 0u) << "no such tab";
}

TEST_F(ZAVOTabBarManageTest, TheMessageBadgeSitsOnTheMessageTab)
{
    auto tab = showTabBar();
    manage().setMessageBadgeCount("99+");
    auto& items = tab->tabBar().items();
    EXPECT_EQ(items[3]->badgeValue(), std::optional<std::string>("99+"));
    // Position 2 is where the badge would land if the message tab's number were used as a
    // position.
    for (size_t position : { 0, 1, 2, 4 })
        EXPECT_FALSE(items[position]->badgeValue()) << position;
    manage().setMessageBadgeCount(std::nullopt);
    EXPECT_FALSE(items[3]->badgeValue());
}

TEST_F(ZAVOTabBarManageTest, TheCentreButtonOpensTheComposeChooserOverTheWholeTabBar)
{
    signIn();
    auto tab = showTabBar();
    tapView(*tab->centerButton());
    ASSERT_TRUE(chooserArguments);
    EXPECT_EQ(chooserArguments->integer("boardId"), -1);
    EXPECT_EQ(chooserArguments->integer("fromType"), 0);
    // Values the button does not give are missing from the arguments, not present and empty,
    // because the router sets these keys only when it has something to put there.
    EXPECT_FALSE(chooserArguments->has("cityString"));
    EXPECT_FALSE(chooserArguments->has("dateString"));
    EXPECT_FALSE(chooserArguments->has("removeBlock"));
    auto* chooser = tab->view()->viewWithIdentifier("chooser");
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->superview(), tab->view().get()) << "covers the tab bar too";

    // A guest gets the prompt instead.
    chooser->removeFromSuperview();
    // Cleared so that arguments seen after the next tap could only come from that tap.
    chooserArguments.reset();
    beGuest();
    tapView(*tab->centerButton());
    EXPECT_FALSE(chooserArguments);
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
}

} // namespace
