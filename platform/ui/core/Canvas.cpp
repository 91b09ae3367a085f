/*
 * Draws shapes, images and layers through a cairo context and keeps track of which pixels are
 * known to hold one opaque colour, so that repeated background fills can be left out or cut down.
 * That knowledge is one pixel box, its colour and a list of boxes drawn over since. Background
 * fills enter themselves in it, but the plain drawing calls do not: whoever draws over a
 * background has to report it with noteDrawn(), or later answers rest on stale knowledge. Areas
 * are turned into device pixels with the current matrix, and doubtful cases count as unknown,
 * which costs a repaint.
 */
#include "platform/ui/core/Canvas.h"

#include "platform/ui/images/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

// A scale of zero or less is taken as 1. No reference to `cr` is taken here, so the caller has to
// keep it alive as long as the canvas.
Canvas::Canvas(cairo_t* cr, double scale) : m_cr(cr), m_scale(scale > 0 ? scale : 1) {}
Canvas::~Canvas() = default;

// Cairo's state stack knows nothing of m_shapedClip, so the flag is stacked beside it. Saves and
// restores must pair up, or the flag and the real clip drift apart.
void Canvas::save()
{
    cairo_save(m_cr);
    m_savedShapedClip.push_back(m_shapedClip);
}

void Canvas::restore()
{
    cairo_restore(m_cr);
    if (!m_savedShapedClip.empty()) {
        m_shapedClip = m_savedShapedClip.back();
        m_savedShapedClip.pop_back();
    }
}
void Canvas::translate(double dx, double dy) { cairo_translate(m_cr, dx, dy); }
void Canvas::scaleBy(double sx, double sy) { cairo_scale(m_cr, sx, sy); }

void Canvas::concat(const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(m_cr, &m);
}

void Canvas::clipToRect(const Rect& r)
{
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    cairo_clip(m_cr);
}

void Canvas::clipToRoundedRect(const Rect& r, double radius)
{
    // While this is set, reach() does not take the clip's extents for its shape, as that box would
    // include the corners cut off. A radius of 0 gives a plain rectangle and leaves the flag as it
    // was.
    if (radius > 0)
        m_shapedClip = true;
    roundedRectPath(r, radius);
    cairo_clip(m_cr);
}

Rect Canvas::clipBounds() const
{
    double x0, y0, x1, y1;
    cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
    return { x0, y0, x1 - x0, y1 - y0 };
}

void Canvas::roundedRectPath(const Rect& r, double radius)
{
    // Half the shorter side is the largest radius that fits: a 40 by 20 rectangle asked for 50
    // gets 10 and becomes a pill.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Starts without a current point, so no line runs in from earlier drawing. The arcs go
    // clockwise from the top right corner, and cairo joins each to the next with a straight side.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(m_cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(m_cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(m_cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(m_cr);
}

void Canvas::setColor(const Color& c) { cairo_set_source_rgba(m_cr, c.r, c.g, c.b, c.a); }

void Canvas::fillRect(const Rect& r, const Color& c)
{
    if (c.isClear())
        return;
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    setColor(c);
    cairo_fill(m_cr);
}

void Canvas::fillRoundedRect(const Rect& r, double radius, const Color& c)
{
    if (c.isClear())
        return;
    roundedRectPath(r, radius);
    setColor(c);
    cairo_fill(m_cr);
}

void Canvas::fillEllipse(const Rect& r, const Color& c)
{
    // An empty rectangle would scale by zero below, and cairo keeps the error of a singular matrix
    // for the rest of the context's life.
    if (r.isEmpty() || c.isClear())
        return;
    // A fresh path: a point left by earlier drawing (text leaves one) would
    // otherwise join the arc with a line.
    cairo_new_path(m_cr);
    cairo_save(m_cr);
    cairo_translate(m_cr, r.midX(), r.midY());
    cairo_scale(m_cr, r.width() / 2, r.height() / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of cairo's saved state, so the ellipse outlives this and only the
    // scaled matrix goes.
    cairo_restore(m_cr);
    setColor(c);
    cairo_fill(m_cr);
}

void Canvas::strokeRect(const Rect& r, const Color& c, double width) { strokeRoundedRect(r, 0, c, width); }

void Canvas::strokeRoundedRect(const Rect& r, double radius, const Color& c, double width)
{
    if (width <= 0 || c.isClear())
        return;
    // A stroke is centred on its path, so the path moves in by half the width to stay inside `r`.
    // Width 2 and radius 8 give an inset of 1 and a path radius of 7; the outer edge still turns
    // with radius 8.
    Rect inner = r.insetBy(width / 2, width / 2);
    roundedRectPath(inner, std::max(0.0, radius - width / 2));
    setColor(c);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

void Canvas::strokeEllipse(const Rect& r, const Color& c, double width)
{
    if (r.isEmpty() || width <= 0 || c.isClear())
        return;
    Rect inner = r.insetBy(width / 2, width / 2);
    cairo_new_path(m_cr); // as for the filled ellipse
    cairo_save(m_cr);
    cairo_translate(m_cr, inner.midX(), inner.midY());
    cairo_scale(m_cr, inner.width() / 2, inner.height() / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    // Back to the plain matrix before stroking: under the scaled one the pen would be stretched
    // too, and the line would vary in thickness round the ellipse.
    cairo_restore(m_cr);
    setColor(c);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

void Canvas::drawLine(Point a, Point b, const Color& c, double width)
{
    cairo_move_to(m_cr, a.x, a.y);
    cairo_line_to(m_cr, b.x, b.y);
    setColor(c);
    cairo_set_line_width(m_cr, width);
    cairo_stroke(m_cr);
}

void Canvas::fillPath(const std::vector<Point>& polygon, const Color& c)
{
    // Fewer than three points enclose no area.
    if (polygon.size() < 3)
        return;
    cairo_move_to(m_cr, polygon[0].x, polygon[0].y);
    for (size_t i = 1; i < polygon.size(); ++i)
        cairo_line_to(m_cr, polygon[i].x, polygon[i].y);
    cairo_close_path(m_cr);
    setColor(c);
    cairo_fill(m_cr);
}

void Canvas::strokeArc(Point centre, double radius, double a0, double a1, const Color& c, double width)
{
    // Without this, a point left in the path would be joined to the arc by a line. Cairo raises a1
    // by full turns until it is not below a0, so the arc runs towards growing angles.
    cairo_new_sub_path(m_cr);
    cairo_arc(m_cr, centre.x, centre.y, radius, a0, a1);
    setColor(c);
    cairo_set_line_width(m_cr, width);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(m_cr);
    // The cap is lasting context state, so it is put back for later strokes.
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
}

// Places an image of size `s` in `r`. For 100 by 50 in a 200 by 200 square at the origin, fit
// takes the smaller factor 2 and gives 200 by 100 at y 50; fill takes 4 and gives 400 by 200 at x
// -100. The result may reach outside `r`, and nothing here clips it. A size without area gives `r`
// itself, which avoids dividing by zero.
Rect Canvas::imageRect(Size s, const Rect& r, ContentMode mode)
{
    if (s.width <= 0 || s.height <= 0)
        return r;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return r;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = r.width() / s.width, sy = r.height() / s.height;
        double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = s.width * k, h = s.height * k;
        return { r.midX() - w / 2, r.midY() - h / 2, w, h };
    }
    default:
        break;
    }
    // Modes that do not scale start centred on both axes, and the switch moves just the axes the
    // mode names: Top keeps the centred x.
    double x = r.midX() - s.width / 2, y = r.midY() - s.height / 2;
    switch (mode) {
    case ContentMode::Top: y = r.minY(); break;
    case ContentMode::Bottom: y = r.maxY() - s.height; break;
    case ContentMode::Left: x = r.minX(); break;
    case ContentMode::Right: x = r.maxX() - s.width; break;
    case ContentMode::TopLeft: x = r.minX(), y = r.minY(); break;
    case ContentMode::TopRight: x = r.maxX() - s.width, y = r.minY(); break;
    case ContentMode::BottomLeft: x = r.minX(), y = r.maxY() - s.height; break;
    case ContentMode::BottomRight: x = r.maxX() - s.width, y = r.maxY() - s.height; break;
    default: break;
    }
    return { x, y, s.width, s.height };
}

// The factors are drawn size over image size. The smaller one decides, so an image shrunk in one
// direction and stretched in the other, say 0.5 and 2, still gets the better filter.
cairo_filter_t Canvas::resamplingFilter(double kx, double ky)
{
    // Good filtering when shrinking; plain bilinear otherwise.
    return std::min(kx, ky) < 0.75 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR;
}

namespace {
// Draws the pixel rectangle `src` of `image` into `dst` (points).
void drawSlice(cairo_t* cr, const Image& image, double sx, double sy, double sw, double sh, const Rect& dst, double alpha)
{
    // Caps that take up the whole image leave a middle slice without size, which would divide by
    // zero below.
    if (sw <= 0 || sh <= 0 || dst.isEmpty())
        return;
    cairo_save(cr);
    cairo_rectangle(cr, dst.x(), dst.y(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_translate(cr, dst.x(), dst.y());
    cairo_scale(cr, dst.width() / sw, dst.height() / sh);
    // Shifts the surface so that source pixel (sx, sy) lands on the corner of `dst`.
    cairo_set_source_surface(cr, image.paintingSurface(), -sx, -sy);
    cairo_pattern_t* p = cairo_get_source(cr);
    // Samples past the image's border repeat its last pixels; otherwise the filter would mix in
    // transparent ones and fade the outer edge.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(p, Canvas::resamplingFilter(dst.width() / sw, dst.height() / sh));
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}
} // namespace

void Canvas::drawImage(const Image& image, const Rect& r, double alpha)
{
    if (!image.surface() || r.isEmpty() || alpha <= 0)
        return;
    double pw = image.pixelWidth(), ph = image.pixelHeight();
    const EdgeInsets& caps = image.capInsets();
    if (caps == EdgeInsets {}) {
        drawSlice(m_cr, image, 0, 0, pw, ph, r, alpha);
        return;
    }
    // Nine slices: corners keep their size, edges and centre stretch.
    double s = image.scale();
    // Cap insets are in points, source cuts in pixels, target cuts in points: at scale 2 a cap of
    // 10 takes 20 pixels and draws them 10 points wide.
    double xs[4] = { 0, caps.left * s, pw - caps.right * s, pw };
    double ys[4] = { 0, caps.top * s, ph - caps.bottom * s, ph };
    double dx[4] = { r.minX(), r.minX() + caps.left, r.maxX() - caps.right, r.maxX() };
    double dy[4] = { r.minY(), r.minY() + caps.top, r.maxY() - caps.bottom, r.maxY() };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            drawSlice(m_cr, image, xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j],
                { dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j] }, alpha);
}

void Canvas::drawImage(const Image& image, const Rect& r, ContentMode mode, double alpha)
{
    drawImage(image, imageRect(image.size(), r, mode), alpha);
}

void Canvas::drawPattern(const Image& image, const Rect& r, double alpha)
{
    if (!image.surface() || r.isEmpty())
        return;
    cairo_save(m_cr);
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    cairo_clip(m_cr);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(image.paintingSurface());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // Pattern space is pixels; one point is `scale` pixels.
    cairo_matrix_init_scale(&m, image.scale(), image.scale());
    // Takes effect before the scale, so the tiles start at the corner of `r`: at scale 2, a place
    // 3 points right of that corner reads pixel 6.
    cairo_matrix_translate(&m, -r.x(), -r.y());
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(m_cr, p);
    cairo_paint_with_alpha(m_cr, alpha);
    cairo_pattern_destroy(p);
    cairo_restore(m_cr);
}

void Canvas::fill(const Rect& r, const Color& c)
{
    if (c.pattern)
        drawPattern(*c.pattern, r, c.a);
    else
        fillRect(r, c);
}

void Canvas::beginTransparencyLayer()
{
    // A group is a surface of its own, clear to begin with.
    m_outsideGroups.push_back({ m_known, m_knownColor, std::move(m_drawn) });
    // Has to follow the push above, as it clears the fields that were just stacked.
    forgetPixels();
    cairo_push_group(m_cr);
}

// With `drawnArea`, the knowledge from before the layer comes back and that area counts as drawn
// over. Without it nothing is known afterwards, since the layer may have painted anywhere.
void Canvas::endTransparencyLayer(double alpha, const std::optional<Rect>& drawnArea)
{
    cairo_pop_group_to_source(m_cr);
    cairo_paint_with_alpha(m_cr, alpha);
    forgetPixels();
    if (m_outsideGroups.empty())
        return;
    Knowledge outside = std::move(m_outsideGroups.back());
    m_outsideGroups.pop_back();
    if (!drawnArea)
        return;
    m_known = outside.known;
    m_knownColor = outside.color;
    m_drawn = std::move(outside.drawn);
    noteDrawn(*drawnArea);
}

// Past this many areas drawn over, a new one joins the one it grows least
// (their bounding box): the areas stay few enough to compare, and a row of
// many small marks becomes one area rather than making the canvas forget.
constexpr size_t kMaxDrawnAreas = 32;

// Gives the device pixels that `r` touches, rounded outward; `aligned` tells whether all edges
// fall on whole pixels. At scale 2, x from 10.25 to 20 becomes 20.5 to 40, so the box runs from 20
// to 40 and is not aligned. A rotated, skewed or flipped matrix or an empty rectangle gives no box
// and leaves `aligned` untouched.
std::optional<Canvas::PixelBox> Canvas::pixelBox(const Rect& r, bool* aligned) const
{
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || r.isEmpty())
        return std::nullopt;
    const double x0 = m.x0 + r.minX() * m.xx, x1 = m.x0 + r.maxX() * m.xx;
    const double y0 = m.y0 + r.minY() * m.yy, y1 = m.y0 + r.maxY() * m.yy;
    // The bound keeps the casts to int in range and box areas well within 64 bits.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)
        || std::max({ std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1) }) > 1e6)
        return std::nullopt;
    PixelBox box { int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)) };
    if (aligned)
        *aligned = box.x0 == x0 && box.y0 == y0 && box.x1 == x1 && box.y1 == y1;
    return box;
}

namespace {

// Two opaque colours paint the same pixels when every channel comes to the
// same byte, as cairo takes a channel to 16 bits and the surface keeps the
// high byte of that (with either rounding of the first step).
bool samePixels(const Color& a, const Color& b)
{
    if (a == b)
        return true;
    // What a translucent colour leaves depends on the pixels beneath, and a pattern's on the
    // position, so neither can be compared by value.
    if (a.pattern || b.pattern || a.a < 1 || b.a < 1)
        return false;
    auto same = [](double x, double y) {
        if (!(x >= 0 && x <= 1 && y >= 0 && y <= 1))
            return false;
        auto rounded = [](double d) { return unsigned(d * 65535.0 + 0.5) >> 8; };
        auto cut = [](double d) { return unsigned(d * 65535.0) >> 8; };
        // Both roundings must agree for both values. A channel of 0.5 comes to 128 rounded and 127
        // cut, so colours with such a channel match only when they are equal outright.
        return rounded(x) == rounded(y) && cut(x) == cut(y) && rounded(x) == cut(x);
    };
    return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b);
}

} // namespace

bool Canvas::paintSamePixels(const Color& a, const Color& b) { return samePixels(a, b); }

// No answer from partToFill() means the fill may matter, so only an answer that is present and
// empty counts.
bool Canvas::fillChangesNothing(const Rect& r, const Color& c) const
{
    auto part = partToFill(r, c);
    return part && part->isEmpty();
}

// Has three results: nullopt when the whole fill has to be painted, an empty rectangle when it
// would change no pixel, and otherwise the part still to paint, in user space. Only a fill of
// whole pixels inside the known box gets an answer.
std::optional<Rect> Canvas::partToFill(const Rect& r, const Color& c) const
{
    if (!m_known || c.pattern || c.a < 1 || !samePixels(c, m_knownColor))
        return std::nullopt;
    bool whole = false;
    auto box = reach(r, &whole);
    if (!box || !whole || !m_known->contains(*box))
        return std::nullopt;
    // The pixels that may differ are those drawn over since: the box of
    // what of them lies in the fill.
    std::optional<PixelBox> changed;
    for (const auto& drawn : m_drawn) {
        if (!drawn.intersects(*box))
            continue;
        const PixelBox in { std::max(drawn.x0, box->x0), std::max(drawn.y0, box->y0), std::min(drawn.x1, box->x1),
            std::min(drawn.y1, box->y1) };
        // Grows one box round the pieces: 10,10 to 20,20 and 30,5 to 40,15 give 10,5 to 40,20. It
        // may take in pixels that already hold the colour, which costs only paint.
        changed = changed ? PixelBox { std::min(changed->x0, in.x0), std::min(changed->y0, in.y0), std::max(changed->x1, in.x1),
                                std::max(changed->y1, in.y1) }
                          : in;
    }
    if (!changed)
        return Rect {};
    // Back to user space; the matrix keeps rectangles upright (reach).
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    const double x0 = (changed->x0 - m.x0) / m.xx, x1 = (changed->x1 - m.x0) / m.xx;
    const double y0 = (changed->y0 - m.y0) / m.yy, y1 = (changed->y1 - m.y0) / m.yy;
    return Rect { x0, y0, x1 - x0, y1 - y0 };
}

// Gives the pixels a fill of `r` can touch under the present clip, and through `whole` whether it
// covers each of them fully. A box with `whole` false is an upper bound: good for marking pixels
// as drawn over, not for calling them filled.
std::optional<Canvas::PixelBox> Canvas::reach(const Rect& r, bool* whole) const
{
    bool aligned = false;
    auto box = pixelBox(r, &aligned);
    if (!box)
        return std::nullopt;
    // Within the clip; a clip other than one upright rectangle (rounded
    // corners, several rectangles) leaves the shape unknown.
    PixelBox painted = *box;
    bool exact = aligned;
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(m_cr);
    const bool unclipped = clips->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE && !m_shapedClip;
    if ((clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1) || unclipped) {
        Rect area;
        if (unclipped) {
            double x0, y0, x1, y1;
            cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
            area = { x0, y0, x1 - x0, y1 - y0 };
        } else {
            const auto& cr = clips->rectangles[0];
            area = { cr.x, cr.y, cr.width, cr.height };
        }
        bool clipAligned = false;
        auto clip = pixelBox(area, &clipAligned);
        if (clip) {
            // An unaligned clip matters only where it cuts the fill: one ending at 50.5 leaves
            // pixel 50 half covered, but a fill ending at 40 does not meet it.
            if (!clip->contains(painted))
                exact = exact && clipAligned;
            painted = { std::max(painted.x0, clip->x0), std::max(painted.y0, clip->y0), std::min(painted.x1, clip->x1),
                std::min(painted.y1, clip->y1) };
        } else {
            exact = false;
        }
    } else if (clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 0) {
        painted = {}; // all clipped away
    } else {
        // The clip's shape is unknown, so the box before clipping stays as the bound.
        exact = false;
    }
    cairo_rectangle_list_destroy(clips);
    if (whole)
        *whole = exact;
    return painted;
}

// Replaces a fill over its own colour by painting just the pixels its fractional edges cross and
// those drawn over since. False means nothing was painted and the caller has to do the whole fill;
// true means the fill is done. The refusals all come before the first fillRect().
bool Canvas::fillEdgesOverSameColour(const Rect& r, const Color& c)
{
    if (!m_leavesOut || !m_known || c.pattern || c.a < 1 || !samePixels(c, m_knownColor) || m_shapedClip)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return false;
    // What the fill covers: `r` within the clip, one upright rectangle.
    Rect area = r;
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(m_cr);
    bool known = true;
    if (clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1) {
        const auto& rect = clips->rectangles[0];
        area = area.intersection({ rect.x, rect.y, rect.width, rect.height });
    } else if (clips->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE) {
        double x0, y0, x1, y1;
        cairo_clip_extents(m_cr, &x0, &y0, &x1, &y1);
        area = area.intersection({ x0, y0, x1 - x0, y1 - y0 });
    } else {
        known = false;
    }
    cairo_rectangle_list_destroy(clips);
    if (!known || area.isEmpty())
        return false;
    const double x0 = m.x0 + area.minX() * m.xx, x1 = m.x0 + area.maxX() * m.xx;
    const double y0 = m.y0 + area.minY() * m.yy, y1 = m.y0 + area.maxY() * m.yy;
    if (std::max({ std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1) }) > 1e6)
        return false;
    const PixelBox outer { int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)) };
    // From 10.5 to 20.5, outer is 10 to 21 and inner 11 to 20; pixels 10 and 20 are the ones
    // partly covered. A fill too thin to hold a whole pixel has no inner box and is refused.
    const PixelBox inner { int(std::ceil(x0)), int(std::ceil(y0)), int(std::floor(x1)), int(std::floor(y1)) };
    if (inner.isEmpty() || !m_known->contains(outer))
        return false;
    // Pixels wholly inside keep the colour unless drawn over since; the
    // pixels the edges cross are blended as the whole fill would blend them.
    std::vector<PixelBox> parts;
    // The top and bottom strips take the full width and the side strips only the inner height, so
    // no corner pixel is blended twice.
    for (const PixelBox& edge : { PixelBox { outer.x0, outer.y0, outer.x1, inner.y0 }, PixelBox { outer.x0, inner.y1, outer.x1, outer.y1 },
             PixelBox { outer.x0, inner.y0, inner.x0, inner.y1 }, PixelBox { inner.x1, inner.y0, outer.x1, inner.y1 } }) {
        if (!edge.isEmpty())
            parts.push_back(edge);
    }
    // Counts the edge strips before the changed box joins the list, so the last loop marks the
    // strips alone.
    const size_t edges = parts.size();
    std::optional<PixelBox> changed;
    for (const auto& drawn : m_drawn) {
        if (!drawn.intersects(inner))
            continue;
        const PixelBox in { std::max(drawn.x0, inner.x0), std::max(drawn.y0, inner.y0), std::min(drawn.x1, inner.x1),
            std::min(drawn.y1, inner.y1) };
        changed = changed ? PixelBox { std::min(changed->x0, in.x0), std::min(changed->y0, in.y0), std::max(changed->x1, in.x1),
                                std::max(changed->y1, in.y1) }
                          : in;
    }
    if (changed)
        parts.push_back(*changed);
    if (parts.empty())
        return true;
    // Each part as the piece of `r` on its pixels: a rectangle's edge
    // covers a pixel by the same share whichever rectangle it belongs to
    // (a clip instead would take other samples).
    for (const auto& part : parts) {
        const Rect pixels { (part.x0 - m.x0) / m.xx, (part.y0 - m.y0) / m.yy, (part.x1 - part.x0) / m.xx, (part.y1 - part.y0) / m.yy };
        const Rect piece = r.intersection(pixels);
        if (!piece.isEmpty())
            fillRect(piece, c);
    }
    // Boxes wholly inside the repainted part hold the colour again; one that sticks out of it
    // stays listed whole.
    if (changed)
        std::erase_if(m_drawn, [&](const PixelBox& drawn) { return changed->contains(drawn); });
    // Partly covered pixels hold a blend, so they are marked and later fills do not rely on them.
    for (size_t i = 0; i < edges; ++i)
        addDrawn(parts[i]);
    return true;
}

void Canvas::fillBackground(const Rect& r, const Color& c)
{
    fillRect(r, c);
    // Reads the current matrix and clip, so it has to run under the same ones as the fill.
    noteFilled(r, c);
}

void Canvas::fillBackgroundAround(const Rect& r, const Color& c, const std::vector<Rect>& holes)
{
    if (holes.empty() || c.pattern || c.isClear()) {
        fillBackground(r, c);
        return;
    }
    // One path: the area clockwise, each hole against it, so the holes
    // wind to nothing and are left.
    cairo_rectangle(m_cr, r.x(), r.y(), r.width(), r.height());
    // Holes have to lie inside `r` and apart from each other. Within `r` a hole winds to 1 - 1 =
    // 0, but where two overlap the sum is -1, which cairo's default winding rule fills.
    for (const auto& h : holes) {
        cairo_move_to(m_cr, h.minX(), h.minY());
        cairo_line_to(m_cr, h.minX(), h.maxY());
        cairo_line_to(m_cr, h.maxX(), h.maxY());
        cairo_line_to(m_cr, h.maxX(), h.minY());
        cairo_close_path(m_cr);
    }
    setColor(c);
    cairo_fill(m_cr);
    // Has to come before the holes are marked: it records `r` as filled throughout and may strike
    // out older marks under them.
    noteFilled(r, c);
    // The holes hold what they held: drawn over, as far as the canvas knows.
    for (const auto& h : holes) {
        if (auto box = pixelBox(h))
            addDrawn(*box);
        else
            forgetPixels();
    }
}

// Tells whether a fill that spares `holes` would change nothing. Each drawn-over area, cut to the
// fill, has to lie in one single hole; one spanning two holes gives false even if they cover it
// together, which errs towards painting.
bool Canvas::changesNothingBut(const Rect& r, const Color& c, const std::vector<Rect>& holes) const
{
    if (!m_known || c.pattern || c.a < 1 || !samePixels(c, m_knownColor))
        return false;
    bool whole = false;
    auto box = reach(r, &whole);
    if (!box || !whole || !m_known->contains(*box))
        return false;
    std::vector<PixelBox> holeBoxes;
    for (const auto& h : holes) {
        auto hb = pixelBox(h);
        if (!hb)
            return false;
        holeBoxes.push_back(*hb);
    }
    for (const auto& drawn : m_drawn) {
        if (!drawn.intersects(*box))
            continue;
        const PixelBox in { std::max(drawn.x0, box->x0), std::max(drawn.y0, box->y0), std::min(drawn.x1, box->x1),
            std::min(drawn.y1, box->y1) };
        if (std::none_of(holeBoxes.begin(), holeBoxes.end(), [&](const PixelBox& hb) { return hb.contains(in); }))
            return false;
    }
    return true;
}

// Brings the knowledge up to date after a fill. An opaque fill of whole pixels can extend the
// known area, replace it or strike out marks on it; other fills only count as drawing over it.
void Canvas::noteFilled(const Rect& r, const Color& c)
{
    bool whole = false;
    auto painted = reach(r, &whole);
    if (!painted) {
        forgetPixels();
        return;
    }
    if (painted->isEmpty())
        return;
    auto area = [](const PixelBox& b) { return int64_t(b.x1 - b.x0) * int64_t(b.y1 - b.y0); };
    if (whole && !c.pattern && c.a >= 1) {
        if (m_known && samePixels(c, m_knownColor)) {
            // The same colour beside what is known (a band of a header
            // beside a screen's grey, a cell beside its list) makes the
            // known area larger when the two make one rectangle.
            const PixelBox& k = *m_known;
            const PixelBox& p = *painted;
            // The boxes share their extent on one axis and touch or overlap on the other: known
            // 0,0 to 100,50 and a fill of 0,50 to 100,80 make 0,0 to 100,80. Without the shared
            // sides, the joined box would hold corners that neither fill painted.
            const bool sideBySide = (p.x0 == k.x0 && p.x1 == k.x1 && p.y0 <= k.y1 && k.y0 <= p.y1)
                || (p.y0 == k.y0 && p.y1 == k.y1 && p.x0 <= k.x1 && k.x0 <= p.x1);
            if (sideBySide || k.contains(p) || p.contains(k)) {
                m_known = PixelBox { std::min(k.x0, p.x0), std::min(k.y0, p.y0), std::max(k.x1, p.x1), std::max(k.y1, p.y1) };
                std::erase_if(m_drawn, [&](const PixelBox& drawn) { return painted->contains(drawn); });
                return;
            }
        }
        // The larger area is kept: a screen's background holds most of what
        // its views paint over next, a small mark on it does not.
        if (m_known && area(*painted) < area(*m_known)) {
            // A smaller fill of the same colour strikes out the marks it covers; one of another
            // colour falls through and is marked as drawn over.
            if (samePixels(c, m_knownColor)) {
                std::erase_if(m_drawn, [&](const PixelBox& drawn) { return painted->contains(drawn); });
                return;
            }
        } else {
            m_known = painted;
            m_knownColor = c;
            m_drawn.clear();
            return;
        }
    }
    if (!m_known)
        return;
    addDrawn(*painted);
}

// Reports drawing done over a background. The clip is not considered, so the mark may be larger
// than what was painted. If `r` has no pixel box, everything known is dropped, since the place of
// the drawing cannot be told.
void Canvas::noteDrawn(const Rect& r)
{
    if (!m_known || r.isEmpty())
        return;
    auto box = pixelBox(r);
    if (!box) {
        forgetPixels();
        return;
    }
    addDrawn(*box);
}

void Canvas::addDrawn(const PixelBox& box)
{
    // Nothing is claimed about pixels outside the known area, so drawing there needs no mark.
    if (box.isEmpty() || !m_known || !m_known->intersects(box))
        return;
    for (const auto& drawn : m_drawn) {
        if (drawn.contains(box))
            return;
    }
    if (m_drawn.size() < kMaxDrawnAreas) {
        m_drawn.push_back(box);
        return;
    }
    auto area = [](const PixelBox& b) { return int64_t(b.x1 - b.x0) * int64_t(b.y1 - b.y0); };
    auto joined = [](const PixelBox& a, const PixelBox& b) {
        return PixelBox { std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1) };
    };
    size_t best = 0;
    int64_t bestGrowth = INT64_MAX;
    for (size_t i = 0; i < m_drawn.size(); ++i) {
        // Growth is the area a join adds: 0,0 to 10,10 joined with 10,0 to 20,10 goes from 100 to
        // 200, a growth of 100. On a tie the earlier entry wins. The joined box may take in pixels
        // nobody drew on, which leads only to extra painting.
        const int64_t growth = area(joined(m_drawn[i], box)) - area(m_drawn[i]);
        if (growth < bestGrowth) {
            bestGrowth = growth;
            best = i;
        }
    }
    m_drawn[best] = joined(m_drawn[best], box);
}

// m_knownColor keeps its old value, so it means something only while m_known is set; code that
// compares against it has to test m_known first.
void Canvas::forgetPixels()
{
    m_known.reset();
    m_drawn.clear();
}

} // namespace ui
