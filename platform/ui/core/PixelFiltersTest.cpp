/*
 * Checks the pixel filters by writing known pixels into cairo surfaces, filtering them and reading
 * the channels back. The box filter is held against hand-computed values and against referenceBox,
 * a direct sum over each window that is slow but simple. The Gaussian blur and the colour matrix
 * are checked by total alpha, size and single pixels. The helpers write and read surface memory
 * directly, so they pair writes with cairo_surface_mark_dirty and reads with cairo_surface_flush.
 */
#include "platform/ui/core/PixelFilters.h"

#include "platform/ui/images/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <random>
#include <vector>

namespace ui {
namespace {

// A w x 1 surface with one white pixel at `at` on black.
PixelFilters::Surface line(int w, int at)
{
    PixelFilters::Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, 1));
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()));
    for (int x = 0; x < w; ++x)
        px[x] = x == at ? 0xffffffffu : 0xff000000u;
    // Cairo does not see direct writes to the pixel memory and has to be told of them before the
    // surface is used as a source.
    cairo_surface_mark_dirty(s.get());
    return s;
}

int red(cairo_surface_t* s, int x, int y = 0)
{
    cairo_surface_flush(s);
    // The stride counts bytes, so the row offset is added to the byte pointer before the cast to
    // pixels.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    return (row[x] >> 16) & 0xff;
}

TEST(PixelFiltersTest, BoxSpreadsAPixelEvenlyOverTheKernel)
{
    for (int n : { 1, 3, 5, 9 }) {
        SCOPED_TRACE(n);
        auto out = PixelFilters::boxConvolve(line(21, 10).get(), n);
        ASSERT_TRUE(out);
        int h = n / 2;
        for (int x = 0; x < 21; ++x) {
            // The image is one row high, so the extended edges repeat that row n times: the white
            // pixel counts n times among n * n. For n = 5 that is 255 * 5 / 25 = 51 at x = 8 to
            // 12. The tolerance of 1 covers the truncation in 255 / n.
            int expected = (x >= 10 - h && x <= 10 + h) ? 255 / n : 0;
            EXPECT_NEAR(red(out.get(), x), expected, 1) << x;
        }
    }
}

TEST(PixelFiltersTest, BoxExtendsTheEdgePixels)
{
    // A white first pixel counts again for every tap beyond the edge.
    auto out = PixelFilters::boxConvolve(line(9, 0).get(), 5);
    // At x = 0 the window covers columns -2 to 2, and -2, -1 and 0 all read the white pixel: three
    // fifths, 153. Each step to the right loses one of them, until the window at x = 3 starts at
    // column 1.
    EXPECT_NEAR(red(out.get(), 0), 255 * 3 / 5, 1);
    EXPECT_NEAR(red(out.get(), 1), 255 * 2 / 5, 1);
    EXPECT_NEAR(red(out.get(), 2), 255 / 5, 1);
    EXPECT_EQ(red(out.get(), 3), 0);
}

// The box as written down: every channel of every pixel summed over the
// n x n window around it, coordinates beyond the image taken from its edge,
// divided by n * n with rounding.
std::vector<uint32_t> referenceBox(const std::vector<uint32_t>& in, int w, int h, int n)
{
    int r = n / 2;
    auto at = [&](int x, int y) { return in[size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)]; };
    // The result goes to a separate image, since later windows still need the unfiltered pixels.
    std::vector<uint32_t> out(in.size());
    uint32_t d = uint32_t(n * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx)
                        sum += (at(x + dx, y + dy) >> shift) & 0xff;
                // Adding d / 2 first rounds to nearest: with d = 25, a sum of 62 gives 2 and 63
                // gives 3. A mean never exceeds 255, so it cannot spill into the next channel's
                // bits.
                pixel |= ((sum + d / 2) / d) << shift;
            }
            out[size_t(y) * w + x] = pixel;
        }
    return out;
}

PixelFilters::Surface surfaceOf(const std::vector<uint32_t>& pixels, int w, int h)
{
    PixelFilters::Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_surface_flush(s.get());
    // The vector is packed while the surface has its own stride, so rows are copied one by one.
    for (int y = 0; y < h; ++y)
        std::copy_n(&pixels[size_t(y) * w], w, reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get())));
    cairo_surface_mark_dirty(s.get());
    return s;
}

std::vector<uint32_t> pixelsOf(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s)), w, &out[size_t(y) * w]);
    return out;
}

TEST(PixelFiltersTest, ThreeBoxesEqualTheWindowMeansToTheByte)
{
    // Odd and even sizes, single rows and columns, images smaller than the
    // kernel; opaque and premultiplied pixels alike (every channel is
    // averaged on its own).
    const std::vector<std::pair<int, int>> sizes { { 1, 1 }, { 2, 2 }, { 3, 1 }, { 1, 4 }, { 4, 3 }, { 7, 5 }, { 16, 9 }, { 33, 20 } };
    // The fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::mt19937 random(24);
    for (auto [w, h] : sizes)
        for (int n : { 1, 5, 9 }) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " n=" + std::to_string(n));
            std::vector<uint32_t> pixels(size_t(w) * h);
            for (auto& p : pixels) {
                uint32_t a = random() & 0xff, value = random();
                // Scaling by a / 255 keeps each colour at or below its alpha, as premultiplied
                // pixels require: 200 at alpha 128 becomes 100.
                uint32_t r = (value & 0xff) * a / 255, g = ((value >> 8) & 0xff) * a / 255, b = ((value >> 16) & 0xff) * a / 255;
                p = (a << 24) | (r << 16) | (g << 8) | b;
            }
            auto expected = pixels;
            auto fast = surfaceOf(pixels, w, h);
            for (int pass = 0; pass < 3; ++pass) {
                expected = referenceBox(expected, w, h, n);
                // The new surface is complete before the assignment frees the old one, so the
                // input stays valid during the call. Each pass filters the last one's result,
                // which carries any rounding difference forward.
                fast = PixelFilters::boxConvolve(fast.get(), n);
                ASSERT_TRUE(fast);
            }
            EXPECT_EQ(pixelsOf(fast.get()), expected);
        }
}

TEST(PixelFiltersTest, BoxOfAnRgbImageIsOpaque)
{
    // RGB24's unused byte is no alpha: the result is opaque whatever it held.
    PixelFilters::Surface rgb(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 3));
    cairo_surface_flush(rgb.get());
    for (int y = 0; y < 3; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(rgb.get()) + y * cairo_image_surface_get_stride(rgb.get()));
        for (int x = 0; x < 6; ++x)
            row[x] = 0x12808080u;
    }
    cairo_surface_mark_dirty(rgb.get());
    // The filter first copies its source into an ARGB32 surface, and that copy sets alpha to 255.
    // The mean of equal pixels is then the same pixel.
    auto out = PixelFilters::boxConvolve(rgb.get(), 5);
    ASSERT_TRUE(out);
    for (uint32_t p : pixelsOf(out.get()))
        EXPECT_EQ(p, 0xff808080u);
    EXPECT_FALSE(PixelFilters::boxConvolve(nullptr, 5));
}

TEST(PixelFiltersTest, GaussianGrowsByItsMarginAndKeepsTheTotal)
{
    auto img = Image::imageWithColor(1, 1, 1, 1, { 4, 4 });
    // The margin of 6 equals the kernel's reach of 3 * sigma, so the blur's tails fit inside the
    // result.
    auto out = PixelFilters::gaussianBlur(img->surface(), 2, 6);
    ASSERT_TRUE(out);
    EXPECT_EQ(cairo_image_surface_get_width(out.get()), 16);
    EXPECT_EQ(cairo_image_surface_get_height(out.get()), 16);
    cairo_surface_flush(out.get());
    double alpha = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out.get()) + y * cairo_image_surface_get_stride(out.get()));
            alpha += (row[x] >> 24) & 0xff;
        }
    // The 16 opaque pixels hold 4080 in alpha. The 3% allowance leaves room for rounding in the
    // kernel and in both passes.
    EXPECT_NEAR(alpha, 16 * 255, 16 * 255 * 0.03); // nothing lost past the margin
    // The square covers 6 to 9 on both axes, so (3, 8) lies three pixels to its left.
    EXPECT_GT(red(out.get(), 3, 8), 0);            // spread into the margin
    EXPECT_FALSE(PixelFilters::gaussianBlur(nullptr, 2, 6));
}

TEST(PixelFiltersTest, ColorMatrixWorksOnUnpremultipliedValues)
{
    auto half = Image::imageWithColor(1, 0, 0, 0.5, { 1, 1 });
    // Swap red and blue.
    auto out = PixelFilters::colorMatrix(half->surface(), { 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 });
    ASSERT_TRUE(out);
    // Ownership leaves the unique_ptr here, so the surface is not destroyed a second time through
    // it.
    Image result(out.release(), 1);
    auto p = result.pixelAt(0, 0);
    // Half-transparent red is stored as about 128 and divided by its alpha to 255 before the
    // matrix moves it to blue. The result is stored premultiplied again, and the 255 expected here
    // is the value without alpha.
    EXPECT_NEAR(p.b, 255, 2);
    EXPECT_NEAR(p.r, 0, 2);
    EXPECT_NEAR(p.a, 128, 1);
}

} // namespace
} // namespace ui
