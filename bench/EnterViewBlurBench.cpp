// What the text entry box costs when it opens: a screenshot of the screen
// (a window of 20 table rows, 375 x 667 points at scale 2: 750 x 1334
// pixels) and its blur by 0.1 beside the screenshot alone in the same
// iterations ("ratio", in CPU time), and the whole opening of the box.
//
//   EnterViewBlurBench
#include "bench/BareFill.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/Bundle.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <ctime>

namespace {

using namespace benchscreen;

// The floor: one opaque paint of the whole surface.
void BM_BarePaint750x1334(benchmark::State& state)
{
    bareFill(state);
}
BENCHMARK(BM_BarePaint750x1334)->Unit(benchmark::kMillisecond);

// The screenshot alone.
void BM_Screenshot(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(UIImageGrayImage::screenshot());
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);

// This thread's CPU time in seconds.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The screenshot and its blur, as the box takes them when it is added. The
// "ratio" counter is the CPU time of both over that of the screenshot alone
// in the same iterations.
void BM_ScreenshotAndBlur(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    double shotSeconds = 0, blurSeconds = 0;
    for (auto _ : state) {
        double t0 = cpuSeconds();
        auto shot = UIImageGrayImage::screenshot();
        double t1 = cpuSeconds();
        auto blurred = UIImageGrayImage::blurImageWithBlur(*shot, ZAVOEnterView::kBlur);
        shotSeconds += t1 - t0;
        blurSeconds += cpuSeconds() - t1;
        benchmark::DoNotOptimize(blurred);
        if (!blurred || blurred->pixelWidth() != int(kWidth * kScale))
            state.SkipWithError("no blurred screenshot");
    }
    state.counters["shot_ms"] = benchmark::Counter(shotSeconds * 1e3 / double(state.iterations()));
    state.counters["blur_ms"] = benchmark::Counter(blurSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(shotSeconds > 0 ? (shotSeconds + blurSeconds) / shotSeconds : 0);
}
BENCHMARK(BM_ScreenshotAndBlur)->Unit(benchmark::kMillisecond);

// The whole opening: the box made and added to the window (screenshot,
// blur, keyboard), then removed without its animation; compare its CPU
// time with BM_Screenshot's.
void BM_EnterViewOpening(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    for (auto _ : state) {
        auto box = ui::View::make<ZAVOEnterView>("帖子标题", "请输入帖子标题", std::nullopt, 30, 2, [](const std::string&) {});
        screen.window->addSubview(box);
        box->ZAVOBaseView::removeFromSuperview();
    }
}
BENCHMARK(BM_EnterViewOpening)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
