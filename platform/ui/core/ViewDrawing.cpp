// View::draw and the default View::drawRect: how a view tree becomes pixels.
// Each view paints, in its bounds coordinates: its background (a colour or a
// tiled pattern, rounded by the corner radius), then drawRect(), then its
// subviews (each placed by its centre, transform and bounds origin), then
// its border above everything. Alpha below 1 composites the whole subtree
// as one group, as a layer's opacity does; clipping to bounds follows the
// corner radius.
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/View.h"

#include <cairo.h>

namespace ui {

void View::drawRect(Canvas& canvas, const Rect& rect)
{
    (void)canvas;
    (void)rect;
}

void View::draw(Canvas& canvas)
{
    if (isHidden() || alpha() <= 0.0)
        return;
    const Rect b = bounds();
    const double a = alpha();
    if (a < 1)
        canvas.beginTransparencyLayer();
    canvas.save();

    const Color& bg = backgroundColor();
    if (!bg.isClear()) {
        if (cornerRadius() > 0 || bg.pattern) {
            Canvas::State state(canvas);
            if (cornerRadius() > 0)
                canvas.clipToRoundedRect(b, cornerRadius());
            canvas.fill(b, bg);
        } else {
            canvas.fillRect(b, bg);
        }
    }

    if (clipsToBounds()) {
        if (cornerRadius() > 0)
            canvas.clipToRoundedRect(b, cornerRadius());
        else
            canvas.clipToRect(b);
    }

    drawRect(canvas, b);

    // Subviews outside the area still drawn to are skipped.
    Rect visible = canvas.clipBounds();
    for (const auto& child : std::vector<std::shared_ptr<View>>(subviews())) {
        if (child->isHidden() || child->alpha() <= 0.0)
            continue;
        if (!child->frame().intersects(visible) && (child->clipsToBounds() || child->subviews().empty()))
            continue;
        canvas.save();
        Point c = child->center();
        Rect cb = child->bounds();
        // The parent's space is its bounds: offset by the parent's bounds
        // origin is already in the canvas; place the child's centre, apply
        // its transform about the centre, then move to its bounds origin.
        canvas.translate(c.x, c.y);
        if (!child->transform().isIdentity())
            canvas.concat(child->transform());
        canvas.translate(-cb.size.width / 2 - cb.origin.x, -cb.size.height / 2 - cb.origin.y);
        child->draw(canvas);
        canvas.restore();
    }

    canvas.restore();
    if (borderWidth() > 0)
        canvas.strokeRoundedRect(b, cornerRadius(), borderColor(), borderWidth());
    if (a < 1)
        canvas.endTransparencyLayer(a);
}

} // namespace ui
