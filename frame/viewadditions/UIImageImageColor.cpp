/*
 * Draws small single-colour images meant to be stretched: a plain one-pixel picture, or a rounded
 * square whose corners stay fixed while its one-point middle stretches.
 */
#include "frame/viewadditions/UIImageImageColor.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Screen.h"

#include <cairo.h>

#include <cmath>

namespace UIImageImageColor {

std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color)
{
    return ui::Image::imageWithColor(color.r, color.g, color.b, color.a, { 1, 1 }, 1);
}

std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, double r)
{
    r = std::max(0.0, r);
    double side = 2 * r + 1;
    double scale = ui::Screen::main().scale();
    // Rounds up to whole pixels; the tiny subtraction stops floating-point noise from adding one,
    // so r = 3 at scale 2 gives 14.
    int px = static_cast<int>(std::ceil(side * scale - 1e-9));
    auto image = std::make_shared<ui::Image>(px, px, scale);
    cairo_t* cr = cairo_create(image->surface());
    cairo_scale(cr, scale, scale);
    {
        ui::Canvas canvas(cr, scale);
        canvas.fillRoundedRect({ 0, 0, side, side }, r, color);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    return image->resizableImageWithCapInsets({ r, r, r, r });
}

} // namespace UIImageImageColor
