// Start-up to the first frame, headless, as `zavo` runs it without a
// display: the app delegate's launch (outside libraries, network monitor,
// local guest, headers, the configuration request, the main tab bar with
// its four tabs as the window's root) and one frame of the window drawn at
// scale 2, against the service stand-in's sample replies on loopback. Each
// iteration starts from an empty settings store and object store, so it is
// a first run of the app; registration of the screens happens once, before.
//
//   StartupBench
#include "app/AppRegistration.h"
#include "bench/BenchMain.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/Renderer.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Window.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/system/SysConfig.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void freshApp()
{
    ZAVOPromptLoginView::resetForTests();
    ZAVOTabBarManage::resetForTests();
    ZAVOViewControllerTransManage::resetForTests();
    AppDelegate::resetForTests();
    ui::Window::resetKeyWindow();
    ZAVONetWorkManage::resetClientsForTests();
    SysConfig::resetForTests();
    platform::UserDefaults::standard().resetForTests();
    platform::Keychain::shared().resetForTests();
    platform::store::Context::resetDefaultContext();
    std::error_code ec;
    std::filesystem::remove(platform::store::Context::defaultStorePath(), ec);
}

void BM_LaunchToFirstFrame(benchmark::State& state)
{
    devservice::DevServer server;
    server.setRecording(false);
    server.serveFiles(ZAVO_DEVSERVICE_DATA);
    auto& config = platform::Configuration::shared();
    config.setOverride(platform::Configuration::kServiceBase, server.url("rest/"));
    config.setOverride(platform::Configuration::kMarketBase, server.url("market/"));
    AppRegistration::registerAll();
    for (auto _ : state) {
        state.PauseTiming();
        freshApp();
        state.ResumeTiming();
        AppDelegate::shared().didFinishLaunchingWithOptions(std::nullopt);
        platform::RunLoop::main().runUntilIdle();
        auto frame = render::Renderer::renderWindow(*AppDelegate::shared().window(), 2);
        benchmark::DoNotOptimize(frame);
    }
    freshApp();
    config.clearOverrides();
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
