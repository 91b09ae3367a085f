/*
 * Keeps one wheel per component and turns vertical drags into row choices. Counts are fetched from
 * the data source lazily: queries, touches and drawing go through ensureLoaded(), and reloading
 * refits each wheel to its new row count. A touch moves only the offset of the wheel it began on;
 * settle() then snaps that offset to a row, stores the row and informs the delegate. Titles are
 * not stored but asked for during each draw.
 */
#include "platform/ui/controls/PickerView.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

PickerView::PickerView(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> source)
{
    m_dataSource = std::move(source);
    // The old wheels stay until the next load, so numberOfComponents() still gives the old count
    // for now, and selections that fit the new source survive.
    m_loaded = false;
    setNeedsDisplay();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate)
{
    m_delegate = std::move(delegate);
    setNeedsDisplay();
}

void PickerView::setShowsSelectionIndicator(bool shows)
{
    if (shows == m_showsSelectionIndicator)
        return;
    m_showsSelectionIndicator = shows;
    setNeedsDisplay();
}

void PickerView::ensureLoaded()
{
    if (!m_loaded)
        reloadAllComponents();
}

void PickerView::reloadAllComponents()
{
    // Set before the loop, because reloadComponent() would otherwise call back here without end.
    m_loaded = true;
    auto source = dataSource();
    int count = source ? std::max(0, source->numberOfComponentsInPickerView(*this)) : 0;
    // Resizing keeps the existing wheels with their selected rows; a new wheel starts at -1 and is
    // moved to row 0 by its reload if it has rows.
    m_wheels.resize(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c)
        reloadComponent(c);
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component)
{
    // A full load covers this component too, so nothing is left to do afterwards.
    if (!m_loaded) {
        reloadAllComponents();
        return;
    }
    if (component < 0 || component >= numberOfComponents())
        return;
    auto source = dataSource();
    auto& wheel = m_wheels[static_cast<size_t>(component)];
    wheel.rows = source ? std::max(0, source->numberOfRowsInComponent(*this, component)) : 0;
    // Row 8 of a wheel that shrinks to 4 rows becomes row 3 (offset 96); a wheel going from no
    // rows to some moves from -1 to row 0.
    wheel.selected = wheel.rows == 0 ? -1 : std::clamp(wheel.selected, 0, wheel.rows - 1);
    wheel.offset = std::max(0, wheel.selected) * kRowHeight;
    setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    // Even this const query may call the data source, when nothing has been loaded yet.
    const_cast<PickerView*>(this)->ensureLoaded();
    return component >= 0 && component < numberOfComponents() ? m_wheels[static_cast<size_t>(component)].rows : 0;
}

int PickerView::selectedRowInComponent(int component) const
{
    const_cast<PickerView*>(this)->ensureLoaded();
    return component >= 0 && component < numberOfComponents() ? m_wheels[static_cast<size_t>(component)].selected : -1;
}

void PickerView::selectRow(int row, int component, bool)
{
    ensureLoaded();
    if (component < 0 || component >= numberOfComponents())
        return;
    auto& wheel = m_wheels[static_cast<size_t>(component)];
    if (wheel.rows == 0)
        return;
    // A row out of range goes to the nearest end: 99 in a wheel of 10 rows selects row 9.
    wheel.selected = std::clamp(row, 0, wheel.rows - 1);
    wheel.offset = wheel.selected * kRowHeight;
    setNeedsDisplay();
}

Rect PickerView::rectForComponent(int component) const
{
    // At least one column is assumed, so an empty or not yet loaded picker divides by 1 and gives
    // its full width.
    int count = std::max(1, numberOfComponents());
    double w = bounds().width() / count;
    return { w * component, 0, w, bounds().height() };
}

std::string PickerView::titleForRow(int row, int component)
{
    auto d = delegate();
    return d ? d->titleForRow(*this, row, component) : std::string();
}

int PickerView::componentAt(Point p) const
{
    int count = numberOfComponents();
    if (count == 0 || bounds().width() <= 0)
        return -1;
    // With two wheels in 320 points, x = 200 gives 200 / 160 = 1.25, wheel 1. The clamp brings x =
    // 320 back to wheel 1 and a negative x to wheel 0.
    int c = static_cast<int>(p.x / (bounds().width() / count));
    return std::clamp(c, 0, count - 1);
}

void PickerView::touchesBegan(const std::vector<Touch>& touches)
{
    ensureLoaded();
    if (touches.empty())
        return;
    Point p = convertPointFrom(touches.front().locationInWindow, nullptr);
    m_dragComponent = componentAt(p);
    m_dragStartY = p.y;
    if (m_dragComponent >= 0)
        m_dragStartOffset = m_wheels[static_cast<size_t>(m_dragComponent)].offset;
}

void PickerView::touchesMoved(const std::vector<Touch>& touches)
{
    if (m_dragComponent < 0 || touches.empty())
        return;
    auto& wheel = m_wheels[static_cast<size_t>(m_dragComponent)];
    double dy = convertPointFrom(touches.front().locationInWindow, nullptr).y - m_dragStartY;
    double maxOffset = std::max(0, wheel.rows - 1) * kRowHeight;
    // Measured from where the drag began, not from the last move: dragging up 106 points from
    // offset 0 gives 106. A finger past either end must come back the same distance before the
    // wheel turns again.
    wheel.offset = std::clamp(m_dragStartOffset - dy, 0.0, maxOffset);
    setNeedsDisplay();
}

void PickerView::touchesEnded(const std::vector<Touch>& touches)
{
    // The lifting point counts as a last move before the wheel settles.
    touchesMoved(touches);
    int component = m_dragComponent;
    m_dragComponent = -1;
    if (component >= 0)
        settle(component);
}

// A cancelled drag is not undone: the wheel settles where it stands and may still report a new
// row.
void PickerView::touchesCancelled(const std::vector<Touch>&)
{
    int component = m_dragComponent;
    m_dragComponent = -1;
    if (component >= 0)
        settle(component);
}

void PickerView::settle(int component)
{
    auto& wheel = m_wheels[static_cast<size_t>(component)];
    if (wheel.rows == 0) {
        wheel.offset = 0;
        return;
    }
    // Offset 106 is 3.31 rows and settles on row 3; an offset halfway between two rows goes to the
    // later one.
    int row = std::clamp(static_cast<int>(std::lround(wheel.offset / kRowHeight)), 0, wheel.rows - 1);
    wheel.offset = row * kRowHeight;
    setNeedsDisplay();
    if (row == wheel.selected)
        return;
    // Stored before the delegate is called, so a query from didSelectRow() sees the new row. The
    // wheel reference is not used after that call, in which a reload could resize the vector.
    wheel.selected = row;
    // Holds the picker through the callback, which may drop the last other reference to it.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->didSelectRow(*this, row, component);
}

void PickerView::drawRect(Canvas& canvas, const Rect&)
{
    ensureLoaded();
    double middle = bounds().height() / 2;
    for (int c = 0; c < numberOfComponents(); ++c) {
        const auto& wheel = m_wheels[static_cast<size_t>(c)];
        Rect area = rectForComponent(c);
        Canvas::State state(canvas);
        canvas.clipToRect(area);
        // Only rows that can touch the view are drawn. With height 216 and offset 96, rows 0 to 7
        // are visited; a wheel without rows has last = -1 and skips the loop.
        int first = std::max(0, static_cast<int>(std::floor((wheel.offset - middle) / kRowHeight)));
        int last = std::min(wheel.rows - 1, static_cast<int>(std::ceil((wheel.offset + middle) / kRowHeight)));
        for (int r = first; r <= last; ++r) {
            double centre = middle + r * kRowHeight - wheel.offset;
            double distance = std::fabs(centre - middle) / middle;
            TextStyle style;
            // The selected row changes only on settling, so during a drag the larger font stays
            // with the old row.
            style.font = m_font.fontWithSize(r == wheel.selected ? 20 : 17);
            // Opacity falls from 1 in the middle to 0.25 at the top and bottom edges; one row away
            // (32 of 108 points) it is about 0.78.
            style.color = Color::white(0, std::max(0.25, 1.0 - distance * 0.75));
            style.alignment = TextAlignment::Center;
            style.numberOfLines = 1;
            style.lineBreakMode = LineBreakMode::ByTruncatingTail;
            TextLayout layout(titleForRow(r, c), style, { area.width() - 8, 0 });
            layout.draw(canvas, { area.x() + 4, centre - layout.size().height / 2 });
        }
    }
    if (m_showsSelectionIndicator) {
        Color line = Color::white(0.8);
        canvas.fillRect({ 0, middle - kRowHeight / 2, bounds().width(), 0.5 }, line);
        canvas.fillRect({ 0, middle + kRowHeight / 2, bounds().width(), 0.5 }, line);
    }
}

} // namespace ui
