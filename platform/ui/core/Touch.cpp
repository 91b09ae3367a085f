/*
 * Maps the stored window points into a view's bounds space, and reaches the window through the hit
 * view, so a touch outliving that view has none.
 */
#include "platform/ui/core/Touch.h"

#include "platform/ui/core/View.h"

namespace ui {

Point Touch::location(const View* inView) const
{
    return inView ? inView->convertPointFrom(locationInWindow, nullptr) : locationInWindow;
}

Point Touch::previousLocation(const View* inView) const
{
    return inView ? inView->convertPointFrom(previousLocationInWindow, nullptr) : previousLocationInWindow;
}

Window* Touch::window() const
{
    auto v = view.lock();
    return v ? v->window() : nullptr;
}

} // namespace ui
