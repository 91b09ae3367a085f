/*
 * Paints a blurred copy of the pixels already on the drawing target, then a tint over it.
 * drawRect() maps the view's bounds to target pixels, copies that block, blurs the copy and paints
 * it back in place. If the target isn't an image or a step fails, the tint is still drawn. A
 * vibrancy effect paints nothing itself, and content lives in a child view that follows the size
 * of this one.
 */
#include "platform/ui/controls/VisualEffectView.h"

#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/PixelFilters.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

VisualEffectView::VisualEffectView(VisualEffect effect, Rect frame) : View(frame), m_effect(effect)
{
    m_contentView = View::make(Rect { 0, 0, frame.width(), frame.height() });
    m_contentView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    addSubview(m_contentView);
}

Color VisualEffectView::tintForStyle(BlurEffectStyle style)
{
    switch (style) {
    case BlurEffectStyle::ExtraLight: return Color::white(0.97, 0.8);
    case BlurEffectStyle::Light: return Color::white(1.0, 0.3);
    case BlurEffectStyle::Dark: return Color::white(0.11, 0.73);
    }
    // Reached only by a value outside the enum; a clear tint leaves the blur as it is.
    return Color::clear();
}

void VisualEffectView::drawRect(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    if (m_effect.kind != VisualEffect::Kind::Blur || bounds().isEmpty())
        return;
    cairo_t* cr = canvas.cairo();
    // Inside a pushed cairo group this is the group's surface, not the one the context was created
    // for.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        // The view's bounds in the target's pixels.
        Rect b = bounds();
        double xs[2] = { b.minX(), b.maxX() }, ys[2] = { b.minY(), b.maxY() };
        // The box starts inside out so that the first corner sets all four limits. Taking four
        // corners keeps the box right when the view is rotated.
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (double x : xs)
            for (double y : ys) {
                double dx = x, dy = y;
                cairo_user_to_device(cr, &dx, &dy);
                x0 = std::min(x0, dx), y0 = std::min(y0, dy), x1 = std::max(x1, dx), y1 = std::max(y1, dy);
            }
        double ox = 0, oy = 0;
        // Device coordinates and pixel positions differ by this offset: it is added to find pixels
        // and taken off again to paint.
        cairo_surface_get_device_offset(target, &ox, &oy);
        int sw = cairo_image_surface_get_width(target), sh = cairo_image_surface_get_height(target);
        // Rounding outwards takes in partly covered pixels, and the clamp keeps the copy below
        // inside the image.
        int px0 = std::clamp(static_cast<int>(std::floor(x0 + ox)), 0, sw), py0 = std::clamp(static_cast<int>(std::floor(y0 + oy)), 0, sh);
        int px1 = std::clamp(static_cast<int>(std::ceil(x1 + ox)), 0, sw), py1 = std::clamp(static_cast<int>(std::ceil(y1 + oy)), 0, sh);
        if (px1 > px0 && py1 > py0) {
            // Cairo must finish pending drawing before the pixels are read directly.
            cairo_surface_flush(target);
            PixelFilters::Surface piece(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px1 - px0, py1 - py0));
            // The row copy counts 4 bytes to a pixel, so another target format gives up the blur
            // and leaves just the tint.
            if (cairo_surface_status(piece.get()) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
                piece.reset();
            if (piece) {
                // The target's own pixels, row by row (a mapped or
                // sub-surface would bring its device offset along).
                const unsigned char* from = cairo_image_surface_get_data(target);
                int fromStride = cairo_image_surface_get_stride(target);
                unsigned char* to = cairo_image_surface_get_data(piece.get());
                int toStride = cairo_image_surface_get_stride(piece.get());
                for (int y = py0; y < py1; ++y)
                    std::memcpy(to + (y - py0) * toStride, from + y * fromStride + px0 * 4, static_cast<size_t>(px1 - px0) * 4);
                cairo_surface_mark_dirty(piece.get());
            }
            // Pixels per point, from the ratio of areas: 60 x 40 points over 120 x 80 pixels give
            // the square root of 4, which is 2.
            double scale = std::sqrt(std::fabs(x1 - x0) * std::fabs(y1 - y0) / std::max(1e-9, b.width() * b.height()));
            // Three box passes approximate a Gaussian of the blur radius.
            int n = std::max(1, static_cast<int>(kBlurRadius * scale)) | 1;
            PixelFilters::Surface blurred = piece ? PixelFilters::boxConvolve(piece.get(), n) : nullptr;
            // The call above was the first pass; these two make three, and a failed pass ends the
            // loop with a null surface.
            for (int i = 0; blurred && i < 2; ++i)
                blurred = PixelFilters::boxConvolve(blurred.get(), n);
            if (blurred) {
                cairo_save(cr);
                // The block is already in device pixels, so the view's own transform must not
                // apply to it a second time.
                cairo_identity_matrix(cr);
                cairo_rectangle(cr, px0 - ox, py0 - oy, px1 - px0, py1 - py0);
                cairo_clip(cr);
                // The blurred pixels replace the sharp ones instead of blending with them; the
                // clip confines this to the block.
                cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
                cairo_set_source_surface(cr, blurred.get(), px0 - ox, py0 - oy);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
    }
    // Drawn with the view's transform restored, so the tint follows the bounds even when they are
    // rotated.
    canvas.fillRect(bounds(), tintForStyle(m_effect.style));
}

} // namespace ui
