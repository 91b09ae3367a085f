/*
 * Checks the recognisers by feeding touches through a key window and comparing one shared log.
 * SetUp puts a logging view over the whole window, and add() attaches a recogniser whose action
 * appends "tag:state", so the log shows how the view's touch phases and the gesture's states
 * interleave. The tests go from single recognisers to delegates, competing recognisers, controls
 * that claim a tap, and changes made while a gesture runs. Timed gestures depend on the manual
 * clock, which a test advances itself or through drag() and press().
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include "platform/ui/controls/Control.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using State = GestureRecognizerState;

const char* name(State s)
{
    // Recognized has the same value as Ended, so a recognised tap or swipe is logged as "ended".
    switch (s) {
    case State::Possible: return "possible";
    case State::Began: return "began";
    case State::Changed: return "changed";
    case State::Ended: return "ended";
    case State::Cancelled: return "cancelled";
    case State::Failed: return "failed";
    }
    return "?";
}

// A view that records what reaches it.
class TouchLog : public View {
public:
    TouchLog(Rect frame, std::vector<std::string>* log)
        : View(frame)
        , m_log(log)
    {
    }
    void touchesBegan(const std::vector<Touch>&) override { m_log->push_back("view:began"); }
    void touchesMoved(const std::vector<Touch>&) override { m_log->push_back("view:moved"); }
    void touchesEnded(const std::vector<Touch>&) override { m_log->push_back("view:ended"); }
    void touchesCancelled(const std::vector<Touch>&) override { m_log->push_back("view:cancelled"); }

private:
    std::vector<std::string>* m_log;
};

class GestureTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        view = View::make<TouchLog>(Rect { 0, 0, 320, 480 }, &log);
        window->addSubview(view);
    }
    // Makes a recogniser and attaches it to `on`, or to the full-window view if that is null. The
    // action reads the state at the time it is called, so one recogniser can log several states.
    template<typename R>
    std::shared_ptr<R> add(const std::string& tag, View* on = nullptr)
    {
        auto r = std::make_shared<R>([this, tag](GestureRecognizer& g) { log.push_back(tag + ":" + name(g.state())); });
        (on ? on : view.get())->addGestureRecognizer(r);
        return r;
    }
    std::vector<std::string> log;
    std::shared_ptr<TouchLog> view;
};

TEST_F(GestureTest, TapRecognisesAndCancelsTheViewsTouches)
{
    auto tap = add<TapGestureRecognizer>("tap");
    window->tap({ 100, 100 });
    // The view lets go of the touch before the action runs.
    EXPECT_EQ(log, (std::vector<std::string> { "view:began", "view:cancelled", "tap:ended" }));
    EXPECT_EQ(tap->state(), State::Possible) << "reset once the touches are gone";
}

TEST_F(GestureTest, TapThatDoesNotCancelLetsTheViewSeeTheEnd)
{
    auto tap = add<TapGestureRecognizer>("tap");
    tap->setCancelsTouchesInView(false);
    window->tap({ 100, 100 });
    // Recognisers get the lift before the hit view does, which is why the tap comes ahead of
    // view:ended.
    EXPECT_EQ(log, (std::vector<std::string> { "view:began", "tap:ended", "view:ended" }));
}

TEST_F(GestureTest, TapFailsWhenTheFingerMoves)
{
    add<TapGestureRecognizer>("tap");
    // The 30 points of travel are too much for a tap, and since nothing recognises, the view keeps
    // its touch to the end.
    window->drag({ 100, 100 }, { 100, 130 }, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tap:ended"), 0);
    EXPECT_EQ(log.back(), "view:ended");
}

TEST_F(GestureTest, DoubleTapNeedsTwoQuickTapsAndSingleTapWaitsForItToFail)
{
    auto single = add<TapGestureRecognizer>("single");
    auto dbl = add<TapGestureRecognizer>("double");
    dbl->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(dbl);

    window->tap({ 100, 100 });
    loop().advance(0.1);
    window->tap({ 102, 100 });
    EXPECT_EQ(std::count(log.begin(), log.end(), "double:ended"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "single:ended"), 0);

    log.clear();
    // The pause keeps the next tap from counting as a continuation of the pair above.
    loop().advance(1);
    window->tap({ 100, 100 });
    EXPECT_EQ(std::count(log.begin(), log.end(), "single:ended"), 0) << "waits for the double tap to fail";
    // Just past the interval the double tap gives up, and its failure releases the single tap that
    // has been pending since the lift.
    loop().advance(TapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "single:ended"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "double:ended"), 0);
}

TEST_F(GestureTest, LongPressBeginsAfterItsDurationAndEndsOnLift)
{
    auto press = add<LongPressGestureRecognizer>("press");
    window->sendTouch(TouchPhase::Began, { 100, 100 });
    // The two checks, at 0.49 s and at 0.51 s in total, bracket the default press duration.
    loop().advance(0.49);
    EXPECT_EQ(press->state(), State::Possible);
    loop().advance(0.02);
    EXPECT_EQ(press->state(), State::Began);
    // Once the press has begun, 20 points of movement give Changed; in the next test 15 points
    // before that moment make it fail.
    window->sendTouch(TouchPhase::Moved, { 120, 100 });
    window->sendTouch(TouchPhase::Ended, { 120, 100 });
    EXPECT_EQ(log, (std::vector<std::string> { "view:began", "view:cancelled", "press:began", "press:changed", "press:ended" }));
}

TEST_F(GestureTest, LongPressFailsOnEarlyLiftOrMovement)
{
    auto press = add<LongPressGestureRecognizer>("press");
    window->press({ 100, 100 }, 0.3);
    // This touch stays down well past the press duration, so only its 15 point move can have
    // stopped the press.
    window->sendTouch(TouchPhase::Began, { 100, 100 });
    window->sendTouch(TouchPhase::Moved, { 100, 115 });
    loop().advance(1);
    window->sendTouch(TouchPhase::Ended, { 100, 115 });
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& s) { return s.rfind("press:", 0) == 0; }), 0);
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity)
{
    auto pan = add<PanGestureRecognizer>("pan");
    std::vector<Point> translations;
    Point endVelocity;
    pan->addTarget([&](GestureRecognizer& g) {
        translations.push_back(pan->translationInView(view.get()));
        if (g.state() == State::Ended)
            endVelocity = pan->velocityInView(nullptr);
    });
    window->drag({ 100, 100 }, { 100, 200 }, 10, 0.1); // 1000 points per second
    EXPECT_EQ(log[0], "view:began");
    EXPECT_EQ(log[1], "view:cancelled");
    EXPECT_EQ(log[2], "pan:began") << "begins on the first move past the hysteresis";
    EXPECT_EQ(log.back(), "pan:ended");
    ASSERT_FALSE(translations.empty());
    // The total is the full 100 points from the touch down, so travel made before the pan began
    // counts too.
    EXPECT_EQ(translations.back(), (Point { 0, 100 }));
    // Each of the ten moves covers 10 points in 0.01 s.
    EXPECT_NEAR(endVelocity.y, 1000, 1);
}

TEST_F(GestureTest, PanTranslationFollowsTheViewsScale)
{
    auto scaled = View::make<View>(Rect { 0, 0, 100, 100 });
    scaled->setTransform(AffineTransform::scale(2, 2));
    view->addSubview(scaled);
    auto pan = add<PanGestureRecognizer>("pan");
    Point seen;
    pan->addTarget([&](GestureRecognizer&) { seen = pan->translationInView(scaled.get()); });
    window->drag({ 150, 150 }, { 190, 150 }, 4);
    // The finger moves 40 points in the window, which is 20 in a view drawn at twice its size.
    EXPECT_NEAR(seen.x, 20, 1e-9);
}

TEST_F(GestureTest, SwipeDirections)
{
    struct Case {
        unsigned allowed;
        Point to;
        bool recognised;
    };
    // The strokes last 0.1 s. Those accepted cover 80 or 100 points along one axis, the steep one
    // goes 100 across and 70 down, and the short one covers only 20. Directions are bits, so left
    // and right can be allowed together.
    const Case cases[] = {
        { SwipeDirectionRight, { 200, 100 }, true },
        { SwipeDirectionRight, { 0, 100 }, false },
        { SwipeDirectionLeft | SwipeDirectionRight, { 20, 100 }, true },
        { SwipeDirectionUp, { 100, 20 }, true },
        { SwipeDirectionDown, { 100, 20 }, false },
        { SwipeDirectionRight, { 200, 170 }, false }, // too steep
        { SwipeDirectionRight, { 120, 100 }, false }, // too short
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        log.clear();
        auto swipe = add<SwipeGestureRecognizer>("swipe");
        swipe->setDirection(c.allowed);
        window->drag({ 100, 100 }, c.to, 5, 0.1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "swipe:ended"), c.recognised ? 1 : 0);
        // Taken off again so that the next case logs only its own swipe.
        view->removeGestureRecognizer(swipe.get());
    }
}

TEST_F(GestureTest, SlowStrokeIsNoSwipe)
{
    add<SwipeGestureRecognizer>("swipe");
    // 150 points in 2 s is 75 points per second, against 800 or more for the accepted strokes
    // above.
    window->drag({ 100, 100 }, { 250, 100 }, 10, 2.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "swipe:ended"), 0);
}

// Answers from plain flags that a test can change between touches. The recogniser holds its
// delegate weakly, so the test has to keep the shared pointer.
struct Delegate : GestureRecognizerDelegate {
    bool begin = true;
    bool together = false;
    bool receive = true;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) override { return together; }
    bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
};

TEST_F(GestureTest, DelegateCanStopARecogniser)
{
    auto tap = add<TapGestureRecognizer>("tap");
    auto d = std::make_shared<Delegate>();
    tap->setDelegate(d);
    // Refusing to begin fails the tap when it tries to recognise; refusing to receive, further
    // down, keeps the touch from it altogether. Either way nothing cancels the view's touch, so
    // the view sees the end.
    d->begin = false;
    window->tap({ 100, 100 });
    EXPECT_EQ(log, (std::vector<std::string> { "view:began", "view:ended" }));
    log.clear();
    d->begin = true;
    d->receive = false;
    window->tap({ 100, 100 });
    EXPECT_EQ(log, (std::vector<std::string> { "view:began", "view:ended" }));
}

TEST_F(GestureTest, OnlyOneOfTwoRecognisersRunsUnlessAllowedTogether)
{
    auto inner = View::make<View>(Rect { 50, 50, 200, 200 });
    view->addSubview(inner);
    auto innerPan = add<PanGestureRecognizer>("inner", inner.get());
    auto outerPan = add<PanGestureRecognizer>("outer");
    window->drag({ 100, 100 }, { 100, 200 }, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner:began"), 1) << "the deepest view's recogniser goes first";
    EXPECT_EQ(std::count(log.begin(), log.end(), "outer:began"), 0);

    log.clear();
    auto d = std::make_shared<Delegate>();
    // Only the outer pan has a delegate, so consent from one of the two is enough for both to run.
    d->together = true;
    outerPan->setDelegate(d);
    window->drag({ 100, 100 }, { 100, 200 }, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner:began"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "outer:began"), 1);
}

TEST_F(GestureTest, ButtonTapWinsOverTapRecogniserOfItsSuperview)
{
    auto tap = add<TapGestureRecognizer>("tap");
    auto button = View::make<Control>(Rect { 10, 10, 60, 40 });
    int pressed = 0;
    button->addAction([&](Control&) { ++pressed; }, ControlEvent::TouchUpInside);
    view->addSubview(button);
    window->tap({ 20, 20 });
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tap:ended"), 0);
    button->setEnabled(false);
    window->tap({ 20, 20 });
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tap:ended"), 1) << "a disabled button lets the tap through";
}

TEST_F(GestureTest, ButtonTapWinsOverASingleTapThatWaitsForADoubleTap)
{
    auto single = add<TapGestureRecognizer>("single");
    auto dbl = add<TapGestureRecognizer>("double");
    dbl->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(dbl);
    auto button = View::make<Control>(Rect { 10, 10, 60, 40 });
    int pressed = 0;
    // A button that turns itself off while it works (a save under way).
    button->addAction([&](Control& c) { ++pressed, c.setEnabled(false); }, ControlEvent::TouchUpInside);
    view->addSubview(button);
    // On the lift the single tap asks to begin before the button handles the touch, while the
    // button is still enabled, so the window refuses it there and then. Asked only after the
    // double tap's interval, it would meet a disabled button, which lets taps through.
    window->tap({ 20, 20 });
    loop().advance(TapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "single:ended"), 0) << "the waiting tap does not fire once the touch is gone";
    window->tap({ 200, 200 });
    loop().advance(TapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "single:ended"), 1) << "and still works beside the button";
}

TEST_F(GestureTest, DisablingARunningRecogniserCancelsIt)
{
    auto pan = add<PanGestureRecognizer>("pan");
    window->sendTouch(TouchPhase::Began, { 100, 100 });
    window->sendTouch(TouchPhase::Moved, { 100, 150 });
    ASSERT_EQ(pan->state(), State::Began);
    // The touch is still down, so the state stays Cancelled until the lift arrives; the disabled
    // recogniser still tracks that lift and resets without logging an end.
    pan->setEnabled(false);
    EXPECT_EQ(log.back(), "pan:cancelled");
    window->sendTouch(TouchPhase::Ended, { 100, 160 });
    EXPECT_EQ(pan->state(), State::Possible);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pan:ended"), 0);
}

TEST_F(GestureTest, RemovingTheViewFromTheWindowMidGestureIsSafe)
{
    auto pan = add<PanGestureRecognizer>("pan");
    // The window's record of the touch holds shared pointers to its recognisers, so the pan goes
    // on receiving moves and the lift after its view has left the window.
    pan->addTarget([&](GestureRecognizer& g) {
        if (g.state() == State::Began)
            view->removeFromSuperview();
    });
    window->drag({ 100, 100 }, { 100, 200 }, 5);
    EXPECT_EQ(log.back(), "pan:ended");
    EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST_F(GestureTest, EdgePanBeginsOnlyFromTheEdge)
{
    auto edge = add<ScreenEdgePanGestureRecognizer>("edge");
    window->drag({ 100, 200 }, { 250, 200 }, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "edge:began"), 0);
    window->drag({ 5, 200 }, { 150, 200 }, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "edge:began"), 1);
    // The log is not cleared between the drags, so a count still at 1 means that this one did not
    // begin.
    window->drag({ 5, 200 }, { 5, 350 }, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "edge:began"), 1) << "vertical from the edge is no back swipe";
}

} // namespace
} // namespace ui
