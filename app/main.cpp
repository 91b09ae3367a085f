// zavo: the app's executable, a thin shell around the app delegate.
//
//   zavo [--open NAME[?key=value&...]] [--screenshot FILE] [--zoom Z]
//
// Sets up logging, registers every library's screens and hands start-up to
// the app delegate, which opens on the first-launch guide or the main tab
// bar. --open pushes the screen NAME names on the selected tab (a screen
// that fills the window becomes the root); an unknown NAME prints "zavo: no
// screen named NAME" and exits with 2. With --screenshot it waits for
// requests in flight (at most 5 s) and running animations, writes the
// window as a PNG and exits (no display needed). Otherwise it opens a
// desktop window of the device's size when there is a display, and says
// so and exits when there is none. Every way out saves the object store.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/startup/AppDelegate.h"
#include "home/search/ZAVOSearchQuestionResultTableView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkThread.h"
#include "platform/render/Renderer.h"
#include "platform/render/WindowShell.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/web/WebContentProcess.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Start-up's requests and first pages are over by then.
constexpr double kSpareAfterLaunchSeconds = 2;

// Logs how long each start-up step took since the previous one.
class StepClock {
public:
    explicit StepClock(std::chrono::steady_clock::time_point start)
        : m_last(start)
    {
    }
    void step(const char* what)
    {
        auto now = std::chrono::steady_clock::now();
        platform::log::info("start-up: {} took {:.1f} ms", what, std::chrono::duration<double, std::milli>(now - m_last).count());
        m_last = now;
    }

private:
    std::chrono::steady_clock::time_point m_last;
};

// Holds back the loading of libcurl (and the libraries under it) until the
// first frame is drawn: the loader's lock it takes for that long would stop
// any thread start-up makes. Requests made before wait in their queue.
class NetworkLibraryHold {
public:
    NetworkLibraryHold() { platform::net::NetworkThread::holdLibraryOpening(); }
    ~NetworkLibraryHold() { release(); }
    NetworkLibraryHold(const NetworkLibraryHold&) = delete;
    NetworkLibraryHold& operator=(const NetworkLibraryHold&) = delete;
    void release() { platform::net::NetworkThread::releaseLibraryOpening(); }
};

int run(const AppLauncher::Options& options, std::chrono::steady_clock::time_point start, StepClock& steps,
    NetworkLibraryHold& networkHold)
{
    auto& loop = platform::RunLoop::main();
    auto& app = AppDelegate::shared();
    // The question search's hot words are asked for once, before the app
    // delegate starts (so before the common headers are set). Not earlier
    // in main: the network manager it makes must come after the run loop,
    // whose timers it leaves behind at exit.
    ZAVOSearchQuestionResultTableView::load();
    steps.step("hot words asked for");
    // A screen asked for by name is what shows: the launch advertisement,
    // which the launch puts up at once when its picture is stored, stays away.
    if (options.open)
        ZAVOViewControllerTransManage::sharedInstance().setAdvertisementWithheld(true);
    app.didFinishLaunchingWithOptions(std::nullopt);
    steps.step("app delegate launched");
    auto window = app.window();
    if (options.open) {
        std::string message;
        auto opened = AppLauncher::open(*options.open, message);
        if (!opened) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 2;
        }
        if (window->rootViewController() != opened->root)
            window->setRootViewController(opened->root);
    }
    platform::log::info("start-up: key window shown with {}", window->rootViewController()->className());
    {
        // The work start-up posted (a location fix, the push registration)
        // saves settings step by step: one write for all of it.
        platform::UserDefaults::Batch settingsWrittenOnce;
        loop.runUntilIdle();
    }
    steps.step("posted work run");

    if (!options.screenshot && render::WindowShell::displayAvailable()) {
        networkHold.release();
        render::WindowShell shell(window, options.zoom, "zavo");
        if (!shell.open()) {
            platform::log::error("window: {}", shell.error());
            return 1;
        }
        // Once the app is idle after launch, a web-content process is kept
        // ready: the first page she opens does not wait for its start. It
        // goes at the quit.
        loop.postDelayed(kSpareAfterLaunchSeconds, [] { ui::WebContentProcess::setKeepsSpare(true); });
        return shell.run();
    }

    // Headless: the first frame is drawn off screen.
    render::Renderer::renderWindow(*window, platform::DeviceProfile::current().scale);
    steps.step("first frame laid out and drawn");
    auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    platform::log::info("start-up: first frame drawn {:.0f} ms after start", elapsed);
    networkHold.release();

    if (options.screenshot) {
        // Let posted work and short timers run, then what is in flight.
        loop.runFor(0.3);
        if (!AppLauncher::waitUntilQuiet())
            platform::log::warn("screenshot: requests still in flight after {} s", AppLauncher::kQuietTimeout);
        if (!render::Renderer::writeWindowPNG(*window, *options.screenshot)) {
            platform::log::error("screenshot: could not write {}", *options.screenshot);
            return 1;
        }
        platform::log::info("screenshot: wrote {}", *options.screenshot);
        return 0;
    }
    platform::log::info("no display: set DISPLAY to open the window, or use --screenshot FILE");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    auto start = std::chrono::steady_clock::now();
    StepClock steps(start);
    auto options = AppLauncher::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "%s\n", AppLauncher::usage());
        return 2;
    }
    platform::log::init();
    const auto& device = platform::DeviceProfile::current();
    platform::log::info("zavo {} starting", platform::Bundle::main().shortVersionString());
    platform::log::info("start-up: resources at {}", platform::Bundle::main().resourcePath().string());
    platform::log::info("start-up: app folder {}", platform::Folders::root().string());
    platform::log::info("start-up: device {}x{} points at scale {}, system {}", device.screenWidth, device.screenHeight, device.scale,
        device.systemVersion);

    steps.step("log and configuration");
    AppRegistration::registerAll();
    steps.step("screens registered");
    std::string message;
    if (options->open && !AppLauncher::canOpen(*options->open, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }

    NetworkLibraryHold networkHold;
    int code = run(*options, start, steps, networkHold);
    platform::log::info("quit: begins");
    // The store is saved, work off the main loop stops, and the app's
    // screens go before the platform's state they use.
    AppDelegate::quit();
    return code;
}
