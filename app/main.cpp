// zavo: the app's executable.
//
//   zavo [--screenshot FILE] [--zoom Z]
//
// Start-up sets up logging, the bundle and the app's folders, builds the
// key window with its root screen and reports each step. With --screenshot
// it lets the run loop settle, writes the window as a PNG and exits (no
// display needed). Otherwise it opens a desktop window of the device's size
// when there is a display, and says so and exits when there is none.
#include "app/AppRegistration.h"
#include "app/DemoViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowShell.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct Options {
    std::optional<std::string> screenshot;
    double zoom = 1;
};

void usage() { std::fprintf(stderr, "usage: zavo [--screenshot FILE] [--zoom Z]\n"); }

std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--screenshot" && i + 1 < argc) {
            o.screenshot = argv[++i];
        } else if (arg == "--zoom" && i + 1 < argc) {
            char* end = nullptr;
            o.zoom = std::strtod(argv[++i], &end);
            if (!end || *end || !(o.zoom >= 0.25 && o.zoom <= 4))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parse(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    platform::log::init();
    auto& loop = platform::RunLoop::main();
    const auto& device = platform::DeviceProfile::current();
    platform::log::info("zavo {} starting", platform::Bundle::main().shortVersionString());
    platform::log::info("start-up: resources at {}", platform::Bundle::main().resourcePath().string());
    platform::log::info("start-up: app folder {}", platform::Folders::root().string());
    platform::log::info("start-up: device {}x{} points at scale {}, system {}", device.screenWidth, device.screenHeight, device.scale,
        device.systemVersion);

    AppRegistration::registerAll();

    // The text tint of every text input (caret and selection).
    ui::TextField::setAppearanceTintColor(ui::Color::rgb(255, 94, 86));
    ui::TextView::setAppearanceTintColor(ui::Color::rgb(255, 94, 86));

    auto window = ui::View::make<ui::Window>(ui::Screen::main().bounds());
    window->setBackgroundColor(ui::Color::whiteColor());
    window->setRootViewController(ui::ViewController::make<DemoViewController>());
    window->makeKeyAndVisible();
    platform::log::info("start-up: key window shown with {}", window->rootViewController()->className());
    loop.runUntilIdle();

    if (options->screenshot) {
        // Let posted work and short timers run before the picture is taken.
        loop.runFor(0.3);
        loop.runUntilIdle();
        if (!render::Renderer::writeWindowPNG(*window, *options->screenshot)) {
            platform::log::error("screenshot: could not write {}", *options->screenshot);
            return 1;
        }
        platform::log::info("screenshot: wrote {}", *options->screenshot);
        return 0;
    }

    if (!render::WindowShell::displayAvailable()) {
        platform::log::info("no display: set DISPLAY to open the window, or use --screenshot FILE");
        return 0;
    }
    render::WindowShell shell(window, options->zoom, "zavo");
    if (!shell.open()) {
        platform::log::error("window: {}", shell.error());
        return 1;
    }
    return shell.run();
}
