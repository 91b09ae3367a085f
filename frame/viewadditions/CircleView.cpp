/*
 * Strokes the share of an open arc that the progress asks for, on a clear background, and draws
 * nothing at zero or below.
 */
#include "frame/viewadditions/CircleView.h"

#include "platform/ui/core/Canvas.h"

#include <cairo.h>
#include <cmath>

CircleView::CircleView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
}

void CircleView::drawRect(ui::Canvas& canvas, const ui::Rect&)
{
    ui::Rect b = bounds();
    double radius = b.width() / 2 - 3;
    if (radius <= 0 || m_progress <= 0)
        return;
    double start = -M_PI / 3;
    cairo_t* cr = canvas.cairo();
    ui::Canvas::State state(canvas);
    cairo_new_path(cr);
    // 11 * pi / 6 is 330 degrees, so a progress of 0.5 runs from -60 to 105 degrees.
    cairo_arc(cr, b.midX(), b.midY(), radius, start, start + m_progress * 11 * M_PI / 6);
    ui::Color red = ui::Color::red();
    cairo_set_source_rgba(cr, red.r, red.g, red.b, red.a);
    cairo_set_line_width(cr, kLineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}
