/*
 * Checks view loading, containment, modal presentation and the status-bar style against a real
 * window. The screens of a test write their hooks to one shared log as "name.hook", so the order
 * across controllers can be compared. Most tests that read the log clear it after setup, so that
 * it holds only the step under test. Transitions without animation finish inside the call, while
 * animated ones need the loop's clock moved on.
 */
#include "platform/ui/core/ViewController.h"

#include "platform/ui/core/LoggingViewController.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/navigation/NavigationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Log = LoggingViewController::Log;

// Adds a settable status-bar style to the logging controller, so a test can tell whose style is in
// force.
class Screen : public LoggingViewController {
public:
    using LoggingViewController::LoggingViewController;
    StatusBarStyle style = StatusBarStyle::Default;
    StatusBarStyle preferredStatusBarStyle() const override { return style; }
};

class ViewControllerTest : public WindowTestFixture {
protected:
    std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, &log); }
    Log log;
};

TEST_F(ViewControllerTest, ViewLoadsOnceOnFirstUse)
{
    auto a = screen("a");
    EXPECT_FALSE(a->isViewLoaded());
    auto& v = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(&a->view(), &v);
    // One entry after several calls to view() shows that the view was loaded only once.
    EXPECT_EQ(log, (Log { "a.load" }));
    EXPECT_EQ(v->viewController(), a.get());
    EXPECT_EQ(v->size(), (Size { 375, 667 })) << "the device screen's size";
}

TEST_F(ViewControllerTest, PresentAndDismissInThePlatformsOrder)
{
    auto a = screen("a");
    window->setRootViewController(a);
    // Drops the entries a wrote while it loaded and appeared as the root.
    log.clear();
    auto b = screen("b");
    int presented = 0, dismissed = 0;
    a->presentViewController(b, false, [&] { ++presented; });
    // b loads first because presentViewController needs its view before it starts any appearance
    // change. a's viewDidDisappear comes last, after its view has left the window.
    EXPECT_EQ(log, (Log { "b.load", "a.willDisappear", "b.willAppear", "b.didAppear", "a.didDisappear" }));
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(a->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), a.get());
    EXPECT_EQ(a->view()->window(), nullptr) << "a full-screen presentation takes the covered view out";
    EXPECT_EQ(b->view()->superview(), window.get());

    log.clear();
    // b presents nothing itself, so the call dismisses b from a.
    b->dismissViewController(false, [&] { ++dismissed; });
    EXPECT_EQ(log, (Log { "b.willDisappear", "a.willAppear", "a.didAppear", "b.didDisappear" }));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(a->view()->superview(), window.get());
    // a is the window's root, so its view goes back to the bottom, at index 0.
    EXPECT_EQ(window->subviews().front(), a->view());
}

TEST_F(ViewControllerTest, AnimatedPresentationFinishesOnTheClock)
{
    auto a = screen("a");
    window->setRootViewController(a);
    log.clear();
    auto b = screen("b");
    bool done = false;
    a->presentViewController(b, true, [&] { done = true; });
    // Only the opening half of the transition has run; the "did" hooks wait for the slide to end.
    EXPECT_EQ(log, (Log { "b.load", "a.willDisappear", "b.willAppear" }));
    EXPECT_TRUE(b->isBeingPresented());
    // 0.1 of the 0.35 seconds has passed, so the view is part of the way up. The next step brings
    // the total to 0.5, past the end.
    loop().advance(0.1);
    EXPECT_GT(b->view()->top(), 0) << "slides up from the bottom";
    EXPECT_LT(b->view()->top(), window->height());
    loop().advance(0.4);
    EXPECT_TRUE(done);
    EXPECT_EQ(b->view()->top(), 0);
    EXPECT_EQ(log.back(), "a.didDisappear");

    log.clear();
    // This time the presenter makes the call, and b is still the one that leaves.
    a->dismissViewController(true);
    EXPECT_EQ(log, (Log { "b.willDisappear", "a.willAppear" }));
    loop().advance(0.5);
    EXPECT_EQ(log, (Log { "b.willDisappear", "a.willAppear", "a.didAppear", "b.didDisappear" }));
    EXPECT_EQ(b->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, ChildOfAContainerPresentsFromTheRoot)
{
    auto root = screen("root");
    auto nav = std::make_shared<NavigationController>(root);
    window->setRootViewController(nav);
    auto modal = screen("modal");
    // root sits inside nav, so the presentation is recorded on nav. The dismissal below is also
    // called on root and climbs to nav in the same way.
    root->presentViewController(modal, false);
    EXPECT_EQ(nav->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav.get());
    root->dismissViewController(false);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, PresentingTwiceOrOutsideAWindowIsRefused)
{
    auto a = screen("a");
    auto lonely = screen("lonely");
    auto b = screen("b");
    int calls = 0;
    // lonely has no loaded view and so no window. The refusal leaves b unmarked, which is why a
    // can present it further down.
    lonely->presentViewController(b, false, [&] { ++calls; });
    EXPECT_EQ(lonely->presentedViewController(), nullptr);
    window->setRootViewController(a);
    a->presentViewController(b, false, [&] { ++calls; });
    a->presentViewController(screen("c"), false, [&] { ++calls; });
    // Only the accepted presentation runs its completion; the two refused ones do not.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a->presentedViewController(), b);
}

TEST_F(ViewControllerTest, DismissingAMiddleScreenTakesEverythingAboveIt)
{
    // Animated or not, the root's screen comes back into the window though
    // only the top screen of the chain was in it.
    for (bool animated : { false, true }) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        // Each pass makes new controllers, so no modal links carry over from the pass before.
        auto a = screen("a"), b = screen("b"), c = screen("c");
        window->setRootViewController(a);
        a->presentViewController(b, false);
        b->presentViewController(c, false);
        EXPECT_EQ(b->presentedViewController(), c);
        EXPECT_EQ(a->view()->superview(), nullptr);
        log.clear();
        // The call on a targets b, with c above it. b's view is out of the window, so no slide
        // starts even in the animated pass.
        a->dismissViewController(animated);
        settle(1);
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_EQ(c->view()->superview(), nullptr);
        EXPECT_EQ(b->view()->superview(), nullptr);
        EXPECT_EQ(a->view()->superview(), window.get());
        EXPECT_TRUE(a->isViewVisible());
        EXPECT_FALSE(c->isViewVisible());
        EXPECT_FALSE(b->isViewVisible());
        // c leaves as part of b's dismissal and must hear of it exactly once.
        EXPECT_EQ(std::count(log.begin(), log.end(), "c.didDisappear"), 1);
        window->setRootViewController(nullptr);
    }
}

TEST_F(ViewControllerTest, OverFullScreenKeepsThePresenterOnScreen)
{
    auto a = screen("a"), b = screen("b");
    window->setRootViewController(a);
    // The style has to be set before presenting, because that call decides from it whether a
    // disappears.
    b->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    log.clear();
    a->presentViewController(b, false);
    // No entry from a: an over-full-screen presentation does not touch the presenter's appearance.
    EXPECT_EQ(log, (Log { "b.load", "b.willAppear", "b.didAppear" }));
    EXPECT_EQ(a->view()->superview(), window.get());
    a->dismissViewController(false);
    EXPECT_EQ(log.back(), "b.didDisappear");
    EXPECT_TRUE(a->isViewVisible());
}

TEST_F(ViewControllerTest, PresentedScreenSitsUnderOverlays)
{
    auto a = screen("a"), b = screen("b");
    window->setRootViewController(a);
    auto overlay = View::make<View>();
    window->addOverlay(overlay);
    a->presentViewController(b, false);
    // The last subview is the topmost, so the overlay stays above a screen presented after it was
    // added.
    EXPECT_EQ(window->subviews().back(), overlay);
}

TEST_F(ViewControllerTest, ReplacingTheRootTakesItsModalScreensAlong)
{
    auto a = screen("a"), b = screen("b"), c = screen("c");
    window->setRootViewController(a);
    a->presentViewController(b, false);
    log.clear();
    // b is not dismissed by name here; replacing the root has to take it out of the window and cut
    // its link to a.
    window->setRootViewController(c);
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b.didDisappear"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c.didAppear"), 1);
}

TEST_F(ViewControllerTest, StatusBarStyleComesFromTheVisibleScreen)
{
    auto root = screen("root");
    root->style = StatusBarStyle::LightContent;
    auto nav = std::make_shared<NavigationController>(root);
    window->setRootViewController(nav);
    EXPECT_EQ(ViewController::statusBarStyleInForce(), StatusBarStyle::LightContent);
    auto modal = screen("modal");
    // modal is full screen by default and becomes the top of the presented chain, so its own
    // Default replaces the LightContent that came from root through nav.
    nav->presentViewController(modal, false);
    EXPECT_EQ(ViewController::statusBarStyleInForce(), StatusBarStyle::Default);
}

TEST_F(ViewControllerTest, ChildrenFollowTheParentsAppearance)
{
    auto parent = screen("parent"), child = screen("child");
    parent->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), parent.get());
    window->setRootViewController(parent);
    // At each step the parent's hook comes before the child's. The child loads only when its own
    // turn to appear comes, and it takes part through containment alone, as its view was never
    // added to the parent's.
    EXPECT_EQ(log, (Log { "parent.load", "parent.willAppear", "child.load", "child.willAppear", "parent.didAppear", "child.didAppear" }));
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
}

} // namespace
} // namespace ui
