#pragma once
// The web fuzz programs draw a laid-out page once, at half size, so drawing
// is tried on whatever the page became.
#include "platform/ui/core/Canvas.h"
#include "platform/ui/web/WebDocument.h"

#include <cairo.h>

namespace fuzzsupport {

inline void drawAtHalfSize(ui::WebDocument& page)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 0.5, 0.5);
    {
        ui::Canvas canvas(cr, 0.5);
        page.draw(canvas, { 0, 0, 320, 480 });
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace fuzzsupport
