// View::draw and the default View::drawRect: how a view tree becomes pixels.
// Each view paints, in its bounds coordinates: its background (a colour or a
// tiled pattern, rounded by the corner radius), then drawRect(), then its
// subviews (each placed by its centre, transform and bounds origin), then
// its border above everything. Alpha below 1 composites the whole subtree
// as one group, as a layer's opacity does; clipping to bounds follows the
// corner radius (a view without subviews may keep to the rounded corners by
// itself, see roundsItsOwnCorners()).
//
// Backgrounds are not painted where painting changes nothing: over pixels
// the canvas knows to hold the same opaque colour already (a list over a
// screen of its grey, a content view over its cell), or under a subview
// that paints every pixel of them opaquely (a window under its screen, a
// screen's grey under the list below its header). Over pixels known to
// hold the colour but for a few marks drawn since, only the marks' box is
// painted again. Only whole-pixel, upright, opaque fills are left out or
// cut, so the picture is the same pixel for pixel. A rounded background
// is filled as a rounded shape, without a clip.
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/View.h"

#include <cairo.h>

#include <cmath>
#include <optional>

namespace ui {

void View::drawRect(Canvas& canvas, const Rect& rect)
{
    (void)canvas;
    (void)rect;
    m_drawsNothingItself = true;
}

std::optional<Rect> View::drawnArea(const Rect&) const { return std::nullopt; }

bool View::paintsOver(const View& view, const Rect& area)
{
    if (view.isHidden() || view.alpha() < 1 || !view.transform().isIdentity() || view.cornerRadius() > 0)
        return false;
    const Rect frame = view.frame();
    if (!(frame.minX() <= area.minX() && frame.minY() <= area.minY() && frame.maxX() >= area.maxX()
            && frame.maxY() >= area.maxY()))
        return false;
    const Color& bg = view.backgroundColor();
    if (!bg.pattern && bg.a >= 1)
        return true;
    if (!bg.isClear() || !view.m_drawsNothingItself)
        return false;
    // A clear view that draws nothing itself: one of its subviews may.
    const Rect b = view.bounds();
    const Rect inner = area.offsetBy(b.x() - frame.x(), b.y() - frame.y());
    for (const auto& child : view.subviews()) {
        if (paintsOver(*child, inner))
            return true;
    }
    return false;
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

    // What of the background its subviews leave showing: a subview that
    // paints every pixel of a band across the whole width opaquely (a list
    // below a screen's header) hides that band, when the fill covers whole
    // pixels, so no edge shows through. Only the part within the clip is
    // painted, so only that part need be covered. None: not known, the
    // whole is painted. The part left is on whole device pixels.
    auto leftShowing = [&]() -> std::optional<Rect> {
        bool whole = false;
        if (!canvas.reach(b, &whole) || !whole)
            return std::nullopt;
        Rect shown = b.intersection(canvas.clipBounds());
        cairo_matrix_t m;
        cairo_get_matrix(canvas.cairo(), &m);
        auto onPixels = [&](double y, bool up) {
            double d = m.y0 + y * m.yy;
            d = up ? std::floor(d + 1e-9) : std::ceil(d - 1e-9);
            return (d - m.y0) / m.yy;
        };
        for (bool cut = true; cut && !shown.isEmpty();) {
            cut = false;
            for (const auto& child : subviews()) {
                const Rect f = child->frame();
                if (f.minX() > shown.minX() || f.maxX() < shown.maxX() || !f.intersects(shown))
                    continue;
                // A band of this very colour is left to this fill: painted
                // once here, the band's own fill then changes nothing.
                if (Canvas::paintSamePixels(child->backgroundColor(), backgroundColor()))
                    continue;
                const bool top = f.minY() <= shown.minY(), bottom = f.maxY() >= shown.maxY();
                if (!top && !bottom)
                    continue;
                if (!paintsOver(*child, f.intersection(shown)))
                    continue;
                if (top && bottom) {
                    shown = {};
                    break;
                }
                // What is left begins or ends on the pixel the band's edge
                // is in, so that it is painted whole under the band.
                const double y0 = top ? onPixels(f.maxY(), true) : shown.minY();
                const double y1 = top ? shown.maxY() : onPixels(f.minY(), false);
                const Rect left { shown.x(), y0, shown.width(), y1 - y0 };
                if (left.height() < shown.height()) {
                    shown = left.isEmpty() ? Rect {} : left;
                    cut = true;
                }
            }
        }
        return shown;
    };
    const Color& bg = backgroundColor();
    if (!bg.isClear()) {
        if (cornerRadius() > 0 && !bg.pattern) {
            canvas.fillRoundedRect(b, cornerRadius(), bg);
            canvas.noteDrawn(b);
        } else if (cornerRadius() > 0 || bg.pattern) {
            {
                Canvas::State state(canvas);
                if (cornerRadius() > 0)
                    canvas.clipToRoundedRect(b, cornerRadius());
                canvas.fill(b, bg);
            }
            canvas.noteDrawn(b);
        } else if (!canvas.leavesOutUnchangedFills()) {
            canvas.fillBackground(b, bg);
        } else {
            // Pixels that hold the colour already, but for a few drawn over
            // since, need only those painted.
            const auto part = canvas.partToFill(b, bg);
            Rect area = part ? *part : b;
            // Over the same colour, a fill whose edges cross pixels (a row
            // of a height in fractions of a pixel) changes only the pixels
            // its edges cross, and those drawn over since.
            if (!part && canvas.fillEdgesOverSameColour(b, bg))
                area = {};
            if (!area.isEmpty()) {
                if (auto left = leftShowing())
                    area = area.intersection(*left);
                if (!area.isEmpty())
                    canvas.fillBackground(area, bg);
            }
        }
    }

    if (clipsToBounds()) {
        if (cornerRadius() > 0) {
            if (!subviews().empty() || !roundsItsOwnCorners())
                canvas.clipToRoundedRect(b, cornerRadius());
        } else {
            canvas.clipToRect(b);
        }
    }

    // What the view draws itself the canvas knows only by the area the view
    // names, or by its clip.
    std::optional<Rect> ownArea;
    if (m_drawsNothingItself) {
        drawRect(canvas, b);
    } else {
        auto area = drawnArea(b);
        ownArea = area;
        if (clipsToBounds())
            area = area ? area->intersection(b) : b;
        if (area)
            canvas.noteDrawn(*area);
        else
            canvas.forgetPixels();
        drawRect(canvas, b);
        if (!m_drawsNothingItself && !area)
            canvas.forgetPixels();
    }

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
    if (borderWidth() > 0) {
        canvas.strokeRoundedRect(b, cornerRadius(), borderColor(), borderWidth());
        canvas.noteDrawn(b);
    }
    if (a < 1) {
        // A translucent view without subviews (a faded title) draws within
        // its bounds and the area it names: the canvas keeps what it knew
        // elsewhere.
        std::optional<Rect> groupArea;
        if (subviews().empty() && (m_drawsNothingItself || ownArea)) {
            Rect area = m_drawsNothingItself ? b : b.unionWith(*ownArea);
            groupArea = clipsToBounds() ? area.intersection(b) : area;
        }
        canvas.endTransparencyLayer(a, groupArea);
    }
}

} // namespace ui
