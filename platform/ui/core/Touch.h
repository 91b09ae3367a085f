#pragma once
// ui::Touch and ui::Event: one finger on the screen and the set of fingers of
// one input step, as the platform's touch and event. The window makes them
// from its input (the desktop shell's mouse, or a test) and hands them to
// gesture recognizers and then to the hit view.
//
// Differences from the platform: a touch is a value, copied into each
// delivery; its identity across phases is `identifier`.
#include "platform/ui/core/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

enum class TouchPhase {
    Began,
    Moved,
    Stationary,
    Ended,
    Cancelled,
};

struct Touch {
    int64_t identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    Point locationInWindow;
    Point previousLocationInWindow;
    int tapCount = 1;
    double timestamp = 0; // the run loop's clock, in seconds
    std::weak_ptr<View> view; // the view hit when the touch began

    // Location in `inView`'s bounds coordinates; nullptr gives the window's.
    Point location(const View* inView) const;
    Point previousLocation(const View* inView) const;
    View* hitView() const { return view.lock().get(); }
    Window* window() const;
};

struct Event {
    double timestamp = 0;
    std::vector<Touch> allTouches;
};

} // namespace ui
