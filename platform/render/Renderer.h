#pragma once
// render::Renderer: turns a window (or any view tree) into pixels: the
// layout pass, the view tree drawn with cairo and Pango at the screen's
// scale, and over a window the status bar (a clock, dark or light as the
// screens ask). Writes PNG files.
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"

#include <filesystem>
#include <memory>

typedef struct _cairo cairo_t;

namespace render {

class Renderer {
public:
    // The window as the screen shows it, at `scale` (0: the screen's).
    static std::shared_ptr<ui::Image> renderWindow(ui::Window& window, double scale = 0);
    // Any view tree, white behind it.
    static std::shared_ptr<ui::Image> renderView(ui::View& view, double scale = 0);
    // Draws the window into a context already scaled to points.
    static void drawWindow(ui::Window& window, cairo_t* cr, double scale);

    static bool writePNG(const ui::Image& image, const std::filesystem::path& file);
    static bool writeWindowPNG(ui::Window& window, const std::filesystem::path& file, double scale = 0);

    static constexpr double kStatusBarHeight = 20;

private:
    static void drawStatusBar(ui::Window& window, cairo_t* cr, double scale);
};

} // namespace render
