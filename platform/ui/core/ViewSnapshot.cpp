/*
 * Draws a view tree through cairo after settling its layout; the image variant sizes a pixel
 * surface from the view's bounds and then draws through the context variant.
 */
#include "platform/ui/core/ViewSnapshot.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Screen.h"

#include <cairo.h>

#include <cmath>

namespace ui {

void drawViewTree(View& view, cairo_t* cr, double scale)
{
    view.layoutIfNeeded();
    // A context in error (a snapshot larger than cairo's surfaces) shows
    // nothing; cairo would keep every picture source set on it.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        return;
    Canvas canvas(cr, scale);
    Rect b = view.bounds();
    cairo_save(cr);
    // Bounds may start away from zero: with an origin of (0, 50), content at y = 50 lands at y =
    // 0.
    cairo_translate(cr, -b.x(), -b.y());
    view.draw(canvas);
    cairo_restore(cr);
}

std::shared_ptr<Image> snapshotView(View& view, double scale, bool opaque)
{
    if (scale <= 0)
        scale = Screen::main().scale();
    view.layoutIfNeeded();
    Size size = view.bounds().size;
    // The small subtraction absorbs rounding noise, so 60.0000000001 gives 60 pixels, not 61; an
    // empty view still gets one.
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale - 1e-6)));
    int h = std::max(1, static_cast<int>(std::ceil(size.height * scale - 1e-6)));
    auto image = std::make_shared<Image>(w, h, scale);
    cairo_t* cr = cairo_create(image->surface());
    if (opaque) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    drawViewTree(view, cr, scale);
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    return image;
}

} // namespace ui
