/*
 * Checks pictures from bytes to paint: encoding and decoding, resizing and cropping in points,
 * look-up by name in the bundle, and painting through an opaque view of the pixels. Sizes are
 * given in points, and multiplying by the scale gives the pixel numbers the tests expect. The
 * named-image tests point the main bundle at a temporary folder and clear the name cache on both
 * sides of each test, so that pictures don't leak between bundles. The painting test compares
 * whole rendered surfaces byte by byte.
 */
#include "platform/ui/images/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/SurfaceBytesTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ui {
namespace {

// A colour gradient with some noise, so that JPEG quality matters.
std::shared_ptr<Image> gradient(int w, int h)
{
    auto image = std::make_shared<Image>(w, h, 1);
    cairo_t* cr = cairo_create(image->surface());
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.1, 0.3, 0.9);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.6, 0.1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    for (int i = 0; i < w; i += 3) {
        // Puts one bright dot in each third column, at a row that jumps about: with h = 64, column
        // 30 gets row 210 % 64 = 18. Such sharp dots are costly for JPEG, which makes file size
        // depend on quality.
        cairo_rectangle(cr, i, (i * 7) % h, 1, 1);
        cairo_set_source_rgb(cr, (i % 5) / 5.0, 1, 0);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_mark_dirty(image->surface());
    return image;
}

std::vector<std::string> g_logLines;
// Log lines may come from other threads, so the hook appends under this lock.
std::mutex g_logMutex;
void hook(platform::log::Level, const std::string& line)
{
    std::lock_guard lock(g_logMutex);
    g_logLines.push_back(line);
}

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndItsAlpha)
{
    // 3 x 2 points at scale 2 make the 6 x 4 pixels that the loops below walk through.
    auto red = Image::imageWithColor(1, 0, 0, 1, { 3, 2 }, 2);
    auto faint = Image::imageWithColor(0, 0.5, 1, 0.5, { 3, 2 }, 2);
    for (const auto& source : { red, faint }) {
        std::string png = source->pngData();
        ASSERT_FALSE(png.empty());
        // The first byte of the PNG signature is not a letter; the name follows it.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        auto back = Image::imageWithData(png, 2);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pixelWidth(), 6);
        EXPECT_EQ(back->size(), (Size { 3, 2 }));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(back->pixelAt(x, y), source->pixelAt(x, y));
    }
}

TEST(ImageTest, JpegQualityTradesSizeForFidelityAndFlattensOverWhite)
{
    // A gradient, so that quality matters.
    auto image = gradient(64, 64);
    std::string high = image->jpegData(0.95), low = image->jpegData(0.1);
    ASSERT_FALSE(high.empty());
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size(), high.size());
    auto decoded = Image::imageWithData(high);
    ASSERT_TRUE(decoded);
    auto p = decoded->pixelAt(1, 1), q = image->pixelAt(1, 1);
    // JPEG is lossy, so colours are compared within 12 steps; alpha is exactly 255 because the
    // format stores none.
    EXPECT_NEAR(p.b, q.b, 12);
    EXPECT_NEAR(p.r, q.r, 12);
    EXPECT_EQ(p.a, 255);

    auto clear = Image::imageWithColor(0, 0, 0, 0, { 8, 8 }, 1);
    auto flattened = Image::imageWithData(clear->jpegData(0.9));
    ASSERT_TRUE(flattened);
    EXPECT_GT(flattened->pixelAt(4, 4).r, 245) << "transparent becomes white";
}

TEST(ImageTest, DataThatIsNotAnImageGivesNone)
{
    // The last one has a valid PNG signature but no usable chunk after it, so recognising the
    // format is not enough to get a picture.
    for (std::string data : { std::string(), std::string("not an image"), std::string("\x89PNG\r\n\x1a\n", 8) + "truncated" })
        EXPECT_EQ(Image::imageWithData(data), nullptr);
}

TEST(ImageTest, ResizeAndCropWorkInPoints)
{
    auto image = Image::imageWithColor(0, 1, 0, 1, { 10, 20 }, 2);
    // The scale of 2 is kept, so 5 points become 10 pixels; passing a scale of 1 below gives 5.
    auto half = image->resized({ 5, 10 });
    EXPECT_EQ(half->pixelWidth(), 10);
    EXPECT_EQ(half->scale(), 2);
    EXPECT_EQ(half->pixelAt(5, 5).g, 255);
    auto oneX = image->resized({ 5, 10 }, 1);
    EXPECT_EQ(oneX->pixelWidth(), 5);

    auto crop = image->cropped({ 2, 3, 4, 100 });
    ASSERT_TRUE(crop);
    // The height of 100 is cut to what lies below y = 3, which is 20 - 3 = 17. A rectangle wholly
    // outside gives null, not an empty picture.
    EXPECT_EQ(crop->size(), (Size { 4, 17 })); // clamped to the image
    EXPECT_EQ(image->cropped({ 50, 50, 5, 5 }), nullptr);
}

class NamedImageTest : public ::testing::Test {
protected:
    // The two dot files differ in colour, red at 1x and blue at 2x, so a pixel tells which one was
    // picked. The cache is cleared after the bundle path changes, since a name cached earlier
    // would otherwise hide the new folder.
    void SetUp() override
    {
        saved = platform::Bundle::main().resourcePath();
        root = platform::Folders::tmp() / "named-images";
        std::filesystem::create_directories(root / "images");
        write("dot.png", Image::imageWithColor(1, 0, 0, 1, { 2, 2 }, 1));
        write("dot@2x.png", Image::imageWithColor(0, 0, 1, 1, { 2, 2 }, 2));
        write("角标@2x.png", Image::imageWithColor(1, 0, 0, 1, { 2, 2 }, 2));
        // A file outside the images folder that a crafted name might reach.
        write("../secret.png", Image::imageWithColor(0, 1, 0, 1, { 1, 1 }, 1));
        platform::Bundle::main().setResourcePath(root);
        Image::clearNamedCache();
        platform::DeviceProfile::current().scale = 2;
        platform::log::setHook(hook);
        g_logLines.clear();
    }
    void TearDown() override
    {
        platform::log::setHook(nullptr);
        platform::Bundle::main().setResourcePath(saved);
        Image::clearNamedCache();
    }
    void write(const std::string& name, const std::shared_ptr<Image>& image)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(root / "images" / name, std::ios::binary) << image->pngData();
    }
    std::filesystem::path saved, root;
};

TEST_F(NamedImageTest, PicksTheFileForTheScreenScale)
{
    auto dot = Image::imageNamed("dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->scale(), 2);
    EXPECT_EQ(dot->pixelAt(0, 0).b, 255);
    // Comparing pointers shows that the second look-up returned the cached object, not an equal
    // copy.
    EXPECT_EQ(Image::imageNamed("dot.png"), dot) << "cached, extension ignored";
    EXPECT_TRUE(Image::imageNamed("角标"));
}

TEST_F(NamedImageTest, PixelsComeOnFirstUseAndABrokenBodyGivesBlankPixelsOfItsSize)
{
    // Its size is known from the header before anything is decoded.
    auto png = Image::imageWithColor(0, 0.5, 1, 1, { 30, 20 }, 2)->pngData();
    std::ofstream(root / "images" / "banner@2x.png", std::ios::binary) << png;
    // A file whose header is whole and whose data is cut short.
    std::ofstream(root / "images" / "cut@2x.png", std::ios::binary) << png.substr(0, 40);
    Image::clearNamedCache();

    // The cut file keeps 40 bytes: the 8-byte signature, the 25-byte header chunk and 7 more. Its
    // size is therefore readable but its pixels are not, and they come out as zeros.
    struct Case {
        const char* name;
        int blue; // of the middle pixel, once decoded
        int alpha;
    } cases[] = { { "banner", 255, 255 }, { "cut", 0, 0 } };
    for (auto c : cases) {
        auto image = Image::imageNamed(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelWidth(), 60) << c.name;
        EXPECT_EQ(image->pixelHeight(), 40) << c.name;
        EXPECT_EQ(image->size(), (Size { 30, 20 })) << c.name;
        // Two threads asking at once get one and the same decoded picture.
        cairo_surface_t* seen[2] = {};
        std::thread other([&] { seen[1] = image->surface(); });
        seen[0] = image->surface();
        // The join has to come before seen[1] is read, as the other thread writes it.
        other.join();
        ASSERT_NE(seen[0], nullptr) << c.name;
        EXPECT_EQ(seen[0], seen[1]) << c.name;
        EXPECT_EQ(cairo_image_surface_get_width(seen[0]), 60) << c.name;
        EXPECT_EQ(image->pixelAt(30, 20).b, c.blue) << c.name;
        EXPECT_EQ(image->pixelAt(30, 20).a, c.alpha) << c.name;
    }
}

TEST_F(NamedImageTest, UnknownOrCraftedNamesGiveNothingAndALogLine)
{
    for (std::string name : { "missing", "../secret", "images/dot", "/etc/passwd", "" }) {
        EXPECT_EQ(Image::imageNamed(name), nullptr) << name;
        EXPECT_FALSE(Image::hasImageNamed(name));
    }
    std::lock_guard lock(g_logMutex);
    ASSERT_FALSE(g_logLines.empty());
    // The log was emptied in SetUp and "missing" is asked for first, so its line is at the front.
    EXPECT_NE(g_logLines.front().find("missing"), std::string::npos);
}

TEST(ImageTest, CapInsetsKeepCornersWhenStretched)
{
    auto base = Image::imageWithColor(1, 1, 1, 1, { 10, 10 }, 1);
    auto stretchable = base->resizableImageWithCapInsets({ 2, 3, 4, 5 });
    EXPECT_EQ(stretchable->capInsets(), (EdgeInsets { 2, 3, 4, 5 }));
    // The insets only mark which edges stay unstretched; they take nothing off the picture's size.
    EXPECT_EQ(stretchable->size(), base->size());
}

// A decoded picture through which nothing shows is painted from an opaque
// view of its pixels: wherever and however it is drawn (at its size on whole
// pixels and between them, enlarged, shrunk, stretched, as a pattern) the
// pixels are those the same picture with its alpha gives. A picture with
// a single translucent pixel is painted as it is.
TEST(ImageTest, AnOpaquePictureIsPaintedFromAnOpaqueViewOfTheSamePixels)
{
    auto photo = Image::imageWithData(gradient(40, 30)->jpegData(0.9), 2);
    auto png = Image::imageWithData(gradient(40, 30)->pngData(), 2);
    auto faint = gradient(40, 30);
    {
        cairo_t* cr = cairo_create(faint->surface());
        // SOURCE replaces the pixel, alpha included. The default operator would blend the
        // half-transparent red over an opaque pixel and leave it opaque.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
        cairo_rectangle(cr, 7, 7, 1, 1);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    auto translucent = Image::imageWithData(faint->pngData(), 2);
    ASSERT_TRUE(photo && png && translucent);
    EXPECT_NE(photo->paintingSurface(), photo->surface());
    EXPECT_NE(png->paintingSurface(), png->surface());
    EXPECT_EQ(translucent->paintingSurface(), translucent->surface());

    // The same pixels in a surface of their own, painted with their alpha.
    auto withAlpha = [](const Image& image) {
        // A picture built by the constructor rather than decoded, so it has no separate opaque
        // view and is painted from its own surface.
        auto copy = std::make_shared<Image>(image.pixelWidth(), image.pixelHeight(), image.scale());
        cairo_t* cr = cairo_create(copy->surface());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return copy;
    };
    struct Way {
        const char* name;
        std::function<void(Canvas&, const std::shared_ptr<Image>&)> draw;
    };
    // At scale 2 the 40 x 30 pixel picture measures 20 x 15 points, so the first way maps pixels
    // one to one, while an offset of 2.3 points lands at 4.6 pixels and forces interpolation.
    const Way ways[] = {
        { "at its size", [](Canvas& c, const auto& i) { c.drawImage(*i, { 2, 3, 20, 15 }); } },
        { "between pixels", [](Canvas& c, const auto& i) { c.drawImage(*i, { 2.3, 3.7, 20, 15 }); } },
        { "enlarged", [](Canvas& c, const auto& i) { c.drawImage(*i, { 1.5, 0.25, 47, 33 }); } },
        { "shrunk", [](Canvas& c, const auto& i) { c.drawImage(*i, { 4, 4, 9.5, 7 }); } },
        { "stretched", [](Canvas& c, const auto& i) { c.drawImage(*i->resizableImageWithCapInsets({ 4, 5, 4, 5 }), { 1, 2, 45.5, 30 }); } },
        { "as a pattern", [](Canvas& c, const auto& i) { c.drawPattern(*i, { 0.5, 1, 48, 34 }, 1); } },
        { "faded", [](Canvas& c, const auto& i) { c.drawImage(*i, { 2, 3, 20, 15 }, 0.6); } },
    };
    for (const auto& image : { photo, png }) {
        auto reference = withAlpha(*image);
        // If the reference were painted from an opaque view too, the comparison below would prove
        // nothing.
        ASSERT_EQ(reference->paintingSurface(), reference->surface());
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            auto drawn = [&](const std::shared_ptr<Image>& picture) {
                // The canvas is 50 x 35 points, enough for each rectangle above. It is first
                // filled with an opaque colour, so that a picture edge blended differently would
                // change the bytes.
                return surfaceBytes(100, 70, [&](cairo_t* cr) {
                    cairo_set_source_rgb(cr, 0.2, 0.9, 0.4);
                    cairo_paint(cr);
                    cairo_scale(cr, 2, 2);
                    Canvas canvas(cr, 2);
                    way.draw(canvas, picture);
                });
            };
            EXPECT_EQ(drawn(image), drawn(reference));
        }
    }
}

} // namespace
} // namespace ui
