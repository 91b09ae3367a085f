// A character of many combining marks ("a" and 60,000 U+0301, a hostile
// user name) given to a label of one line, a text field and an attributed
// label of as many lines as it needs, each made anew and measured at a
// row's width, beside bare Pango laying out the same text already in the
// stream-safe form at the same width. The "ratio" counter is the view's
// time over the bare layout's time, measured in the same run. Goal: ratio
// within 2 (shaping the marks as one cluster took seconds). Times are the
// main thread's CPU time, which a busy machine does not swing.
//
//   TextMarksBench
#include "BenchMain.h"
#include "bench/ThreadCpuClock.h"
#include "platform/foundation/StreamSafeText.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/PangoUnits.h"
#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextLayout.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>

namespace {

constexpr double kWidth = 345;

const std::string& marks()
{
    static const std::string text = "a" + ui::repeatedText("\u0301", 60000);
    return text;
}

ui::Font font() { return ui::Font::systemFontOfSize(15); }

// Bare Pango: the text already in the stream-safe form, laid out at the
// width and measured.
double bareSeconds()
{
    static const std::string safe = platform::StreamSafeText::format(marks());
    auto start = benchclock::ThreadCpuClock::now();
    PangoLayout* layout = pango_layout_new(ui::TextLayout::pangoContext());
    pango_layout_set_font_description(layout, font().pangoDescription());
    pango_layout_set_width(layout, ui::pangoUnits(kWidth));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, safe.data(), static_cast<int>(safe.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    benchmark::DoNotOptimize(logical);
    g_object_unref(layout);
    return std::chrono::duration<double>(benchclock::ThreadCpuClock::now() - start).count();
}

template<typename Measure>
void besideBarePango(benchmark::State& state, Measure measure)
{
    double view = 0, bare = 0;
    for (auto _ : state) {
        auto start = benchclock::ThreadCpuClock::now();
        measure();
        view += std::chrono::duration<double>(benchclock::ThreadCpuClock::now() - start).count();
        bare += bareSeconds();
    }
    state.counters["view_ms"] = 1000 * view / double(state.iterations());
    state.counters["bare_ms"] = 1000 * bare / double(state.iterations());
    state.counters["ratio"] = view / bare;
}

void BM_LabelOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, [] {
        auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, kWidth, 20 });
        label->setFont(font());
        label->setText(marks());
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_LabelOfManyMarks)->Unit(benchmark::kMillisecond);

void BM_FieldOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, [] {
        auto field = ui::View::make<ui::TextField>(ui::Rect { 0, 0, kWidth, 30 });
        field->setFont(font());
        field->setText(marks());
        benchmark::DoNotOptimize(field->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_FieldOfManyMarks)->Unit(benchmark::kMillisecond);

void BM_AttributedLabelOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, [] {
        auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, kWidth, 20 });
        label->setNumberOfLines(0);
        ui::TextAttributes look;
        look.font = font();
        look.foregroundColor = ui::Color::gray();
        label->setAttributedText(ui::AttributedString(marks(), look));
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_AttributedLabelOfManyMarks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
