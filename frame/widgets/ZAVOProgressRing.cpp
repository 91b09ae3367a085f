/*
 * Strokes an arc whose two ends are kept as fractions of a full turn; each setter stores its value
 * and asks for a redraw, and drawRect turns the fractions into angles.
 */
#include "frame/widgets/ZAVOProgressRing.h"

#include "platform/ui/core/Canvas.h"

#include <algorithm>
#include <numbers>

ZAVOProgressRing::ZAVOProgressRing(ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(ui::Color(0, 0, 0, 0));
    setUserInteractionEnabled(false);
}

void ZAVOProgressRing::setStrokeStart(double value)
{
    m_strokeStart = std::clamp(value, 0.0, 1.0);
    setNeedsDisplay();
}

void ZAVOProgressRing::setStrokeEnd(double value)
{
    m_strokeEnd = std::clamp(value, 0.0, 1.0);
    setNeedsDisplay();
}

void ZAVOProgressRing::setStrokeColor(ui::Color color)
{
    m_strokeColor = color;
    setNeedsDisplay();
}

void ZAVOProgressRing::setLineWidth(double width)
{
    m_lineWidth = width;
    setNeedsDisplay();
}

void ZAVOProgressRing::drawRect(ui::Canvas& canvas, const ui::Rect&)
{
    if (m_strokeEnd <= m_strokeStart)
        return;
    const ui::Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    // Angle zero points right, so a quarter turn back is the top. From 0 to 0.5 the arc runs from
    // -pi/2 to pi/2, the right half.
    constexpr double top = -std::numbers::pi / 2;
    constexpr double turn = 2 * std::numbers::pi;
    canvas.strokeArc({ b.x() + b.width() / 2, b.y() + b.height() / 2 }, radius, top + m_strokeStart * turn,
        top + m_strokeEnd * turn, m_strokeColor, m_lineWidth);
}
