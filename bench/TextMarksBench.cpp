// A character of many marks given to the views a user's name or text
// reaches, each made anew and measured at a row's width, beside bare Pango
// laying out the same text already in the stream-safe form at the same
// width. The marks: combining accents ("a" and 60,000 U+0301, a hostile
// user name), Thai vowel signs (ก and 60,000 U+0E31) and Lao ones (ກ and
// 60,000 U+0EB1), the last two starters by combining class that extend
// their letter all the same. The views: a label of one line, a text field,
// an attributed label of as many lines as it needs, a title cut in the
// middle ("XX的提问", one line), and a link label given 64 KiB of the marks.
// The "ratio" counter is the view's time over the bare layout's time,
// measured in the same run. Goal: ratio within 2 (shaping the marks as one
// cluster took seconds). Times are the main thread's CPU time, which a busy
// machine does not swing.
//
//   TextMarksBench
#include "BenchMain.h"
#include "bench/ThreadCpuClock.h"
#include "frame/widgets/MLLinkLabel.h"
#include "platform/foundation/RunLoop.h"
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
constexpr size_t kMarks = 60000;
constexpr size_t kLinkLabelBytes = 64 * 1024;

struct Marks {
    const char* name;
    const char* letter;
    const char* mark;
};
constexpr Marks kKinds[] = {
    { "accents", "a", "\u0301" },
    { "Thai", "\u0E01", "\u0E31" },
    { "Lao", "\u0E81", "\u0EB1" },
};

const Marks& kindOf(const benchmark::State& state) { return kKinds[static_cast<size_t>(state.range(0))]; }

std::string marksOf(const Marks& kind, size_t count) { return kind.letter + ui::repeatedText(kind.mark, count); }

// About `bytes` of a letter and its marks.
std::string marksOfBytes(const Marks& kind, size_t bytes)
{
    return marksOf(kind, (bytes - std::char_traits<char>::length(kind.letter)) / std::char_traits<char>::length(kind.mark));
}

ui::Font font() { return ui::Font::systemFontOfSize(15); }

// Bare Pango: the text already in the stream-safe form, laid out at the
// width and measured.
double bareSeconds(const std::string& safe)
{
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

// `measure(text)` beside bare Pango laying out `text` in the form.
template<typename Measure>
void besideBarePango(benchmark::State& state, const std::string& text, Measure measure)
{
    state.SetLabel(kindOf(state).name);
    const std::string safe = platform::StreamSafeText::format(text);
    double view = 0, bare = 0;
    for (auto _ : state) {
        auto start = benchclock::ThreadCpuClock::now();
        measure(text);
        view += std::chrono::duration<double>(benchclock::ThreadCpuClock::now() - start).count();
        bare += bareSeconds(safe);
    }
    state.counters["view_ms"] = 1000 * view / double(state.iterations());
    state.counters["bare_ms"] = 1000 * bare / double(state.iterations());
    state.counters["ratio"] = view / bare;
}

void BM_LabelOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, marksOf(kindOf(state), kMarks), [](const std::string& text) {
        auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, kWidth, 20 });
        label->setFont(font());
        label->setText(text);
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_LabelOfManyMarks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FieldOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, marksOf(kindOf(state), kMarks), [](const std::string& text) {
        auto field = ui::View::make<ui::TextField>(ui::Rect { 0, 0, kWidth, 30 });
        field->setFont(font());
        field->setText(text);
        benchmark::DoNotOptimize(field->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_FieldOfManyMarks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_AttributedLabelOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, marksOf(kindOf(state), kMarks), [](const std::string& text) {
        auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, kWidth, 20 });
        label->setNumberOfLines(0);
        ui::TextAttributes look;
        look.font = font();
        look.foregroundColor = ui::Color::gray();
        label->setAttributedText(ui::AttributedString(text, look));
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_AttributedLabelOfManyMarks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A title bar's label: one line cut in the middle, measured and drawn
// within the bar.
void BM_MiddleCutTitleOfManyMarks(benchmark::State& state)
{
    besideBarePango(state, "小雨" + marksOf(kindOf(state), kMarks) + "的提问", [](const std::string& text) {
        auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, 270, 20 });
        label->setFont(font());
        label->setNumberOfLines(1);
        label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
        label->setText(text);
        benchmark::DoNotOptimize(label->sizeThatFits({ 270, 64 }));
        benchmark::DoNotOptimize(label->textRectForBounds({ 0, 0, 270, 20 }, 1));
    });
}
BENCHMARK(BM_MiddleCutTitleOfManyMarks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_LinkLabelOfManyMarks(benchmark::State& state)
{
    platform::RunLoop::main();
    besideBarePango(state, marksOfBytes(kindOf(state), kLinkLabelBytes), [](const std::string& text) {
        auto label = MLLinkLabel::krCustomInit();
        label->setFont(font());
        label->setFrame({ 0, 0, kWidth, 0 });
        label->setText(text);
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    });
}
BENCHMARK(BM_LinkLabelOfManyMarks)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv); }
