/*
 * Drives KeyboardAvoidance through real focus changes on a manual clock and checks the content's
 * bounds origin against the keyboard's top edge. Focusing a field makes the shared keyboard
 * announce itself, the component reacts, and advancing the loop lets the animation run. Animator
 * and Keyboard hold state shared between tests, so the fixture resets them before and after each
 * one.
 */
#include "platform/ui/text/KeyboardAvoidance.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// A screen's content with one input high up and two the keyboard would
// cover, in a window of the device's size.
class KeyboardAvoidanceTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        Animator::reset();
        Keyboard::shared().reset();
        window = View::make<Window>(Rect { 0, 0, 375, 667 });
        window->makeKeyAndVisible();
        content = View::make(Rect { 0, 0, 375, 667 });
        window->addSubview(content);
        high = View::make<TextField>(Rect { 20, 100, 335, 40 });
        low = View::make<TextField>(Rect { 20, 500, 335, 40 });
        lowest = View::make<TextField>(Rect { 20, 600, 335, 40 });
        for (auto& f : { high, low, lowest })
            content->addSubview(f);
    }
    void TearDown() override
    {
        if (auto r = View::currentFirstResponder())
            r->resignFirstResponder();
        // Lets the hiding that the resign started run out before the shared state is reset.
        loop().advance(1);
        Keyboard::shared().reset();
        Animator::reset();
        window.reset();
        Window::resetKeyWindow();
        ManualClockTest::TearDown();
    }
    void focus(TextField& field)
    {
        // Focusing only starts the movement; one second on the clock carries it to its end, so
        // callers can compare final positions.
        field.becomeFirstResponder();
        loop().advance(1);
    }
    static double keyboardTop() { return Keyboard::shownFrame().origin.y; }
    // A null target converts to window coordinates. The window sits at 0, 0, so these equal screen
    // coordinates and can be compared with keyboardTop().
    double bottomOnScreen(const View& v) const { return v.convertRectTo(v.bounds(), nullptr).maxY(); }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> content;
    std::shared_ptr<TextField> high, low, lowest;
};

TEST_F(KeyboardAvoidanceTest, TheFocusedInputClearsTheKeyboardByJustEnough)
{
    struct Case {
        const char* name;
        double extra;
        int field; // 0 high, 1 low, 2 lowest
        double expected; // offset
    };
    // Each covered case is the field's bottom, plus any extra, minus the keyboard's top: the low
    // field ends at 500 + 40 = 540 and the lowest at 600 + 40 = 640, on a screen 667 high.
    const Case cases[] = {
        { "visible input: nothing moves", 0, 0, 0 },
        { "covered input", 0, 1, 540 - (667 - Keyboard::kHeight) },
        { "lowest input", 0, 2, 640 - (667 - Keyboard::kHeight) },
        { "extra offset", 12, 1, 540 + 12 - (667 - Keyboard::kHeight) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardAvoidance avoidance(content, c.extra);
        // The temporary vector is gone after this statement, but the reference stays valid because
        // the fixture's members own the fields too.
        auto& field = *std::vector { high, low, lowest }[size_t(c.field)];
        focus(field);
        EXPECT_DOUBLE_EQ(avoidance.offset(), c.expected);
        EXPECT_DOUBLE_EQ(content->bounds().origin.y, c.expected);
        EXPECT_DOUBLE_EQ(content->frame().origin.y, 0) << "the view itself stays in place";
        if (c.expected > 0) {
            // The sum must equal the keyboard's top, so moving too far fails just as moving too
            // little does.
            EXPECT_DOUBLE_EQ(bottomOnScreen(field) + c.extra, keyboardTop());
        } else {
            EXPECT_LE(bottomOnScreen(field), keyboardTop());
        }
        // Resigning while the component still lives lets it hear will-hide, and the next case then
        // starts from rest.
        field.resignFirstResponder();
        loop().advance(1);
        EXPECT_DOUBLE_EQ(content->bounds().origin.y, 0) << "will-hide puts the content back";
        EXPECT_DOUBLE_EQ(avoidance.offset(), 0);
    }
}

TEST_F(KeyboardAvoidanceTest, MovesWithTheKeyboardsAnimationAndFollowsTheFocus)
{
    KeyboardAvoidance avoidance(content);
    low->becomeFirstResponder();
    const double target = 540 - keyboardTop();
    // Half the duration must show the content strictly between its two ends, which a jump at
    // either end would fail.
    loop().advance(Keyboard::kAnimationDuration / 2);
    double midway = content->bounds().origin.y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, target) << "the content moves over the keyboard's duration";
    loop().advance(Keyboard::kAnimationDuration);
    EXPECT_DOUBLE_EQ(content->bounds().origin.y, target);

    // The focus moves to an input lower still, then to one high up: the
    // keyboard is announced again and the content follows each.
    focus(*lowest);
    EXPECT_DOUBLE_EQ(content->bounds().origin.y, 640 - keyboardTop());
    EXPECT_DOUBLE_EQ(bottomOnScreen(*lowest), keyboardTop());
    // This field ends at 140, above the keyboard, so the content returns to rest through will-show
    // with a zero target; the keyboard stays up and no will-hide is involved.
    focus(*high);
    EXPECT_DOUBLE_EQ(content->bounds().origin.y, 0);
    EXPECT_TRUE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardAvoidanceTest, AnInputOutsideTheViewAndAGoneComponentMoveNothing)
{
    // It has the same frame as the lowest field, so the keyboard would cover it, yet it hangs on
    // the window and is no descendant of the content.
    auto other = View::make<TextField>(Rect { 20, 600, 335, 40 });
    window->addSubview(other);
    {
        KeyboardAvoidance avoidance(content);
        focus(*other);
        EXPECT_DOUBLE_EQ(content->bounds().origin.y, 0) << "not this view's input";
        other->resignFirstResponder();
        loop().advance(1);
    }
    // The registrations ended with the component.
    focus(*low);
    EXPECT_DOUBLE_EQ(content->bounds().origin.y, 0);
}

} // namespace
} // namespace ui
