#include "platform/ui/core/PixelFilters.h"

#include "platform/ui/images/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace ui {
namespace {

// A w x 1 surface with one white pixel at `at` on black.
PixelFilters::Surface line(int w, int at)
{
    PixelFilters::Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, 1));
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()));
    for (int x = 0; x < w; ++x)
        px[x] = x == at ? 0xffffffffu : 0xff000000u;
    cairo_surface_mark_dirty(s.get());
    return s;
}

int red(cairo_surface_t* s, int x, int y = 0)
{
    cairo_surface_flush(s);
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
            int expected = (x >= 10 - h && x <= 10 + h) ? 255 / n : 0;
            EXPECT_NEAR(red(out.get(), x), expected, 1) << x;
        }
    }
}

TEST(PixelFiltersTest, BoxExtendsTheEdgePixels)
{
    // A white first pixel counts again for every tap beyond the edge.
    auto out = PixelFilters::boxConvolve(line(9, 0).get(), 5);
    EXPECT_NEAR(red(out.get(), 0), 255 * 3 / 5, 1);
    EXPECT_NEAR(red(out.get(), 1), 255 * 2 / 5, 1);
    EXPECT_NEAR(red(out.get(), 2), 255 / 5, 1);
    EXPECT_EQ(red(out.get(), 3), 0);
}

TEST(PixelFiltersTest, GaussianGrowsByItsMarginAndKeepsTheTotal)
{
    auto img = Image::imageWithColor(1, 1, 1, 1, { 4, 4 });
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
    EXPECT_NEAR(alpha, 16 * 255, 16 * 255 * 0.03); // nothing lost past the margin
    EXPECT_GT(red(out.get(), 3, 8), 0);            // spread into the margin
    EXPECT_FALSE(PixelFilters::gaussianBlur(nullptr, 2, 6));
}

TEST(PixelFiltersTest, ColorMatrixWorksOnUnpremultipliedValues)
{
    auto half = Image::imageWithColor(1, 0, 0, 0.5, { 1, 1 });
    // Swap red and blue.
    auto out = PixelFilters::colorMatrix(half->surface(), { 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 });
    ASSERT_TRUE(out);
    Image result(out.release(), 1);
    auto p = result.pixelAt(0, 0);
    EXPECT_NEAR(p.b, 255, 2);
    EXPECT_NEAR(p.r, 0, 2);
    EXPECT_NEAR(p.a, 128, 1);
}

} // namespace
} // namespace ui
