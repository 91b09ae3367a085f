#pragma once
// Test fixture for view tests driven through a key window on the manual
// clock: a fresh 320 x 480 window per test, animations, HUD and key window
// reset around each test.
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

namespace ui {

class WindowTestFixture : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        Animator::reset();
        HUD::reset();
        Window::resetKeyWindow();
        window = View::make<Window>(Rect { 0, 0, 320, 480 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        HUD::reset();
        Animator::reset();
        window.reset();
        Window::resetKeyWindow();
        ManualClockTest::TearDown();
    }
    // Lets animations and delayed work run their course.
    void settle(double seconds = 1.0) { loop().advance(seconds); }
    // A tap on the middle of a view (laid out first, as the screen shows it).
    void tapCentre(const View& view)
    {
        window->layoutForDisplay();
        window->tap(view.convertPointTo({ view.bounds().width() / 2, view.bounds().height() / 2 }, nullptr));
    }

    std::shared_ptr<Window> window;
};

} // namespace ui
