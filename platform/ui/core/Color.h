#pragma once
// An RGBA colour with components 0..1, as the platform's colour. A colour may
// instead be a pattern of an image (a tiled background); the image is held
// opaquely so that this header stays light.
#include <cstdint>
#include <memory>

namespace ui {

class Image;

struct Color {
    double r = 0, g = 0, b = 0, a = 0;
    std::shared_ptr<const Image> pattern; // tiled image, when set

    Color() = default;
    Color(double r_, double g_, double b_, double a_ = 1.0) : r(r_), g(g_), b(b_), a(a_) {}
    static Color rgb(int r, int g, int b, double a = 1.0) { return { r / 255.0, g / 255.0, b / 255.0, a }; }
    static Color white(double w, double a = 1.0) { return { w, w, w, a }; }
    static Color fromHex(uint32_t rgb, double a = 1.0) { return Color::rgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, a); }
    static Color withPatternImage(std::shared_ptr<const Image> image)
    {
        Color c(1, 1, 1, 1);
        c.pattern = std::move(image);
        return c;
    }

    static Color clear() { return { 0, 0, 0, 0 }; }
    static Color black() { return { 0, 0, 0, 1 }; }
    static Color whiteColor() { return { 1, 1, 1, 1 }; }
    static Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    static Color lightGray() { return { 2 / 3.0, 2 / 3.0, 2 / 3.0, 1 }; }
    static Color darkGray() { return { 1 / 3.0, 1 / 3.0, 1 / 3.0, 1 }; }
    static Color red() { return { 1, 0, 0, 1 }; }
    static Color green() { return { 0, 1, 0, 1 }; }
    static Color blue() { return { 0, 0, 1, 1 }; }

    Color withAlpha(double alpha) const
    {
        Color c = *this;
        c.a = alpha;
        return c;
    }
    bool isClear() const { return a <= 0 && !pattern; }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a && pattern == o.pattern; }
};

} // namespace ui
