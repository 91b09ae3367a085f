/*
 * Checks Control both through a Window, with simulated taps and drags, and directly, by
 * registering and sending actions. The fixture places an 80 by 40 control at (100, 100) and gives
 * it one recording action per touch event, so the events list holds what was sent, in order. Tests
 * about the action list alone use a separate Control on the stack.
 */
#include "platform/ui/controls/Control.h"

#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

class ControlTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        window = View::make<Window>(Rect { 0, 0, 320, 480 });
        control = View::make<Control>(Rect { 100, 100, 80, 40 });
        window->addSubview(control);
        // The table's order is the registration order, so a move that leaves the control records
        // "dragOut" before "exit". TouchDownRepeat has no entry and leaves no trace in the list.
        const std::pair<ControlEvents, const char*> names[] = {
            { ControlEvent::TouchDown, "down" },
            { ControlEvent::TouchDragInside, "dragIn" },
            { ControlEvent::TouchDragOutside, "dragOut" },
            { ControlEvent::TouchDragEnter, "enter" },
            { ControlEvent::TouchDragExit, "exit" },
            { ControlEvent::TouchUpInside, "upIn" },
            { ControlEvent::TouchUpOutside, "upOut" },
            { ControlEvent::TouchCancel, "cancel" },
        };
        for (auto [event, name] : names) {
            // Each action owns a copy of its name, but holds the fixture by plain pointer, so it
            // must not run after the fixture is gone.
            std::string n = name;
            control->addAction([this, n](Control&) { events.push_back(n); }, event);
        }
    }
    bool saw(const std::string& name) const { return std::find(events.begin(), events.end(), name) != events.end(); }

    std::shared_ptr<Window> window;
    std::shared_ptr<Control> control;
    std::vector<std::string> events;
};

TEST_F(ControlTest, TapInsideSendsDownThenUpInside)
{
    window->tap({ 140, 120 });
    // The whole list is compared, which also shows that a tap sends no drag events.
    EXPECT_EQ(events, (std::vector<std::string> { "down", "upIn" }));
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTracking());
}

TEST_F(ControlTest, DragFarOutsideEndsOutside)
{
    // The control ends at y = 140 and the slop reaches 70 further, to 210, so a touch lifted at
    // 400 is well outside.
    window->drag({ 140, 120 }, { 140, 400 }, 4);
    EXPECT_TRUE(saw("exit"));
    EXPECT_TRUE(saw("dragOut"));
    EXPECT_EQ(events.back(), "upOut");
    EXPECT_FALSE(saw("upIn"));
    EXPECT_FALSE(control->isHighlighted());
}

TEST_F(ControlTest, ASmallSlipStillCountsAsInside)
{
    // The platform's slop: a touch lifted just outside the bounds still
    // counts as a touch up inside.
    window->drag({ 140, 120 }, { 140, 160 }, 2);
    // The touch ends at y = 160, only 20 below the bottom edge and within the slop of 70.
    EXPECT_EQ(events.back(), "upIn");
    EXPECT_FALSE(saw("exit"));
}

TEST_F(ControlTest, DisabledControlTakesNoTouches)
{
    control->setEnabled(false);
    window->tap({ 140, 120 });
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(has(control->state(), ControlState::Disabled));
    // The control refuses the point, so the window itself is what the hit test finds.
    EXPECT_EQ(window->hitTest({ 140, 120 }), window.get());
}

TEST_F(ControlTest, RemovingTargetsByKeyAndEvent)
{
    // No shared_ptr owns this control, so the strong reference taken while sending is empty;
    // sending works without it as long as the control stays in scope.
    Control c;
    int a = 0, b = 0, anon = 0;
    // Only the addresses serve as keys; the values are not read.
    int keyA = 1, keyB = 2;
    c.addTarget(&keyA, [&](Control&) { ++a; }, ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    c.addTarget(&keyB, [&](Control&) { ++b; }, ControlEvent::TouchUpInside);
    c.addAction([&](Control&) { ++anon; }, ControlEvent::ValueChanged);

    c.removeTarget(&keyA, ControlEvent::TouchUpInside);
    // Both events go out in one call, and each of the three remaining entries matches one of them.
    c.sendActionsForControlEvents(ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    EXPECT_EQ(a, 1); // only its ValueChanged action is left
    EXPECT_EQ(b, 1);
    EXPECT_EQ(anon, 1);

    c.removeAllActions();
    EXPECT_EQ(c.allControlEvents(), 0u);
    c.sendActionsForControlEvents(ControlEvent::AllEvents);
    // The total is still the 3 from the first send, so the last send ran nothing.
    EXPECT_EQ(a + b + anon, 3);
}

TEST_F(ControlTest, AnActionMayRemoveAndReleaseItsControl)
{
    // The window and the test both drop the control inside its own action.
    bool second = false;
    // This drops the references of the window and the fixture. The control then lives on the
    // references held by the code that is sending.
    control->addAction([this](Control& sender) {
        sender.removeFromSuperview();
        control.reset();
    }, ControlEvent::TouchUpInside);
    // Set to true only if this second action runs and can still read the control's state.
    control->addAction([&](Control& sender) { second = sender.isEnabled(); }, ControlEvent::TouchUpInside);
    window->tap({ 140, 120 });
    EXPECT_TRUE(second) << "later actions still run on a live control";
    EXPECT_EQ(control, nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(ControlTest, WeakTargetIsSkippedOnceGone)
{
    struct Target {
        int hits = 0;
        void hit() { ++hits; }
    };
    auto target = std::make_shared<Target>();
    Control c;
    c.addTarget(target, &Target::hit, ControlEvent::ValueChanged);
    c.sendActionsForControlEvents(ControlEvent::ValueChanged);
    EXPECT_EQ(target->hits, 1);
    // This was the only strong reference, so the target is destroyed. Its entry stays registered,
    // but the wrapper finds nothing to lock and does nothing.
    target.reset();
    c.sendActionsForControlEvents(ControlEvent::ValueChanged); // no crash
}

} // namespace
} // namespace ui
