/*
 * Forwards layout to the onLayout callback at each layout pass, and at once when the bounds' size,
 * not merely their origin, changes.
 */
#include "platform/ui/core/ContainerView.h"

namespace ui {

ContainerView::ContainerView(Rect frame, std::string className)
    : View(frame)
    , m_className(std::move(className))
{
}

void ContainerView::layoutSubviews()
{
    if (onLayout)
        onLayout();
}

void ContainerView::boundsDidChange(const Rect& old)
{
    if (old.size != bounds().size && onLayout)
        onLayout();
}

} // namespace ui
