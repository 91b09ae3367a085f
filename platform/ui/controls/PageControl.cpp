/*
 * Draws a row of dots, one for each page, with the current one in its own colour, and lets a touch
 * step one page back or forward. The setters keep the current page in range and redraw without an
 * event; only endTracking() sends ValueChanged.
 */
#include "platform/ui/controls/PageControl.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Touch.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(Rect frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // The inner max keeps the upper limit at 0 when there are no pages; -1 would lie below the
    // lower limit, which std::clamp does not allow.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_pages - 1));
    if (page == m_current)
        return;
    m_current = page;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSingle = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const Color& c)
{
    m_tint = c;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const Color& c)
{
    m_currentTint = c;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    if (pages <= 0)
        return { 0, 37 };
    // Three pages take three dots and the two gaps between them.
    return { pages * kDotSize + (pages - 1) * kDotSpacing, 37 };
}

Rect PageControl::dotRect(int page) const
{
    Rect b = bounds();
    double total = sizeForNumberOfPages(m_pages).width;
    double x0 = b.midX() - total / 2;
    return { x0 + page * (kDotSize + kDotSpacing), b.midY() - kDotSize / 2, kDotSize, kDotSize };
}

void PageControl::endTracking(const Touch& touch)
{
    Point p = touch.location(this);
    if (!bounds().contains(p) || m_pages <= 1)
        return;
    // The side of the middle decides, not the dot touched. On page 0 a touch on the left gives -1,
    // clamped back to 0, so no event is sent.
    int next = p.x >= bounds().midX() ? m_current + 1 : m_current - 1;
    next = std::clamp(next, 0, m_pages - 1);
    if (next == m_current)
        return;
    m_current = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void PageControl::drawRect(Canvas& canvas, const Rect&)
{
    if (m_pages <= 0 || (m_hidesForSingle && m_pages == 1))
        return;
    for (int i = 0; i < m_pages; ++i)
        canvas.fillEllipse(dotRect(i), i == m_current ? m_currentTint : m_tint);
}

} // namespace ui
