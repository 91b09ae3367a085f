/*
 * Checks the banded JPEG blur against a plain reference. A generated picture goes through
 * JpegBoxBlur::blur, while the same picture is coded whole, decoded and box-blurred pass by pass,
 * and the two results must match word for word. Both are first copied into tightly packed arrays,
 * so padding at the end of a row never takes part. A second test feeds inputs that must come back
 * as null.
 */
#include "platform/ui/images/JpegBoxBlur.h"

#include "platform/ui/core/PixelFilters.h"
#include "platform/ui/images/JpegCodec.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace ui;

namespace {

// A picture with edges, gradients and noise, so that every block codes
// differently; `alpha` below 255 makes premultiplied see-through pixels.
PixelFilters::Surface busyPicture(int w, int h, unsigned seed, bool seeThrough)
{
    PixelFilters::Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_surface_flush(s.get());
    // The seed fixes the whole sequence, so a failing case fails again with the same pixels.
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()) + size_t(y) * cairo_image_surface_get_stride(s.get()));
        for (int x = 0; x < w; ++x) {
            uint32_t a = seeThrough ? random() & 0xff : 255;
            // The stripes are 9 pixels wide, so their edges drift across the 8-pixel blocks. The
            // max() keeps a one-row picture from dividing by zero.
            uint32_t r = ((x * 7 + y * 3) & 0xff), g = (y * 255 / std::max(1, h - 1)), b = (x / 9 % 2 ? 230 : 20) ^ (random() & 0x1f);
            // Premultiplying keeps each colour at or below its alpha, as ARGB32 requires: 200 at
            // alpha 128 becomes 200 * 128 / 255 = 100.
            r = r * a / 255, g = g * a / 255, b = b * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

std::vector<uint32_t> pixelWords(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * w, cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s), size_t(w) * 4);
    return out;
}

// The whole picture coded once, decoded, then blurred pass by pass.
std::vector<uint32_t> wholePictureBlur(cairo_surface_t* source, double quality, int n, int passes)
{
    // The limit of 1e9 pixels is far above every case here, so decode() does not refuse on size.
    PixelFilters::Surface decoded(JpegCodec::decode(JpegCodec::encode(source, quality), 1e9));
    EXPECT_TRUE(decoded);
    if (!decoded)
        return {};
    for (int pass = 0; pass < passes; ++pass)
        EXPECT_TRUE(PixelFilters::boxConvolveInPlace(decoded.get(), n));
    return pixelWords(decoded.get());
}

} // namespace

TEST(JpegBoxBlurTest, BandsGiveTheWholePicturesBlurToTheByte)
{
    // Heights cut by the bands inside and on block edges, bands thinner
    // than the passes' reach, more bands than blocks, the phone's screen;
    // opaque and see-through pictures; 4:2:0 below 0.9 (one band).
    struct Case {
        // `bands` is only a request, since band heights are rounded up to whole blocks. 100 rows
        // in 3 bands give 34, then 40 rows: bands of 40, 40 and 20. 9 rows in 4 bands give 8-row
        // bands, so two, the second a single row although the passes reach 3 * 2 = 6 rows.
        int w, h, bands, n, passes;
        double quality;
        bool seeThrough;
    } cases[] = {
        { 750, 1334, 0, 5, 3, 1.0, false },
        { 750, 1334, 5, 5, 3, 1.0, true },
        { 33, 100, 3, 5, 3, 1.0, false },
        { 33, 100, 7, 9, 3, 1.0, true },
        { 17, 9, 4, 5, 3, 1.0, false },
        { 40, 64, 8, 1, 1, 1.0, false },
        { 21, 5, 2, 5, 3, 1.0, false },
        { 64, 97, 3, 5, 0, 1.0, false },
        { 64, 97, 3, 5, 3, 0.8, false },
    };
    unsigned seed = 1;
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " bands " + std::to_string(c.bands) + " n " + std::to_string(c.n)
            + " passes " + std::to_string(c.passes) + " q " + std::to_string(c.quality) + (c.seeThrough ? " see-through" : ""));
        auto picture = busyPicture(c.w, c.h, seed++, c.seeThrough);
        auto banded = JpegBoxBlur::blur(picture.get(), c.quality, c.n, c.passes, c.bands);
        // Stops here on null, because the next line reads the surface.
        ASSERT_TRUE(banded);
        EXPECT_EQ(pixelWords(banded.get()), wholePictureBlur(picture.get(), c.quality, c.n, c.passes));
    }
}

TEST(JpegBoxBlurTest, RefusesWhatIsNoPicture)
{
    EXPECT_FALSE(JpegBoxBlur::blur(nullptr, 1.0, 5, 3));
    // A valid ARGB32 surface, but without any rows to code.
    PixelFilters::Surface empty(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
    EXPECT_FALSE(JpegBoxBlur::blur(empty.get(), 1.0, 5, 3));
    // A8 holds one byte a pixel, where the blur reads four.
    PixelFilters::Surface grey(cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8));
    EXPECT_FALSE(JpegBoxBlur::blur(grey.get(), 1.0, 5, 3));
}
