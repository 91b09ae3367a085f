/*
 * Paints a ui::Window or a view tree with cairo and hands back an image or a PNG file.
 * renderWindow makes the pixel image and a context scaled to points; drawWindow lays the window
 * out, draws its views and puts the status bar over them; writeWindowPNG chains renderWindow and
 * writePNG. A caller with its own context may enter at drawWindow, but has to clear and scale it
 * first. The status bar keeps its clock layout in a function static, so two threads must not draw
 * at once.
 */
#include "platform/render/Renderer.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/text/TextLayout.h"

#include <cairo.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

namespace render {

void Renderer::drawStatusBar(ui::Window& window, cairo_t* cr, double scale)
{
    auto& app = ui::Application::shared();
    if (app.isStatusBarHidden())
        return;
    bool light = ui::ViewController::statusBarStyleInForce() == ui::StatusBarStyle::LightContent;
    ui::Color color = light ? ui::Color::whiteColor() : ui::Color::black();
    // The clock reads the run loop's clock, so a test's manual clock pins it.
    std::time_t now = static_cast<std::time_t>(platform::RunLoop::main().now());
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    // The clock's layout is kept until its text or colour changes: it is
    // the same for a minute of frames.
    static struct {
        std::string text;
        ui::Color color;
        // Empty until the first draw, which is why the test below checks it before it compares
        // text and colour.
        std::optional<ui::TextLayout> layout;
    } clock;
    if (!clock.layout || clock.text != text || !(clock.color == color)) {
        ui::TextStyle style;
        style.font = ui::Font::boldSystemFontOfSize(12);
        style.color = color;
        style.numberOfLines = 1;
        clock.layout.emplace(std::string(text), style, ui::Size { 0, 0 });
        clock.text = text;
        clock.color = color;
    }
    const ui::TextLayout& layout = *clock.layout;
    ui::Canvas canvas(cr, scale);
    double w = window.bounds().width();
    // Centred both ways: in a window 200 wide, a layout of 30 by 14 starts at x = 85, y = 3.
    layout.draw(canvas, { (w - layout.size().width) / 2, (kStatusBarHeight - layout.size().height) / 2 });
    // A battery outline on the right.
    canvas.strokeRoundedRect({ w - 32, 6.5, 22, 8 }, 2, color, 1);
    // The outline spans w - 32 to w - 10 and this fill w - 30 to w - 15. The level is a constant,
    // not a reading from the device.
    canvas.fillRect({ w - 30, 8.5, 15, 4 }, color);
    canvas.fillRect({ w - 9.5, 9, 1.5, 3 }, color);
}

void Renderer::drawWindow(ui::Window& window, cairo_t* cr, double scale)
{
    // Layout has to come before drawing, so that the views are painted at their current frames.
    window.layoutForDisplay();
    ui::drawViewTree(window, cr, scale);
    drawStatusBar(window, cr, scale);
}

std::shared_ptr<ui::Image> Renderer::renderWindow(ui::Window& window, double scale)
{
    if (scale <= 0)
        scale = ui::Screen::main().scale();
    ui::Size size = window.bounds().size;
    // 200 points at scale 2 give 400 pixels. An empty window still gets one pixel, so the image
    // never has a zero side.
    int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    auto image = std::make_shared<ui::Image>(w, h, scale);
    cairo_t* cr = cairo_create(image->surface());
    // A window with no background shows black, as a screen would.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // From here one unit is one point, as drawWindow expects.
    cairo_scale(cr, scale, scale);
    drawWindow(window, cr, scale);
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    return image;
}

std::shared_ptr<ui::Image> Renderer::renderView(ui::View& view, double scale) { return ui::snapshotView(view, scale, true); }

bool Renderer::writePNG(const ui::Image& image, const std::filesystem::path& file)
{
    std::string png = image.pngData();
    // Checked before the file is opened, so a failed encoding does not truncate a file already
    // there.
    if (png.empty())
        return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    // A full disk may only show when the buffer is flushed.
    out.close();
    return !out.fail();
}

bool Renderer::writeWindowPNG(ui::Window& window, const std::filesystem::path& file, double scale)
{
    auto image = renderWindow(window, scale);
    return image && writePNG(*image, file);
}

} // namespace render
