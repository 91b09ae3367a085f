// A screen of 20 table rows (mixed CJK and Latin text, an image each) laid
// out and drawn into a 750 x 1334 pixel surface, beside a bare cairo fill
// of the same surface in the same run. The goal: under 4 ms a frame.
//
//   RenderBench                  every case
//   RenderBench --benchmark_filter=Table
#include "bench/BareFill.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

namespace {

using namespace benchscreen;

// The floor: one opaque fill of the whole surface.
void BM_BareCairoFill(benchmark::State& state)
{
    bareFill(state);
}
BENCHMARK(BM_BareCairoFill)->Unit(benchmark::kMillisecond);

// A redraw of an unchanged screen: layout pass plus drawing.
void BM_TableScreenRedraw(benchmark::State& state)
{
    BareTableScreen screen;
    screen.frame();
    for (auto _ : state) {
        screen.table->setNeedsLayout();
        screen.frame();
    }
}
BENCHMARK(BM_TableScreenRedraw)->Unit(benchmark::kMillisecond);

// Every row gets new text each frame (a reload): cells are reused, text is
// laid out again, then everything is drawn.
void BM_TableScreenReloadAndDraw(benchmark::State& state)
{
    BareTableScreen screen;
    screen.frame();
    for (auto _ : state)
        screen.reloadAndDraw();
}
BENCHMARK(BM_TableScreenReloadAndDraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
