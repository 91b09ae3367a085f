/*
 * Tests the JPEG codec by round trips: pictures are encoded, decoded again and compared within a
 * few levels a channel, since JPEG does not return exact values. Other cases cover flattening over
 * white, the pixel limit and damaged data. For the damaged data, a good file is encoded once and
 * then patched or cut at its markers.
 */
#include "platform/ui/images/JpegCodec.h"

#include "platform/ui/images/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace ui {
namespace {

// A w x h picture of colour ramps, opaque.
std::shared_ptr<Image> ramps(int w, int h)
{
    auto image = std::make_shared<Image>(w, h, 1);
    cairo_t* cr = cairo_create(image->surface());
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.9, 0.2, 0.4);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.7, 0.9);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    return image;
}

// The worst single-channel gap over all pixels. Alpha is left out, and the loops follow the size
// of `a`, so `b` must be at least as large; the caller asserts equal sizes first.
int largestDifference(const Image& a, const Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            auto p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            worst = std::max({ worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b) });
        }
    return worst;
}

TEST(JpegCodecTest, FullQualityKeepsTheColoursAndOddSizes)
{
    // 17 x 9 is no multiple of 8 either way, so the last blocks are only partly filled; 1 x 1 is
    // the extreme of that.
    for (auto [w, h] : { std::pair { 1, 1 }, { 17, 9 }, { 64, 48 } }) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto image = ramps(w, h);
        std::string jpeg = JpegCodec::encode(image->surface(), 1.0);
        ASSERT_TRUE(JpegCodec::isJpeg(jpeg));
        Image back(JpegCodec::decode(jpeg, 1e6), 1);
        ASSERT_EQ(back.pixelWidth(), w);
        ASSERT_EQ(back.pixelHeight(), h);
        EXPECT_LE(largestDifference(back, *image), 3);
        EXPECT_EQ(back.pixelAt(w - 1, h - 1).a, 255);
    }
}

TEST(JpegCodecTest, TransparencyAndOtherFormatsAreDrawnOverWhite)
{
    auto halfRed = Image::imageWithColor(1, 0, 0, 0.5, { 4, 4 }, 1);
    Image back(JpegCodec::decode(JpegCodec::encode(halfRed->surface(), 1.0), 1e6), 1);
    ASSERT_EQ(back.pixelWidth(), 4);
    // Half red is stored premultiplied as about (128, 0, 0) with alpha 128. Flattening adds the
    // uncovered 127 to each channel, giving 255, 127, 127.
    EXPECT_NEAR(back.pixelAt(2, 2).r, 255, 3);
    EXPECT_NEAR(back.pixelAt(2, 2).g, 127, 3);

    // RGB24 is not ARGB32, so this takes the path where cairo draws the surface over white.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 5, 3);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    Image blue(JpegCodec::decode(JpegCodec::encode(rgb, 1.0), 1e6), 1);
    cairo_surface_destroy(rgb);
    ASSERT_EQ(blue.pixelWidth(), 5);
    EXPECT_NEAR(blue.pixelAt(4, 2).b, 255, 3);
    EXPECT_NEAR(blue.pixelAt(4, 2).r, 0, 3);
}

TEST(JpegCodecTest, BadInputGivesNoneAndACutFileWhatItHas)
{
    std::string jpeg = JpegCodec::encode(ramps(64, 48)->surface(), 0.8);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(JpegCodec::decode("", 1e6), nullptr);
    // The first three bytes pass isJpeg(), so it is the header parser that has to refuse this one.
    EXPECT_EQ(JpegCodec::decode("\xff\xd8\xff garbage", 1e6), nullptr);
    // The picture has 64 * 48 = 3072 pixels and the limit is 3008.
    EXPECT_EQ(JpegCodec::decode(jpeg, 64.0 * 47), nullptr) << "more pixels than allowed";
    EXPECT_EQ(JpegCodec::encode(nullptr, 1.0), "");

    // A header that claims 60000 x 60000 pixels is refused before decoding.
    std::string huge = jpeg;
    // The start-of-frame marker is followed by two length bytes and one of precision, so the
    // height lies at +5 and +6 and the width at +7 and +8, high byte first. 0xea60 is 60000.
    size_t sof = huge.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = huge[sof + 7] = char(0xea), huge[sof + 6] = huge[sof + 8] = char(0x60);
    EXPECT_EQ(JpegCodec::decode(huge, 64.0 * 1024 * 1024), nullptr);
    EXPECT_EQ(Image::imageWithData(huge), nullptr);

    // A file cut in its picture data still gives the whole picture's size.
    size_t scan = jpeg.find("\xff\xda");
    // The coded picture data follows the start-of-scan marker. Cutting halfway between it and the
    // end keeps every header and loses only picture data, which decode() accepts as a warning.
    ASSERT_NE(scan, std::string::npos);
    cairo_surface_t* cut = JpegCodec::decode(jpeg.substr(0, (scan + jpeg.size()) / 2), 1e6);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(cut), 64);
    EXPECT_EQ(cairo_image_surface_get_height(cut), 48);
    cairo_surface_destroy(cut);
}

} // namespace
} // namespace ui
