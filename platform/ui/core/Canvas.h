#pragma once
// ui::Canvas: what a view draws on, a thin wrapper of a cairo context whose
// user space is in points (the screen scale is already in its matrix), as
// the platform's graphics context. View::draw() hands each view a canvas
// whose origin is the view's bounds origin.
#include "platform/ui/core/Color.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/core/View.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class Image;

class Canvas {
public:
    // Draws on `cr`; `scale` is the number of pixels per point already set in
    // the context's matrix (used to pick image detail and snap hairlines).
    Canvas(cairo_t* cr, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cairo() const { return m_cr; }
    double scale() const { return m_scale; }

    void save();
    void restore();
    // save() now, restore() when the guard goes.
    class State {
    public:
        explicit State(Canvas& c) : m_canvas(c) { c.save(); }
        ~State() { m_canvas.restore(); }
        State(const State&) = delete;
        State& operator=(const State&) = delete;

    private:
        Canvas& m_canvas;
    };

    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void concat(const AffineTransform& t);
    void clipToRect(const Rect& r);
    void clipToRoundedRect(const Rect& r, double radius);
    // Area still drawn to, in the current user space.
    Rect clipBounds() const;

    void fillRect(const Rect& r, const Color& c);
    void fillRoundedRect(const Rect& r, double radius, const Color& c);
    void fillEllipse(const Rect& r, const Color& c);
    // The stroke lies inside `r` (as the platform's border does).
    void strokeRect(const Rect& r, const Color& c, double width);
    void strokeRoundedRect(const Rect& r, double radius, const Color& c, double width);
    void strokeEllipse(const Rect& r, const Color& c, double width);
    void drawLine(Point a, Point b, const Color& c, double width);
    void fillPath(const std::vector<Point>& polygon, const Color& c);
    // Draws an arc of a circle from angle a0 to a1 (radians, clockwise from
    // the x axis) as a stroke.
    void strokeArc(Point centre, double radius, double a0, double a1, const Color& c, double width);

    // Images: stretched to `r`; with a content mode, placed in `r` as a view
    // would place it (clipping is the caller's).
    void drawImage(const Image& image, const Rect& r, double alpha = 1.0);
    void drawImage(const Image& image, const Rect& r, ContentMode mode, double alpha = 1.0);
    // The filter drawImage resamples with at `kx` x `ky` drawn points per
    // image point.
    static cairo_filter_t resamplingFilter(double kx, double ky);
    // Tiles the image over `r`, starting at `r`'s origin.
    void drawPattern(const Image& image, const Rect& r, double alpha = 1.0);
    // Fills with a colour, or tiles the colour's pattern image.
    void fill(const Rect& r, const Color& c);

    // Groups for alpha: everything drawn between begin and end is
    // composited with `alpha`. What the canvas knew of its pixels before the
    // group holds again after it, less `drawnArea` (user space), when the
    // group is known to have drawn only there; without it all is forgotten.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha, const std::optional<Rect>& drawnArea = std::nullopt);

    // Where an image of `imageSize` lies in `r` under a content mode.
    static Rect imageRect(Size imageSize, const Rect& r, ContentMode mode);

    // What the canvas knows of its pixels, so that a view's background need
    // not be painted again over pixels that hold its colour already (a list
    // over a screen of the same grey, a cell's content view over the
    // table): one area of whole device pixels last filled with one opaque
    // colour, and the areas drawn over since. Only opaque solid fills of
    // whole device pixels count, so a skipped fill leaves every pixel as
    // painting it would have.
    //
    // True when filling `r` with `c` (no pattern) would change no pixel.
    bool fillChangesNothing(const Rect& r, const Color& c) const;
    // The part of `r` (user space, on whole device pixels) a fill of `r`
    // with `c` would change, when it is known to change nothing elsewhere:
    // empty when it changes nothing; none when any of it may change.
    std::optional<Rect> partToFill(const Rect& r, const Color& c) const;
    // True when fills of the two colours leave the same pixels (both
    // opaque, every channel the same byte).
    static bool paintSamePixels(const Color& a, const Color& b);
    // Off: every background is painted (a reference to compare with).
    bool leavesOutUnchangedFills() const { return m_leavesOut; }
    void setLeavesOutUnchangedFills(bool on) { m_leavesOut = on; }
    // A fill of `r` with the colour known under it (no pattern, opaque)
    // whose edges cross device pixels: paints only the pixels its edges
    // cross and those drawn over since, which leaves every pixel as the
    // whole fill would. False (nothing painted) where that is not known.
    bool fillEdgesOverSameColour(const Rect& r, const Color& c);
    // fillRect() and noting what it painted.
    void fillBackground(const Rect& r, const Color& c);
    // fillBackground() but for `holes`: disjoint rectangles on whole device
    // pixels within `r` that views drawn next paint over opaquely (cards
    // on a screen's grey); their pixels are left and noted as drawn over.
    void fillBackgroundAround(const Rect& r, const Color& c, const std::vector<Rect>& holes);
    // True when filling `r` with `c` would change no pixel outside `holes`
    // (as fillBackgroundAround takes them): the canvas knows the colour over
    // all of `r` but areas drawn over since, each within a hole.
    bool changesNothingBut(const Rect& r, const Color& c, const std::vector<Rect>& holes) const;
    // Something was drawn within `r` (user space), or anywhere (forget all).
    void noteDrawn(const Rect& r);
    void forgetPixels();
    // The whole device pixels `r` covers, when the matrix keeps rectangles
    // upright; `aligned` tells whether `r`'s edges lie on pixel edges.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
        bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
        bool intersects(const PixelBox& o) const { return o.x0 < x1 && x0 < o.x1 && o.y0 < y1 && y0 < o.y1; }
    };
    std::optional<PixelBox> pixelBox(const Rect& r, bool* aligned = nullptr) const;
    // The device pixels a fill of `r` reaches within the clip (none when
    // the matrix turns or skews), and whether it covers each one wholly.
    std::optional<PixelBox> reach(const Rect& r, bool* whole) const;

private:
    void roundedRectPath(const Rect& r, double radius);
    // Notes a fill of `r` with `c` just painted.
    void noteFilled(const Rect& r, const Color& c);
    // Notes `box` (device pixels) as drawn over since the known fill.
    void addDrawn(const PixelBox& box);
    void setColor(const Color& c);
    cairo_t* m_cr;
    double m_scale;
    // The area known to hold m_knownColor in every pixel, less m_drawn.
    std::optional<PixelBox> m_known;
    Color m_knownColor;
    std::vector<PixelBox> m_drawn;
    // What was known outside each group begun and not ended.
    struct Knowledge {
        std::optional<PixelBox> known;
        Color color;
        std::vector<PixelBox> drawn;
    };
    std::vector<Knowledge> m_outsideGroups;
    // Whether a clip of another shape than rectangles is in force, per
    // saved state (cairo lists such a clip and no clip alike as not
    // representable).
    bool m_shapedClip = false;
    bool m_leavesOut = true;
    std::vector<bool> m_savedShapedClip;
};

} // namespace ui
