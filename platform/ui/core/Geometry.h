/*
 * Plain value types for layout and drawing arithmetic: a Rect is built from a Point and a Size,
 * and an AffineTransform maps Points. They share no state, and their methods return new values
 * instead of changing the object. Equality is exact on the doubles, so computed results that
 * differ by a rounding error compare unequal.
 */
#pragma once
// Points, sizes, rectangles, insets and affine transforms in points, as the
// platform's geometry types. Values are doubles; the screen's scale turns
// points into pixels only when drawing.
#include <algorithm>
#include <cmath>

namespace ui {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// Width and height may be negative. The min and max accessors put the edges in order, while x(),
// y(), width() and height() return what is stored.
struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(double x, double y, double w, double h) : origin { x, y }, size { w, h } {}
    Rect(Point o, Size s) : origin(o), size(s) {}
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // With x = 10 and width = -4, minX is 6 and maxX is 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on the border of two adjoining rectangles is in just one of them.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& o) const
    {
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect intersection(const Rect& o) const
    {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Rectangles that merely touch have no common area and give the zero rectangle at the
        // origin, not an empty one at the shared edge.
        if (x1 <= x0 || y1 <= y0)
            return {};
        return { x0, y0, x1 - x0, y1 - y0 };
    }
    Rect unionWith(const Rect& o) const
    {
        // An empty rectangle adds nothing, not even its position; otherwise a default Rect would
        // stretch the union to the origin.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return { x0, y0, x1 - x0, y1 - y0 };
    }
    // Positive insets shrink and negative ones grow. Insets larger than the rectangle leave a
    // negative size, which isEmpty() reports as empty.
    Rect inset(const EdgeInsets& i) const
    {
        return { origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom };
    }
    Rect insetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy }; }
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
};

// a b 0 / c d 0 / tx ty 1, applied as x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;
    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static AffineTransform rotation(double radians)
    {
        double c = std::cos(radians), s = std::sin(radians);
        return { c, s, -s, c, 0, 0 };
    }
    static AffineTransform translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    bool isIdentity() const { return *this == AffineTransform {}; }
    // The result applies this transform first and then t. translation(10, 0).concat(scale(2, 2))
    // takes x = 0 to 20; the other way round it goes to 10.
    AffineTransform concat(const AffineTransform& t) const
    {
        return { a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx,
            tx * t.b + ty * t.d + t.ty };
    }
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    AffineTransform inverted() const
    {
        double det = a * d - b * c;
        // A transform that flattens the plane has no inverse. It comes back unchanged, which
        // avoids dividing by nearly zero.
        if (std::fabs(det) < 1e-12)
            return *this;
        // The translation has to be undone in the inverse's own scale: x' = 2x + 10 inverts to x =
        // 0.5x' - 5.
        return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }
};

inline double distanceBetween(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline Rect RectMake(double x, double y, double w, double h) { return { x, y, w, h }; }
inline Size SizeMake(double w, double h) { return { w, h }; }
inline Point PointMake(double x, double y) { return { x, y }; }

} // namespace ui
