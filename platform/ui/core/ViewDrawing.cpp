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

namespace {

// A large background need not be painted under views drawn after it that
// paint those pixels opaquely in another colour (the cards of a feed or of
// a day's page on a screen's grey): the parts of `area` (bounds space of
// `view`) under such views, each shrunk to whole device pixels, disjoint,
// at most kMaxHoles of them. A view counts when it and every view between
// are shown, opaque (alpha 1) and upright; its background is an opaque
// solid colour (a rounded one counts without the bands of its corners);
// clips on the way cut it. Views of the fill's own colour or clear are
// looked through to their subviews.
constexpr size_t kMaxHoles = 16;
constexpr int kMaxViewsLookedAt = 400;
constexpr double kMinPixelsToCut = 256.0 * 256.0;

struct CoverSearch {
    const Color& colour;
    cairo_matrix_t m;
    std::vector<Rect> holes;
    int budget = kMaxViewsLookedAt;

    // `r` (bounds space of the view filled) shrunk to whole device pixels.
    std::optional<Rect> inward(const Rect& r) const
    {
        const double x0 = std::ceil(m.x0 + r.minX() * m.xx - 1e-9), x1 = std::floor(m.x0 + r.maxX() * m.xx + 1e-9);
        const double y0 = std::ceil(m.y0 + r.minY() * m.yy - 1e-9), y1 = std::floor(m.y0 + r.maxY() * m.yy + 1e-9);
        if (x1 <= x0 || y1 <= y0)
            return std::nullopt;
        return Rect { (x0 - m.x0) / m.xx, (y0 - m.y0) / m.yy, (x1 - x0) / m.xx, (y1 - y0) / m.yy };
    }

    void add(const Rect& r)
    {
        auto hole = inward(r);
        if (!hole || holes.size() >= kMaxHoles)
            return;
        for (const auto& h : holes)
            if (h.intersects(*hole))
                return;
        holes.push_back(*hole);
    }

    // A view whose frame is `frame` (bounds space of the view filled), seen
    // within `clip`.
    void look(const View& v, const Rect& frame, const Rect& clip)
    {
        if (--budget < 0 || v.isHidden() || v.alpha() < 1 || !v.transform().isIdentity())
            return;
        const Rect seen = frame.intersection(clip);
        if (seen.isEmpty())
            return;
        const double radius = std::min(v.cornerRadius(), std::min(frame.width(), frame.height()) / 2);
        // Within the corners' bands only the middle is sure to be painted.
        const Rect middle = radius > 0 ? Rect { frame.x(), frame.y() + radius, frame.width(), frame.height() - 2 * radius } : frame;
        const Color& bg = v.backgroundColor();
        if (!bg.pattern && bg.a >= 1 && !Canvas::paintSamePixels(bg, colour)) {
            add(middle.intersection(clip));
            return;
        }
        if (!(bg.isClear() || (!bg.pattern && Canvas::paintSamePixels(bg, colour))))
            return;
        const Rect inner = v.clipsToBounds() ? middle.intersection(clip) : clip;
        if (inner.isEmpty())
            return;
        const Rect b = v.bounds();
        for (const auto& child : v.subviews()) {
            if (holes.size() >= kMaxHoles)
                return;
            const Rect f = child->frame();
            look(*child, f.offsetBy(frame.x() - b.x(), frame.y() - b.y()), inner);
        }
    }
};

std::vector<Rect> coveredParts(const View& view, const Canvas& canvas, const Rect& area, const Color& colour)
{
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cairo(), &m);
    // Small views are not looked through: what they could leave out costs
    // less than looking. (What is left of a large one to paint again may be
    // small, and still have its holes.)
    const Rect b = view.bounds();
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || colour.pattern || colour.a < 1
        || b.width() * m.xx * b.height() * m.yy < kMinPixelsToCut)
        return {};
    CoverSearch search { colour, m, {} };
    for (const auto& child : view.subviews()) {
        if (search.holes.size() >= kMaxHoles)
            break;
        search.look(*child, child->frame(), area);
    }
    return std::move(search.holes);
}

} // namespace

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
                if (!area.isEmpty()) {
                    // Under views that paint over it in another colour the
                    // fill is left out; over what is known to hold its
                    // colour but where those views go, nothing is painted.
                    const auto holes = coveredParts(*this, canvas, area, bg);
                    if (!part || !canvas.changesNothingBut(b, bg, holes))
                        canvas.fillBackgroundAround(area, bg, holes);
                }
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
