// What the text entry box costs when it opens: a screenshot of the screen
// (a window of 20 table rows, 375 x 667 points at scale 2: 750 x 1334
// pixels) and its blur by 0.1, beside a bare cairo paint of a surface of
// that size in the same run. The ratio of the two is the figure asked for.
//
//   EnterViewBlurBench
#include "bench/BareFill.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/Bundle.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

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

// The screenshot and its blur, as the box takes them when it is added.
void BM_ScreenshotAndBlur(benchmark::State& state)
{
    BareTableScreen screen;
    screen.window->makeKeyAndVisible();
    screen.frame();
    for (auto _ : state) {
        auto shot = UIImageGrayImage::screenshot();
        auto blurred = UIImageGrayImage::blurImageWithBlur(*shot, ZAVOEnterView::kBlur);
        benchmark::DoNotOptimize(blurred);
        if (!blurred || blurred->pixelWidth() != int(kWidth * kScale))
            state.SkipWithError("no blurred screenshot");
    }
}
BENCHMARK(BM_ScreenshotAndBlur)->Unit(benchmark::kMillisecond);

// The whole opening: the box made and added to the window (screenshot,
// blur, keyboard), then removed without its animation.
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
