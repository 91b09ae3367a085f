#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/viewadditions/UIImageImageColor.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

using namespace UIImageGrayImage;

namespace {

// A w x h point image at `scale`, each pixel from `at(x, y)` in points.
std::shared_ptr<ui::Image> painted(double w, double h, double scale, const std::function<ui::Color(int, int)>& at)
{
    int pw = int(w * scale), ph = int(h * scale);
    auto image = std::make_shared<ui::Image>(pw, ph, scale);
    cairo_t* cr = cairo_create(image->surface());
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            ui::Color c = at(int(x / scale), int(y / scale));
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_rectangle(cr, x, y, 1, 1);
            cairo_fill(cr);
        }
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    return image;
}

class UIImageGrayImageTest : public ZAVOWidgetTestFixture {};

TEST_F(UIImageGrayImageTest, GreyCopies)
{
    // Red, half-transparent green, transparent.
    auto source = painted(3, 1, 1, [](int x, int) {
        return x == 0 ? ui::Color::red() : x == 1 ? ui::Color(0, 1, 0, 0.5) : ui::Color::clear();
    });
    auto grey = convertToGrayscale(*source);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->scale(), 1);
    EXPECT_EQ(grey->pixelAt(0, 0), (ui::Image::Pixel { 84, 84, 84, 255 }));
    EXPECT_EQ(grey->pixelAt(1, 0).a, 128); // alpha kept
    EXPECT_EQ(grey->pixelAt(2, 0).a, 0);

    auto flat = getGrayImage(source);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->pixelAt(0, 0), (ui::Image::Pixel { 76, 76, 76, 255 }));
    EXPECT_EQ(flat->pixelAt(2, 0), (ui::Image::Pixel { 0, 0, 0, 255 })); // no alpha: black
    EXPECT_EQ(getGrayImage(nullptr), nullptr);

    // A 2x picture of 40 points becomes 40 pixels.
    auto big = painted(40, 40, 2, [](int, int) { return ui::Color::blue(); });
    EXPECT_EQ(convertToGrayscale(*big)->pixelWidth(), 40);
    auto round = circleImage(*big);
    EXPECT_EQ(round->pixelWidth(), 40);
    EXPECT_EQ(round->pixelAt(0, 0).a, 0);       // corner cut away
    EXPECT_EQ(round->pixelAt(20, 20).a, 255);   // centre kept
    EXPECT_NE(circleImageNamed("头像"), nullptr);
    EXPECT_EQ(circleImageNamed("no such picture"), nullptr);
}

TEST_F(UIImageGrayImageTest, BoxBlurKernelsAndTheRecipesBox)
{
    EXPECT_EQ(blurKernelSize(0.1), 5);
    EXPECT_EQ(blurKernelSize(0.2), 9);
    EXPECT_EQ(blurKernelSize(0), 1);
    EXPECT_EQ(blurBoxSize(10, 2), 39);
    EXPECT_EQ(blurBoxSize(10, 1), 19);

    // A black line on white spreads to kernel-wide after three passes.
    auto line = painted(21, 5, 1, [](int x, int) { return x == 10 ? ui::Color::black() : ui::Color::whiteColor(); });
    auto blurred = blurImageWithBlur(*line, 0.1);
    ASSERT_NE(blurred, nullptr);
    EXPECT_EQ(blurred->pixelAt(0, 2).a, 255);
    EXPECT_LT(blurred->pixelAt(10, 2).r, 220);
    EXPECT_LT(blurred->pixelAt(16, 2).r, 255);   // reach 3 * 2 = 6 pixels
    EXPECT_GT(blurred->pixelAt(17, 2).r, 250);
    // Transparent parts come back white (the JPEG round trip), opaque.
    auto clear = painted(4, 4, 1, [](int, int) { return ui::Color::clear(); });
    auto fromClear = blurImageWithBlur(*clear, 0.1);
    EXPECT_GT(fromClear->pixelAt(2, 2).r, 250);
    EXPECT_EQ(fromClear->pixelAt(2, 2).a, 255);
    EXPECT_EQ(blurImageWithBlur(ui::Image(0, 0), 0.1), nullptr);
}

TEST_F(UIImageGrayImageTest, GaussianGrowsAndTheRecipeTintsAndRefusesBadInput)
{
    auto square = painted(10, 10, 1, [](int, int) { return ui::Color::red(); });
    auto g = gaussImageBlur(*square, 2);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->pixelWidth(), 10 + 2 * 6);
    EXPECT_GT(g->pixelAt(4, 11).a, 0); // spread beyond the old edge
    auto view = gaussImageBlurWithType(*square, ui::BlurEffectStyle::Dark);
    EXPECT_EQ(view->frame(), (ui::Rect { 0, 0, 10, 10 }));
    EXPECT_EQ(view->effect().style, ui::BlurEffectStyle::Dark);

    // Radius 0: only the tint over the picture, whatever the saturation.
    auto white = painted(4, 4, 2, [](int, int) { return ui::Color::whiteColor(); });
    auto tinted = applyBlurWithRadius(*white, 0, ui::Color(0, 0, 0, 0.5), 1.8, nullptr);
    ASSERT_NE(tinted, nullptr);
    EXPECT_NEAR(tinted->pixelAt(3, 3).r, 128, 1);
    EXPECT_EQ(tinted->scale(), 2);
    // Saturation 0 with a blur greys the picture.
    auto red = painted(6, 6, 2, [](int, int) { return ui::Color::red(); });
    auto desaturated = applyBlurWithRadius(*red, 1, std::nullopt, 0, nullptr);
    auto p = desaturated->pixelAt(6, 6);
    EXPECT_NEAR(p.r, p.g, 2);
    EXPECT_NEAR(p.r, 54, 3); // 0.2126 of red
    // A mask keeps the original where it is clear.
    auto mask = painted(6, 6, 1, [](int x, int) { return x < 3 ? ui::Color::black() : ui::Color::clear(); });
    auto masked = applyBlurWithRadius(*red, 1, std::nullopt, 0, mask);
    EXPECT_NEAR(masked->pixelAt(2, 6).r, 54, 3);
    EXPECT_EQ(masked->pixelAt(10, 6).r, 255);

    EXPECT_EQ(applyBlurWithRadius(ui::Image(1, 1, 2), 5, std::nullopt, 1, nullptr), nullptr); // half a point
}

TEST_F(UIImageGrayImageTest, OneColourPicturesAndTheScreen)
{
    auto dot = UIImageImageColor::imageWithColor(ui::Color::rgb(254, 113, 161));
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->scale(), 1);
    EXPECT_EQ(dot->pixelAt(0, 0), (ui::Image::Pixel { 254, 113, 161, 255 }));

    auto rounded = UIImageImageColor::imageWithColor(ui::Color::red(), 4);
    EXPECT_EQ(rounded->size(), (ui::Size { 9, 9 }));
    EXPECT_EQ(rounded->capInsets(), (ui::EdgeInsets { 4, 4, 4, 4 }));
    EXPECT_EQ(rounded->pixelAt(0, 0).a, 0);          // a corner is round
    EXPECT_EQ(rounded->pixelAt(9, 9).a, 255);
    EXPECT_EQ(rounded->pixelAt(9, 0).a, 255);        // no outline drawn at the edge
    // Drawn 100 x 30, its corners keep the radius of 4.
    auto page = ui::View::make(ui::Rect { 0, 0, 100, 30 });
    auto stretched = painted(100, 30, 1, [](int, int) { return ui::Color::clear(); });
    cairo_t* cr = cairo_create(stretched->surface());
    {
        ui::Canvas canvas(cr, 1);
        canvas.drawImage(*rounded, { 0, 0, 100, 30 });
    }
    cairo_destroy(cr);
    EXPECT_EQ(stretched->pixelAt(0, 0).a, 0);
    EXPECT_EQ(stretched->pixelAt(50, 0).a, 255);
    EXPECT_EQ(stretched->pixelAt(99, 15).a, 255);

    auto content = ui::View::make(ui::Rect { 10, 10, 50, 50 });
    content->setBackgroundColor(ui::Color::blue());
    window->addSubview(content);
    auto shot = screenshot();
    EXPECT_EQ(shot->size(), (ui::Size { 320, 568 }));
    EXPECT_EQ(shot->pixelAt(40, 40).b, 255);
}

// A blur whose result the main loop drops unrun (a reset, a loop torn
// down) no longer counts as under way, so no one waits for it for ever.
TEST_F(UIImageGrayImageTest, ABlurTheMainLoopDropsIsNoLongerPending)
{
    auto picture = painted(40, 30, 1, [](int x, int) { return x < 20 ? ui::Color::red() : ui::Color::blue(); });
    for (const ImagePtr& image : { ImagePtr(), picture }) {
        SCOPED_TRACE(image ? "blurred on a worker" : "answered on the main loop");
        const size_t before = pendingBlurCount();
        bool answered = false;
        blurImageWithBlurAsync(image, 10, [&](ImagePtr) { answered = true; });
        EXPECT_EQ(pendingBlurCount(), before + 1);
        platform::DispatchQueue::global().drain();
        platform::RunLoop::main().reset();
        EXPECT_EQ(pendingBlurCount(), before);
        EXPECT_FALSE(answered);
    }
    // One that is answered is counted down as well.
    bool answered = false;
    blurImageWithBlurAsync(picture, 10, [&](ImagePtr blurred) { answered = blurred != nullptr; });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return answered; }));
    EXPECT_EQ(pendingBlurCount(), 0u);
}

} // namespace
