#pragma once
// Test fixture for view tests driven through a key window on the manual
// clock: a fresh 320 x 480 window per test, animations, HUD and key window
// reset around each test; taps and typing of testsupport/WindowTouchTest.h
// (a tap leaves the clock where it is).
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/WindowTouchTest.h"

namespace ui {

class WindowTestFixture : public testsupport::WindowTouchTest<testsupport::ManualClockTest> {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        tapSettleSeconds = 0;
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
};

} // namespace ui
