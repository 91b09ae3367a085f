#include "platform/ui/core/PixelFilters.h"

#include <cairo.h>
#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The largest box whose sums of bytes fit 32 bits (255 * n * n).
constexpr int kLargestBox = 4095;

inline int clampIndex(int i, int size) { return i < 0 ? 0 : (i >= size ? size - 1 : i); }

// Vectors of the compilers' vector extension (g++ and clang alike): the
// running sum along a row and its division work on the four channels of a
// pixel at once.
typedef uint32_t U32x4 __attribute__((vector_size(16)));
typedef unsigned char U8x4 __attribute__((vector_size(4)));

inline U32x4 load4(const uint32_t* p)
{
    U32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Four values of at most 255 as four bytes; SSE2's packs where there is
// SSE2 (the compilers' generic conversion moves them one by one).
inline U8x4 narrow(U32x4 v)
{
#if defined(__SSE2__)
    __m128i words;
    std::memcpy(&words, &v, sizeof words);
    __m128i shorts = _mm_packs_epi32(words, words);
    int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(shorts, shorts));
    U8x4 out;
    std::memcpy(&out, &bytes, sizeof out);
    return out;
#else
    return __builtin_convertvector(v, U8x4);
#endif
}

// One n x n box (n odd) over pixels of four 8-bit channels, in place, the
// edges extended: every channel's sum over the window, divided by n * n
// with rounding. The sums of each column's n pixels are kept for the
// current row and slid down one row at a time; a running sum along the row
// adds n of them up. Each output pixel costs the same whatever n is, in
// integers, so the result does not depend on the order of the additions.
// A row is overwritten once its sums are taken; the original rows the
// sliding still has to take out again are kept in a ring of n / 2 + 1 rows,
// so the pass needs no second image.
template<typename Divide>
void boxPass(unsigned char* pixels, int stride, int w, int h, int n, Divide divide)
{
    const int r = n / 2;
    const size_t lanes = size_t(w) * 4;
    std::vector<uint32_t> columns(lanes, 0);
    std::vector<unsigned char> ring(lanes * size_t(r + 1));
    uint32_t* __restrict column = columns.data();
    auto row = [&](int y) { return pixels + size_t(y) * stride; };
    auto kept = [&](int y) { return ring.data() + size_t(y % (r + 1)) * lanes; };
    for (int i = -r; i <= r; ++i) {
        const unsigned char* __restrict in = row(clampIndex(i, h));
        for (size_t k = 0; k < lanes; ++k)
            column[k] += in[k];
    }
    for (int y = 0; y < h; ++y) {
        std::memcpy(kept(y), row(y), lanes);
        // The four channels' running sums in one vector, a local: the
        // stores of the output pixels cannot alias it.
        U32x4 sum = { 0, 0, 0, 0 };
        for (int i = -r; i <= r; ++i)
            sum += load4(column + size_t(clampIndex(i, w)) * 4);
        unsigned char* out = row(y);
        auto step = [&](int x, const uint32_t* add, const uint32_t* sub) {
            const U8x4 pixel = divide(sum);
            std::memcpy(out + size_t(x) * 4, &pixel, 4);
            sum += load4(add) - load4(sub);
        };
        // The edges repeat the first and the last column; the middle needs no
        // clamping.
        int x = 0;
        for (; x < w && (x - r < 0 || x + r + 1 >= w); ++x)
            step(x, column + size_t(clampIndex(x + r + 1, w)) * 4, column + size_t(clampIndex(x - r, w)) * 4);
        for (; x + r + 1 < w; ++x)
            step(x, column + size_t(x + r + 1) * 4, column + size_t(x - r) * 4);
        for (; x < w; ++x)
            step(x, column + size_t(clampIndex(x + r + 1, w)) * 4, column + size_t(clampIndex(x - r, w)) * 4);
        if (y + 1 == h)
            break;
        // Rows below y are still the original ones; those above come from
        // the ring.
        const unsigned char* __restrict entering = row(clampIndex(y + r + 1, h));
        const unsigned char* __restrict leaving = kept(clampIndex(y - r, h));
        for (size_t k = 0; k < lanes; ++k)
            column[k] = column[k] + entering[k] - leaving[k];
    }
}

void boxPass(unsigned char* pixels, int stride, int w, int h, int n)
{
    // round(sum / divisor) of every channel. Up to 13 x 13 a multiply and a
    // shift in 32 bits give it exactly for every sum a window of bytes can
    // reach (m = ceil(2^23 / d) errs by less than 256 d / 2^23 < 1 / d),
    // four channels at a time; beyond, a table or the division itself.
    const uint32_t divisor = uint32_t(n) * uint32_t(n), half = divisor / 2, largest = 255 * divisor;
    if (n <= 13) {
        const uint32_t multiplier = ((1u << 23) + divisor - 1) / divisor;
        boxPass(pixels, stride, w, h, n, [half, multiplier](U32x4 sum) { return narrow(((sum + half) * multiplier) >> 23); });
    } else if (largest < (1u << 20)) {
        std::vector<unsigned char> table(largest + 1);
        for (uint32_t sum = 0; sum <= largest; ++sum)
            table[sum] = static_cast<unsigned char>((sum + half) / divisor);
        const unsigned char* rounded = table.data();
        boxPass(pixels, stride, w, h, n, [rounded](U32x4 sum) { return U8x4 { rounded[sum[0]], rounded[sum[1]], rounded[sum[2]], rounded[sum[3]] }; });
    } else {
        boxPass(pixels, stride, w, h, n, [half, divisor](U32x4 sum) { return narrow((sum + half) / divisor); });
    }
}

bool isImage(cairo_surface_t* s) { return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }

} // namespace

bool isArgbImage(cairo_surface_t* surface)
{
    return isImage(surface) && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
}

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

bool boxConvolveInPlace(cairo_surface_t* surface, int n)
{
    if (!isArgbImage(surface))
        return false;
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    if (w == 0 || h == 0)
        return false;
    cairo_surface_flush(surface);
    boxPass(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), w, h, std::clamp(n | 1, 1, kLargestBox));
    cairo_surface_mark_dirty(surface);
    return true;
}

Surface boxConvolve(cairo_surface_t* source, int n)
{
    auto out = copy(source);
    if (!out || !boxConvolveInPlace(out.get(), n))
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
