/*
 * Draws an on/off control of one fixed size and flips it when a tracked touch ends on or near it.
 * A touch and setOn() change the same flag and ask for a redraw, but the touch path also sends
 * ValueChanged. drawRect() works out the whole picture from that flag, the two tints and the
 * enabled state.
 */
#include "platform/ui/controls/Switch.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Touch.h"

namespace ui {

Switch::Switch(Rect frame) : Control({ frame.origin, { kWidth, kHeight } }) {}

void Switch::setOn(bool on, bool animated)
{
    (void)animated;
    if (on == m_on)
        return;
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& c)
{
    m_onTint = c;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(const Color& c)
{
    m_thumbTint = c;
    setNeedsDisplay();
}

Size Switch::sizeThatFits(Size) const { return { kWidth, kHeight }; }

void Switch::endTracking(const Touch& touch)
{
    // A touch lifted over the switch toggles it.
    if (!bounds().insetBy(-dragSlop(), -dragSlop()).contains(touch.location(this)))
        return;
    // The flag flips before the actions are sent, so a handler that reads isOn() sees the new
    // value.
    m_on = !m_on;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::drawRect(Canvas& canvas, const Rect& rect)
{
    Rect track { rect.x(), rect.y(), kWidth, kHeight };
    double r = kHeight / 2;
    if (m_on) {
        canvas.fillRoundedRect(track, r, isEnabled() ? m_onTint : m_onTint.withAlpha(0.5));
    } else {
        canvas.fillRoundedRect(track, r, Color::whiteColor());
        canvas.strokeRoundedRect(track, r, Color::white(0.9, 1), 1.5);
    }
    double d = kHeight - 4;
    // The thumb is 31 - 4 = 27 wide with a 2-point inset: its left edge is at 2 when off and at 51
    // - 2 - 27 = 22 when on.
    double x = m_on ? track.maxX() - 2 - d : track.x() + 2;
    canvas.fillEllipse({ x, track.y() + 2.5, d, d }, Color::white(0, 0.15));
    canvas.fillEllipse({ x, track.y() + 2, d, d }, m_thumbTint);
}

} // namespace ui
