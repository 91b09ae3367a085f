/*
 * Checks the navigation controller inside a real window, with screens that write their load and
 * appearance calls to one shared log. Most expectations compare that log, the stack's names and
 * which view sits in the container. Unanimated changes are checked right after the call, animated
 * ones after moving the fixture's loop forward by hand.
 */
#include "platform/ui/navigation/NavigationController.h"

#include "platform/ui/core/LoggingViewController.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/navigation/TabBarController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Log = LoggingViewController::Log;
using NavigationScreen = LoggingViewController;

// Starts every test with a single root screen on display, the bar hidden and an empty log.
class NavigationTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        root = screen("root");
        nav = std::make_shared<NavigationController>(root);
        // With the bar hidden the screens fill the container, so resting views have left and top
        // 0.
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        // Installing the controller in the window makes the root load and appear; clearing leaves
        // just what the test itself causes.
        log.clear();
    }
    std::shared_ptr<NavigationScreen> screen(const std::string& name) { return std::make_shared<NavigationScreen>(name, &log); }
    // The cast requires that the stack holds nothing but screens made by screen().
    std::vector<std::string> stack() const
    {
        std::vector<std::string> out;
        for (auto& vc : nav->viewControllers())
            out.push_back(static_cast<NavigationScreen&>(*vc).name());
        return out;
    }
    // Only the top screen's view is in the navigation controller's view.
    void expectOnlyTopShown()
    {
        // Both directions are checked: the top must be in the container and the others must not. A
        // view not yet loaded counts as absent.
        for (auto& vc : nav->viewControllers()) {
            bool inView = vc->isViewLoaded() && vc->view()->superview() == nav->view().get();
            EXPECT_EQ(inView, vc == nav->topViewController()) << static_cast<NavigationScreen&>(*vc).name();
        }
    }
    // Screens keep a pointer to this, so it is declared before root and nav and thus destroyed
    // after them.
    Log log;
    std::shared_ptr<NavigationScreen> root;
    std::shared_ptr<NavigationController> nav;
};

TEST_F(NavigationTest, RootBelongsToTheNavigationControllerAtOnce)
{
    auto other = screen("x");
    auto fresh = std::make_shared<NavigationController>(other);
    EXPECT_EQ(other->navigationController(), fresh.get());
    EXPECT_EQ(fresh->topViewController(), other);
    // Becoming a child must not load the view, since this controller is not on display.
    EXPECT_FALSE(other->isViewLoaded());
}

TEST_F(NavigationTest, PushAndPopInThePlatformsOrder)
{
    auto a = screen("a");
    nav->pushViewController(a, false);
    // Unanimated, the complete sequence has run by the time the push returns, with the load ahead
    // of the old top's first call.
    EXPECT_EQ(log, (Log { "a.load", "root.willDisappear", "a.willAppear", "root.didDisappear", "a.didAppear" }));
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a" }));
    EXPECT_EQ(a->navigationController(), nav.get());
    expectOnlyTopShown();

    log.clear();
    auto popped = nav->popViewController(false);
    EXPECT_EQ(popped, a);
    EXPECT_EQ(log, (Log { "a.willDisappear", "root.willAppear", "a.didDisappear", "root.didAppear" }));
    // The pop detaches the screen, so it no longer finds a navigation controller.
    EXPECT_EQ(a->parentViewController(), nullptr);
    EXPECT_EQ(a->navigationController(), nullptr);
    expectOnlyTopShown();
}

TEST_F(NavigationTest, AnimatedPushEndsOnTheClock)
{
    auto a = screen("a");
    nav->pushViewController(a, true);
    // Only the first half of the calls has come; the did calls wait for the animation.
    EXPECT_EQ(log.back(), "a.willAppear");
    EXPECT_TRUE(nav->isTransitioning());
    // Halfway through, at 0.175 s, the view must be strictly between its start at the right edge
    // and 0.
    loop().advance(NavigationController::kTransitionDuration / 2);
    EXPECT_GT(a->view()->left(), 0) << "slides in from the right";
    EXPECT_LT(a->view()->left(), window->width());
    // Brings the total to one and a half durations, well past the end.
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(log.back(), "a.didAppear");
    EXPECT_EQ(a->view()->left(), 0);
    EXPECT_EQ(root->view()->left(), 0) << "the covered view is put back in place";
    expectOnlyTopShown();
}

TEST_F(NavigationTest, PushDuringAnAnimatedPushFinishesTheFirst)
{
    auto a = screen("a"), b = screen("b");
    nav->pushViewController(a, true);
    // Arrives while the first slide is still running and has to settle it, not drop either screen.
    nav->pushViewController(b, true);
    loop().advance(1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a", "b" }));
    // Exactly one of each: had the first push been finished twice, or not at all, these counts
    // would differ.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.didAppear"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.didDisappear"), 1);
    EXPECT_TRUE(b->isViewVisible());
    expectOnlyTopShown();
}

TEST_F(NavigationTest, SameControllerIsNotPushedTwice)
{
    auto a = screen("a");
    nav->pushViewController(a, false);
    nav->pushViewController(a, false);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a" }));
    EXPECT_EQ(nav->popViewController(false), a);
    // The first pop already returned a, so a stack of one is left and the second finds nothing to
    // pop.
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root stays";
    EXPECT_EQ(stack(), (std::vector<std::string> { "root" }));
}

TEST_F(NavigationTest, PopToRootSkipsTheMiddleScreens)
{
    auto a = screen("a"), b = screen("b"), c = screen("c");
    nav->pushViewController(a, false);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();
    auto popped = nav->popToRootViewController(false);
    // Bottom first: a, b, c. Only c was visible, so it alone pairs with the root in the log.
    ASSERT_EQ(popped.size(), 3u);
    EXPECT_EQ(popped.front(), a);
    EXPECT_EQ(popped.back(), c);
    EXPECT_EQ(log, (Log { "c.willDisappear", "root.willAppear", "c.didDisappear", "root.didAppear" }))
        << "screens in the middle hear nothing";
    EXPECT_EQ(b->parentViewController(), nullptr);
    expectOnlyTopShown();
    // The root is already on top, so there is nothing above it to return.
    EXPECT_TRUE(nav->popToViewController(root.get(), false).empty());
    EXPECT_TRUE(nav->popToViewController(c.get(), false).empty()) << "not in the stack";
}

TEST_F(NavigationTest, PopToAScreenInTheMiddle)
{
    auto a = screen("a"), b = screen("b"), c = screen("c");
    for (auto& s : { a, b, c })
        nav->pushViewController(s, false);
    // Takes b and c off [root, a, b, c].
    auto popped = nav->popToViewController(a.get(), false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a" }));
    EXPECT_TRUE(a->isViewVisible());
}

TEST_F(NavigationTest, SetViewControllersReplacesTheStack)
{
    auto a = screen("a"), b = screen("b");
    nav->pushViewController(a, false);
    log.clear();
    // The stack goes from [root, a] to [b, a]. The root is detached and b comes in underneath,
    // unloaded, while a stays on top.
    nav->setViewControllers({ b, a }, false);
    EXPECT_EQ(stack(), (std::vector<std::string> { "b", "a" }));
    EXPECT_TRUE(log.empty()) << "the top stays: nobody appears";
    EXPECT_EQ(root->parentViewController(), nullptr);
    // Now the top really changes, so b is loaded for the first time and the usual order follows.
    nav->setViewControllers({ b }, false);
    EXPECT_EQ(log, (Log { "b.load", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear" }));
    expectOnlyTopShown();
}

TEST_F(NavigationTest, BackSwipeFromTheLeftEdgePops)
{
    auto a = screen("a");
    nav->pushViewController(a, false);
    log.clear();
    // A drag of 245 to the right, starting near the left edge.
    window->drag({ 5, 200 }, { 250, 200 }, 8, 0.3);
    // The will calls come as soon as the swipe begins; the did calls wait for the settling
    // animation, which the loop runs below.
    EXPECT_EQ(log[0], "a.willDisappear");
    EXPECT_EQ(log[1], "root.willAppear");
    loop().advance(1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root" }));
    EXPECT_EQ(log, (Log { "a.willDisappear", "root.willAppear", "a.didDisappear", "root.didAppear" }));
    expectOnlyTopShown();
}

TEST_F(NavigationTest, ShortBackSwipeIsGivenUp)
{
    auto a = screen("a");
    nav->pushViewController(a, false);
    log.clear();
    // Just 55 to the right and slower than the swipe above, so it meets neither the distance nor
    // the speed needed to pop.
    window->drag({ 5, 200 }, { 60, 200 }, 8, 0.8);
    loop().advance(1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a" }));
    EXPECT_TRUE(a->isViewVisible());
    EXPECT_FALSE(root->isViewVisible());
    // Giving up reverses the appearance calls, so the log ends with the old top appearing again.
    EXPECT_EQ(log.back(), "a.didAppear");
    expectOnlyTopShown();
    EXPECT_EQ(a->view()->left(), 0);
}

TEST_F(NavigationTest, BackSwipeDoesNothingOnTheRootOrWhenVetoed)
{
    // With one screen in the stack the recognizer refuses to begin, so not even a willDisappear is
    // logged.
    window->drag({ 5, 200 }, { 250, 200 }, 8, 0.3);
    EXPECT_TRUE(log.empty());
    auto a = screen("a");
    nav->pushViewController(a, false);
    struct Veto : GestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
    };
    auto veto = std::make_shared<Veto>();
    nav->interactivePopGestureRecognizer()->setDelegate(veto);
    window->drag({ 5, 200 }, { 250, 200 }, 8, 0.3);
    loop().advance(1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a" }));
    // Switched off before the veto is taken away, so the last drag is stopped by the enabled flag
    // alone.
    nav->interactivePopGestureRecognizer()->setEnabled(false);
    nav->interactivePopGestureRecognizer()->setDelegate({});
    window->drag({ 5, 200 }, { 250, 200 }, 8, 0.3);
    loop().advance(1);
    EXPECT_EQ(stack(), (std::vector<std::string> { "root", "a" }));
}

TEST_F(NavigationTest, NavigationBarTakesRoomWhenShown)
{
    EXPECT_EQ(root->view()->frame(), nav->view()->bounds());
    nav->setNavigationBarHidden(false);
    // The status bar's 20 plus the bar's 44. No loop step is needed, because the setter lays out
    // at once.
    EXPECT_EQ(root->view()->top(), 64);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
}

TEST_F(NavigationTest, HidesBottomBarWhenPushedHidesTheTabBar)
{
    auto tabs = std::make_shared<TabBarController>();
    auto other = std::make_shared<NavigationController>(screen("other"));
    // The controller is taken out of the window before it becomes a tab's child.
    nav->removeFromParentViewController();
    window->setRootViewController(nullptr);
    tabs->setViewControllers({ nav, other });
    window->setRootViewController(tabs);
    EXPECT_FALSE(tabs->tabBar().isHidden());
    auto detail = screen("detail");
    // Set before the push, since the push itself makes the tab bar check the stack.
    detail->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(detail, false);
    EXPECT_TRUE(tabs->tabBar().isHidden());
    // With the detail screen gone nothing in the stack asks for hiding, so the tab bar comes back.
    nav->popViewController(false);
    EXPECT_FALSE(tabs->tabBar().isHidden());
}

} // namespace
} // namespace ui
