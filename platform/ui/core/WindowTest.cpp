/*
 * Feeds taps, drags and raw touches through a key window and checks which view receives them and
 * in what order. SetUp stacks two recording views, one filling the window and a smaller one above
 * it, and both write "name:phase" strings to one log that the tests compare. The last tests swap
 * root view controllers that write their load and appear events to the same log. Time comes from
 * the fixture's manual clock, so tap counts and drag timestamps depend only on what a test
 * advances.
 */
#include "platform/ui/core/Window.h"

#include "platform/ui/core/LoggingViewController.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Records the touches it receives; passes them on when told to.
class Recorder : public View {
public:
    Recorder(Rect frame, std::string name, std::vector<std::string>* log, bool passUp = false)
        : View(frame)
        , m_name(std::move(name))
        , m_log(log)
        , m_passUp(passUp)
    {
    }
    void touchesBegan(const std::vector<Touch>& t) override { record("began", t); }
    void touchesMoved(const std::vector<Touch>& t) override { record("moved", t); }
    void touchesEnded(const std::vector<Touch>& t) override { record("ended", t); }
    void touchesCancelled(const std::vector<Touch>& t) override { record("cancelled", t); }
    Touch last;

private:
    // Keeps the first touch in `last` for tests that check location, tap count or time, so `t`
    // must not be empty. With m_passUp set, only began and ended go on to the superview; moved and
    // cancelled stop here.
    void record(const char* what, const std::vector<Touch>& t)
    {
        last = t.front();
        m_log->push_back(m_name + ":" + what);
        if (m_passUp && superview()) {
            std::string w = what;
            if (w == "began")
                superview()->touchesBegan(t);
            else if (w == "ended")
                superview()->touchesEnded(t);
        }
    }
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_passUp;
};

class WindowTest : public WindowTestFixture {
protected:
    // The base SetUp must run first because it creates the window. `front` is added last, so it
    // covers `back` from (50,50) to (150,150).
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        back = View::make<Recorder>(Rect { 0, 0, 320, 480 }, "back", &log);
        front = View::make<Recorder>(Rect { 50, 50, 100, 100 }, "front", &log);
        window->addSubview(back);
        window->addSubview(front);
    }
    std::vector<std::string> log;
    std::shared_ptr<Recorder> back;
    std::shared_ptr<Recorder> front;
};

TEST_F(WindowTest, TouchGoesToTopmostViewUnderTheFinger)
{
    window->tap({ 60, 60 });
    EXPECT_EQ(log, (std::vector<std::string> { "front:began", "front:ended" }));
    log.clear();
    window->tap({ 200, 300 });
    EXPECT_EQ(log, (std::vector<std::string> { "back:began", "back:ended" }));
}

TEST_F(WindowTest, ViewsThatCannotTakeTouchesAreSkipped)
{
    struct Case {
        const char* name;
        std::function<void(View&)> change;
    };
    const Case cases[] = {
        { "hidden", [](View& v) { v.setHidden(true); } },
        { "alpha 0", [](View& v) { v.setAlpha(0); } },
        { "alpha just below 0.01", [](View& v) { v.setAlpha(0.009); } },
        { "interaction off", [](View& v) { v.setUserInteractionEnabled(false); } },
    };
    // `v` has the same frame as `front` and lies over it, so a tap at (60,60) reaches `front` only
    // if hit testing passes over `v`.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = View::make<Recorder>(Rect { 50, 50, 100, 100 }, "v", &log);
        window->addSubview(v);
        c.change(*v);
        log.clear();
        window->tap({ 60, 60 });
        EXPECT_EQ(log, (std::vector<std::string> { "front:began", "front:ended" }));
        v->removeFromSuperview();
    }
    // Alpha 0.01 still takes touches.
    auto faint = View::make<Recorder>(Rect { 50, 50, 100, 100 }, "faint", &log);
    faint->setAlpha(0.01);
    window->addSubview(faint);
    log.clear();
    window->tap({ 60, 60 });
    EXPECT_EQ(log.front(), "faint:began");
}

TEST_F(WindowTest, ClippingParentHidesChildOutsideItsBounds)
{
    auto child = View::make<Recorder>(Rect { 80, 80, 100, 100 }, "child", &log);
    front->addSubview(child); // reaches from (130,130) to (230,230) in the window
    window->tap({ 200, 200 });
    EXPECT_EQ(log.front(), "child:began") << "an unclipped child outside its parent takes touches";
    // The point (200,200) is inside the child but outside `front`, which ends at (150,150), so
    // once `front` clips, the touch falls through to `back`. The point (140,140) lies in both
    // rectangles and still hits the child.
    front->setClipsToBounds(true);
    log.clear();
    window->tap({ 200, 200 });
    EXPECT_EQ(log.front(), "back:began");
    log.clear();
    window->tap({ 140, 140 });
    EXPECT_EQ(log.front(), "child:began") << "inside the clip the child still takes touches";
}

TEST_F(WindowTest, TouchLocationIsConvertedIntoTheViewsCoordinates)
{
    front->setBounds({ 10, 20, 100, 100 }); // scrolled content
    window->tap({ 60, 70 });
    // The tap is (10,20) from the frame's corner at (50,50); adding the bounds origin (10,20)
    // gives (20,40). Passing nullptr asks for window coordinates.
    EXPECT_EQ(front->last.location(front.get()), (Point { 20, 40 }));
    EXPECT_EQ(front->last.location(nullptr), (Point { 60, 70 }));
    EXPECT_EQ(front->last.hitView(), front.get());
}

TEST_F(WindowTest, UnhandledTouchesTravelUpTheResponderChain)
{
    // `inner` is a plain View covering (60,60) to (80,80) in the window, so it is the hit view for
    // (65,65); its default handlers pass the touch up to `front`, which logs it.
    auto inner = View::make<View>(Rect { 10, 10, 20, 20 });
    front->addSubview(inner);
    window->tap({ 65, 65 });
    EXPECT_EQ(log, (std::vector<std::string> { "front:began", "front:ended" }));
}

TEST_F(WindowTest, TapCountGrowsForQuickTapsAtOnePlace)
{
    window->tap({ 60, 60 });
    EXPECT_EQ(front->last.tapCount, 1);
    loop().advance(0.2);
    // This tap comes 0.2 s later and (2,1) away, so it continues the count. The next two break one
    // condition each: a pause of 0.5 s is too long, and (140,140) is about 111 points away
    // although only 0.1 s has passed.
    window->tap({ 62, 61 });
    EXPECT_EQ(front->last.tapCount, 2);
    loop().advance(0.5);
    window->tap({ 62, 61 });
    EXPECT_EQ(front->last.tapCount, 1) << "too late for a double tap";
    loop().advance(0.1);
    window->tap({ 140, 140 });
    EXPECT_EQ(front->last.tapCount, 1) << "too far for a double tap";
}

TEST_F(WindowTest, DragMovesTheTouchAndKeepsItsView)
{
    window->drag({ 60, 60 }, { 300, 400 }, 4, 0.2);
    // One began, four moves and one ended make six entries, so index 4 is the last move.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log.front(), "front:began");
    EXPECT_EQ(log[4], "front:moved");
    EXPECT_EQ(log.back(), "front:ended") << "the view that took the touch keeps it outside its bounds";
    EXPECT_EQ(front->last.locationInWindow, (Point { 300, 400 }));
    EXPECT_NEAR(front->last.timestamp - 1'700'000'000.0, 0.2, 1e-6) << "drag advances the manual clock";
}

TEST_F(WindowTest, TouchOutsideEveryViewGoesNowhere)
{
    // With `back` gone, only the window itself lies under (300,470), so nothing is logged.
    back->removeFromSuperview();
    window->setUserInteractionEnabled(true);
    window->tap({ 300, 470 });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(WindowTest, CancelAllTouchesCancelsInTheView)
{
    window->sendTouch(TouchPhase::Began, { 60, 60 });
    EXPECT_EQ(window->activeTouchCount(), 1u);
    window->cancelAllTouches();
    EXPECT_EQ(log, (std::vector<std::string> { "front:began", "front:cancelled" }));
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(WindowTest, LayoutRunsBeforeHitTesting)
{
    struct Laid : View {
        using View::View;
        std::shared_ptr<View> child;
        void layoutSubviews() override { child->setFrame({ 0, 0, 50, 50 }); }
    };
    auto parent = View::make<Laid>(Rect { 200, 200, 100, 100 });
    // The child starts with an empty frame and gets its size only in layoutSubviews(). The test
    // never runs the layout pass itself, so the tap finds the child only if the window lays out
    // before it looks for the hit view.
    parent->child = View::make<Recorder>(Rect {}, "laid", &log);
    parent->addSubview(parent->child);
    window->addSubview(parent);
    window->tap({ 210, 210 });
    EXPECT_EQ(log.front(), "laid:began");
}

TEST_F(WindowTest, OverlaysStayAboveContentAddedLater)
{
    auto overlay = View::make<View>(Rect { 0, 0, 10, 10 });
    window->addOverlay(overlay);
    auto content = View::make<View>(Rect { 0, 0, 10, 10 });
    window->addContentView(content);
    // Subviews are ordered from bottom to top, so the overlay must stay last and the content must
    // sit directly beneath it.
    EXPECT_EQ(window->subviews().back(), overlay);
    auto it = std::find(window->subviews().begin(), window->subviews().end(), content);
    EXPECT_EQ(it + 1, window->subviews().end() - 1);
}

// ---- root view controller ----

TEST_F(WindowTest, RootControllerAppearsAndIsReplaced)
{
    auto a = std::make_shared<LoggingViewController>("a", &log);
    auto b = std::make_shared<LoggingViewController>("b", &log);
    window->setRootViewController(a);
    EXPECT_EQ(log, (std::vector<std::string> { "a.load", "a.willAppear", "a.didAppear" }));
    EXPECT_EQ(a->view()->superview(), window.get());
    EXPECT_EQ(a->view()->frame(), window->bounds());
    log.clear();
    window->setRootViewController(b);
    // The old root finishes disappearing before the new root's view is even loaded.
    EXPECT_EQ(log, (std::vector<std::string> { "a.willDisappear", "a.didDisappear", "b.load", "b.willAppear", "b.didAppear" }));
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(window->subviews().front(), b->view()) << "the root lies under everything else";
}

TEST_F(WindowTest, RootOfAHiddenWindowAppearsWhenItBecomesVisible)
{
    // This window has not been shown when the root is set, so the controller's view loads but the
    // appear calls wait for makeKeyAndVisible(), which also takes the key role from the fixture's
    // window.
    auto other = View::make<Window>(Rect { 0, 0, 320, 480 });
    auto a = std::make_shared<LoggingViewController>("a", &log);
    other->setRootViewController(a);
    EXPECT_EQ(log, (std::vector<std::string> { "a.load" }));
    other->makeKeyAndVisible();
    EXPECT_EQ(log, (std::vector<std::string> { "a.load", "a.willAppear", "a.didAppear" }));
    EXPECT_TRUE(other->isKeyWindow());
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), other);
}

} // namespace
} // namespace ui
