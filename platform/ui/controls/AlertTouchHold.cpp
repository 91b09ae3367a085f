/*
 * Stamps an alert's coming and sends touches begun within the hold to its backdrop.
 */
#include "platform/ui/controls/AlertTouchHold.h"

#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {
constexpr double kClockSlack = 1e-3;
} // namespace

void AlertTouchHold::start() { m_shownAt = platform::RunLoop::main().now(); }

// With the slack, 0.4995 s is enough and 0.49 s is not.
bool AlertTouchHold::takes(double beganAt) const { return beganAt - m_shownAt >= kSeconds - kClockSlack; }

View* AlertTouchHold::hit(View* backdrop, View* hit) const
{
    if (!hit || takes(platform::RunLoop::main().now()))
        return hit;
    return backdrop;
}

} // namespace ui
