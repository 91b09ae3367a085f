// What the text entry box costs when it opens: a screenshot of the screen
// (a window of 20 table rows, 375 x 667 points at scale 2: 750 x 1334
// pixels) and its blur by 0.1 beside the screenshot alone in the same
// iterations ("ratio" in wall time, the blur running in bands side by
// side; "cpu_ratio" in this thread's CPU time), the whole opening of the
// box, and the time from the tap to the box's first frame beside a bare
// screenshot ("ratio", wall time; the goal: at most 6).
//
//   EnterViewBlurBench
#include "bench/BareFill.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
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
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// This thread's CPU time in seconds.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The screenshot and its blur, as the box takes them when it is added. The
// "ratio" counter is the wall time of both over that of the screenshot
// alone in the same iterations; "cpu_ratio" the same in this thread's CPU
// time (the bands on other threads not counted).
void BM_ScreenshotAndBlur(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    double shotSeconds = 0, blurSeconds = 0, shotCpu = 0, blurCpu = 0;
    for (auto _ : state) {
        double t0 = wallSeconds(), c0 = cpuSeconds();
        auto shot = UIImageGrayImage::screenshot();
        double t1 = wallSeconds(), c1 = cpuSeconds();
        auto blurred = UIImageGrayImage::blurImageWithBlur(*shot, ZAVOEnterView::kBlur);
        shotSeconds += t1 - t0;
        blurSeconds += wallSeconds() - t1;
        shotCpu += c1 - c0;
        blurCpu += cpuSeconds() - c1;
        benchmark::DoNotOptimize(blurred);
        if (!blurred || blurred->pixelWidth() != int(kWidth * kScale))
            state.SkipWithError("no blurred screenshot");
    }
    state.counters["shot_ms"] = benchmark::Counter(shotSeconds * 1e3 / double(state.iterations()));
    state.counters["blur_ms"] = benchmark::Counter(blurSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(shotSeconds > 0 ? (shotSeconds + blurSeconds) / shotSeconds : 0);
    state.counters["cpu_ratio"] = benchmark::Counter(shotCpu > 0 ? (shotCpu + blurCpu) / shotCpu : 0);
}
BENCHMARK(BM_ScreenshotAndBlur)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the tap to the box on screen: the box made and added to the window
// (what the tap's action does) and the window's next frame drawn, beside a
// bare screenshot in the same iterations ("ratio", wall time). The blurred
// backdrop that follows is awaited outside the timing.
void BM_EnterViewVisible(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    double boxSeconds = 0, shotSeconds = 0;
    for (auto _ : state) {
        double t0 = wallSeconds();
        auto shot = UIImageGrayImage::screenshot();
        double t1 = wallSeconds();
        auto box = ui::View::make<ZAVOEnterView>("帖子标题", "请输入帖子标题", std::nullopt, 30, 2, [](const std::string&) {});
        screen.window->addSubview(box);
        drawFrame(*screen.window, surface);
        double t2 = wallSeconds();
        shotSeconds += t1 - t0;
        boxSeconds += t2 - t1;
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        platform::RunLoop::main().runUntil([] { return UIImageGrayImage::pendingBlurCount() == 0; });
        box->ZAVOBaseView::removeFromSuperview();
        state.ResumeTiming();
    }
    cairo_surface_destroy(surface);
    state.counters["box_ms"] = benchmark::Counter(boxSeconds * 1e3 / double(state.iterations()));
    state.counters["shot_ms"] = benchmark::Counter(shotSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(shotSeconds > 0 ? boxSeconds / shotSeconds : 0);
}
BENCHMARK(BM_EnterViewVisible)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole opening: the box made and added to the window (screenshot,
// keyboard) and its blurred backdrop delivered, then removed without its
// animation; compare its time with BM_Screenshot's.
void BM_EnterViewOpening(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    for (auto _ : state) {
        auto box = ui::View::make<ZAVOEnterView>("帖子标题", "请输入帖子标题", std::nullopt, 30, 2, [](const std::string&) {});
        screen.window->addSubview(box);
        box->ZAVOBaseView::removeFromSuperview();
        platform::RunLoop::main().runUntil([] { return UIImageGrayImage::pendingBlurCount() == 0; });
    }
}
BENCHMARK(BM_EnterViewOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
