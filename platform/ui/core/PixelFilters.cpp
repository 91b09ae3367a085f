#include "platform/ui/core/PixelFilters.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ui::PixelFilters {

void SurfaceDeleter::operator()(cairo_surface_t* surface) const
{
    if (surface)
        cairo_surface_destroy(surface);
}

namespace {

Surface newSurface(int w, int h)
{
    if (w <= 0 || h <= 0)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return Surface(s);
}

struct PixmanDeleter {
    void operator()(pixman_image_t* image) const
    {
        if (image)
            pixman_image_unref(image);
    }
};
using Pixman = std::unique_ptr<pixman_image_t, PixmanDeleter>;

Pixman wrap(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    return Pixman(pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)), cairo_image_surface_get_stride(s)));
}

// One pass of a one-dimensional kernel along x (horizontal) or y, from
// `source` into `dest` (same size), the source offset by (dx, dy).
bool pass(cairo_surface_t* source, cairo_surface_t* dest, const std::vector<double>& kernel, bool horizontal, pixman_repeat_t repeat,
    int dx = 0, int dy = 0)
{
    Pixman src = wrap(source), dst = wrap(dest);
    if (!src || !dst)
        return false;
    int n = static_cast<int>(kernel.size());
    std::vector<pixman_fixed_t> params;
    params.push_back(pixman_int_to_fixed(horizontal ? n : 1));
    params.push_back(pixman_int_to_fixed(horizontal ? 1 : n));
    for (double k : kernel)
        params.push_back(pixman_double_to_fixed(k));
    if (!pixman_image_set_filter(src.get(), PIXMAN_FILTER_CONVOLUTION, params.data(), static_cast<int>(params.size())))
        return false;
    pixman_image_set_repeat(src.get(), repeat);
    pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, dst.get(), -dx, -dy, 0, 0, 0, 0, cairo_image_surface_get_width(dest),
        cairo_image_surface_get_height(dest));
    cairo_surface_mark_dirty(dest);
    return true;
}

bool isImage(cairo_surface_t* s) { return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }

} // namespace

Surface copy(cairo_surface_t* source)
{
    if (!isImage(source))
        return nullptr;
    auto out = newSurface(cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
    if (!out)
        return nullptr;
    cairo_t* cr = cairo_create(out.get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out.get());
    return out;
}

Surface boxConvolve(cairo_surface_t* source, int n)
{
    auto in = copy(source);
    if (!in)
        return nullptr;
    n = std::max(1, n | 1);
    int w = cairo_image_surface_get_width(in.get()), h = cairo_image_surface_get_height(in.get());
    auto across = newSurface(w, h), out = newSurface(w, h);
    if (!across || !out)
        return nullptr;
    std::vector<double> kernel(static_cast<size_t>(n), 1.0 / n);
    if (!pass(in.get(), across.get(), kernel, true, PIXMAN_REPEAT_PAD) || !pass(across.get(), out.get(), kernel, false, PIXMAN_REPEAT_PAD))
        return nullptr;
    return out;
}

Surface gaussianBlur(cairo_surface_t* source, double sigma, int margin)
{
    if (!isImage(source) || !(sigma >= 0) || margin < 0)
        return nullptr;
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    int W = w + 2 * margin, H = h + 2 * margin;
    auto padded = newSurface(W, H);
    if (!padded)
        return nullptr;
    cairo_t* cr = cairo_create(padded.get());
    cairo_set_source_surface(cr, source, margin, margin);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (sigma <= 0)
        return padded;
    int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> kernel;
    double sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        double v = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel.push_back(v);
        sum += v;
    }
    for (double& k : kernel)
        k /= sum;
    auto across = newSurface(W, H), out = newSurface(W, H);
    if (!across || !out)
        return nullptr;
    if (!pass(padded.get(), across.get(), kernel, true, PIXMAN_REPEAT_NONE) || !pass(across.get(), out.get(), kernel, false, PIXMAN_REPEAT_NONE))
        return nullptr;
    return out;
}

Surface colorMatrix(cairo_surface_t* source, const std::array<double, 16>& m)
{
    auto out = copy(source);
    if (!out)
        return nullptr;
    int w = cairo_image_surface_get_width(out.get()), h = cairo_image_surface_get_height(out.get());
    int stride = cairo_image_surface_get_stride(out.get());
    unsigned char* data = cairo_image_surface_get_data(out.get());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            double a = (p >> 24) & 0xff;
            if (a == 0)
                continue;
            double in[4] = { ((p >> 16) & 0xff) * 255.0 / a, ((p >> 8) & 0xff) * 255.0 / a, (p & 0xff) * 255.0 / a, a };
            double o[4];
            for (int c = 0; c < 4; ++c)
                o[c] = std::clamp(m[c * 4] * in[0] + m[c * 4 + 1] * in[1] + m[c * 4 + 2] * in[2] + m[c * 4 + 3] * in[3], 0.0, 255.0);
            auto pm = [&](double v) { return static_cast<uint32_t>(std::lround(v * o[3] / 255.0)); };
            row[x] = (static_cast<uint32_t>(std::lround(o[3])) << 24) | (pm(o[0]) << 16) | (pm(o[1]) << 8) | pm(o[2]);
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

} // namespace ui::PixelFilters
