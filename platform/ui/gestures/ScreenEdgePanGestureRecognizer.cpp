/*
 * Narrows a pan to drags that went down near an enabled window edge and head inward, judged when
 * the base class asks whether the pan may begin.
 */
#include "platform/ui/gestures/ScreenEdgePanGestureRecognizer.h"

#include "platform/ui/core/Window.h"

#include <cmath>

namespace ui {

bool ScreenEdgePanGestureRecognizer::canBeginWithTranslation(Point t) const
{
    Window* w = window();
    if (!w)
        return false;
    Point start = startLocation();
    Rect b = w->bounds();
    // A tie counts as vertical, so an exact diagonal such as (12, 12) cannot begin from the left
    // or right edge.
    bool horizontal = std::fabs(t.x) > std::fabs(t.y);
    if ((m_edges & RectEdgeLeft) && start.x - b.minX() <= kEdgeWidth && horizontal && t.x > 0)
        return true;
    if ((m_edges & RectEdgeRight) && b.maxX() - start.x <= kEdgeWidth && horizontal && t.x < 0)
        return true;
    if ((m_edges & RectEdgeTop) && start.y - b.minY() <= kEdgeWidth && !horizontal && t.y > 0)
        return true;
    if ((m_edges & RectEdgeBottom) && b.maxY() - start.y <= kEdgeWidth && !horizontal && t.y < 0)
        return true;
    return false;
}

} // namespace ui
