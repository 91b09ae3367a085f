// zavo: the app's executable.
//
//   zavo [--open NAME[?key=value&...]] [--screenshot FILE] [--zoom Z]
//
// Start-up sets up logging, the bundle and the app's folders, registers
// every library's screens, builds the key window with its root screen (the
// one --open names, else the widget gallery) and reports each step. An
// unknown NAME prints "zavo: no screen named NAME" and exits with 2. With
// --screenshot it waits for requests in flight (at most 5 s) and running
// animations, writes the window as a PNG and exits (no display needed).
// Otherwise it opens a desktop window of the device's size when there is a
// display, and says so and exits when there is none.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/ZAVOSendViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowShell.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    auto options = AppLauncher::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s\n", AppLauncher::usage());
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
    std::string message;
    auto opened = AppLauncher::open(options->open.value_or(AppLauncher::kStartScreen), message);
    if (!opened) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }

    // The text tint of every text input (caret and selection).
    ZAVOSendViewController::load();

    auto window = ui::View::make<ui::Window>(ui::Screen::main().bounds());
    window->setBackgroundColor(ui::Color::whiteColor());
    window->setRootViewController(opened->root);
    window->makeKeyAndVisible();
    platform::log::info("start-up: key window shown with {}", opened->screen->className());
    loop.runUntilIdle();

    if (options->screenshot) {
        // Let posted work and short timers run, then what is in flight.
        loop.runFor(0.3);
        if (!AppLauncher::waitUntilQuiet())
            platform::log::warn("screenshot: requests still in flight after {} s", AppLauncher::kQuietTimeout);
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
