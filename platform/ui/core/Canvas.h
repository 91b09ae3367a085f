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
    // composited with `alpha`.
    void beginTransparencyLayer();
    void endTransparencyLayer(double alpha);

    // Where an image of `imageSize` lies in `r` under a content mode.
    static Rect imageRect(Size imageSize, const Rect& r, ContentMode mode);

private:
    void roundedRectPath(const Rect& r, double radius);
    void setColor(const Color& c);
    cairo_t* m_cr;
    double m_scale;
};

} // namespace ui
