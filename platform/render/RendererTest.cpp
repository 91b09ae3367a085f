/*
 * Checks the renderer by reading pixels back from a small window with a blue background, a white
 * label and a controller that asks for a light status bar. One test counts light pixels in
 * horizontal bands, one sends the picture through a PNG file and back, and one writes to a device
 * that is full. The shared Application is reset before each test, because a test may change its
 * status bar setting.
 */
#include "platform/render/Renderer.h"

#include "platform/foundation/Folders.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/text/Label.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace render {
namespace {

class LightScreen : public ui::ViewController {
public:
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
};

class RendererTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        ui::Application::shared().reset();
        window = ui::View::make<ui::Window>(ui::Rect { 0, 0, 200, 300 });
        window->setRootViewController(ui::ViewController::make<LightScreen>());
        window->makeKeyAndVisible();
        auto& root = *window->rootViewController()->view();
        // Red is only 20 here and 255 in white, so lightPixels can tell text from background by
        // the red channel alone.
        root.setBackgroundColor(ui::Color::rgb(20, 40, 200));
        auto label = ui::View::make<ui::Label>(ui::Rect { 10, 100, 180, 40 });
        label->setText("截图 Screenshot");
        label->setTextColor(ui::Color::whiteColor());
        root.addSubview(label);
    }
    void TearDown() override
    {
        ui::Window::resetKeyWindow();
        ManualClockTest::TearDown();
    }
    // Pixels in a band that are much lighter than the background.
    static int lightPixels(const ui::Image& image, double y0, double y1)
    {
        int n = 0;
        // The band is given in points and its end is left out: 100 to 140 at scale 2 covers pixel
        // rows 200 to 279.
        for (int y = int(y0 * image.scale()); y < int(y1 * image.scale()); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                if (image.pixelAt(x, y).r > 150)
                    ++n;
        return n;
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(RendererTest, TheWindowIsDrawnAtTheScaleWithItsStatusBar)
{
    auto image = Renderer::renderWindow(*window, 2);
    ASSERT_EQ(image->pixelWidth(), 400);
    ASSERT_EQ(image->pixelHeight(), 600);
    // Pixel (20, 500) at scale 2 is point (10, 250), well below the label, which ends at y = 140.
    auto bg = image->pixelAt(20, 500);
    EXPECT_EQ(bg.b, 200);
    EXPECT_EQ(bg.g, 40);
    EXPECT_GT(lightPixels(*image, 100, 140), 50) << "the label's white text";
    EXPECT_GT(lightPixels(*image, 0, 20), 20) << "a light status bar for this screen";

    ui::Application::shared().setStatusBarHidden(true);
    auto hidden = Renderer::renderWindow(*window, 2);
    EXPECT_EQ(lightPixels(*hidden, 0, 20), 0);
}

TEST_F(RendererTest, WritesAPngThatDecodesToTheSamePixels)
{
    auto file = platform::Folders::tmp() / "window.png";
    ASSERT_TRUE(Renderer::writeWindowPNG(*window, file, 1));
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto decoded = ui::Image::imageWithData(bytes.str(), 1);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 200);
    auto direct = Renderer::renderWindow(*window, 1);
    // Plain background, a point within the label's frame, and the last pixel of the 200 by 300
    // image.
    for (auto [x, y] : { std::pair { 5, 250 }, std::pair { 100, 120 }, std::pair { 199, 299 } })
        EXPECT_EQ(decoded->pixelAt(x, y), direct->pixelAt(x, y));
    // Opening an output stream does not create directories, so this fails before a byte is
    // written.
    EXPECT_FALSE(Renderer::writeWindowPNG(*window, platform::Folders::tmp() / "no" / "such" / "dir" / "x.png", 1));
}

TEST_F(RendererTest, AWriteThatFailsWhenFlushedIsAFailure)
{
    // A picture small enough to sit in the stream's buffer until the file
    // is closed; the full device refuses it only then.
    auto tiny = ui::Image::imageWithColor(1, 0, 0, 1, { 1, 1 }, 1);
    // Guards the premise: a larger PNG could reach the device during the write and fail before the
    // close.
    ASSERT_LT(tiny->pngData().size(), 512u);
    if (!std::ofstream("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(Renderer::writePNG(*tiny, "/dev/full"));
}

} // namespace
} // namespace render
