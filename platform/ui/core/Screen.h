#pragma once
// ui::Screen: the device's screen, as the platform's main screen: bounds in
// points and the scale (pixels per point), both from the device profile.
#include "platform/ui/core/Geometry.h"

namespace ui {

class Screen {
public:
    static Screen& main();
    Rect bounds() const;
    double scale() const;
    // The bounds less the 20-point status bar.
    Rect applicationFrame() const;

private:
    Screen() = default;
};

} // namespace ui
