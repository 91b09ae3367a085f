/*
 * Reads the current device profile on every call and stores nothing itself; applicationFrame()
 * builds on bounds(), so a 480-point-high screen gives 460 points from y 20.
 */
#include "platform/ui/core/Screen.h"

#include "platform/foundation/DeviceProfile.h"

namespace ui {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const
{
    const auto& d = platform::DeviceProfile::current();
    return { 0, 0, d.screenWidth, d.screenHeight };
}

double Screen::scale() const { return platform::DeviceProfile::current().scale; }

Rect Screen::applicationFrame() const
{
    Rect b = bounds();
    return { 0, 20, b.width(), b.height() - 20 };
}

} // namespace ui
