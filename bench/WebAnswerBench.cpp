// The worst answers the app accepts from a web-content process
// (WebPageLayout::fromText within WebDisplayList's bounds), each read as
// the web view's worker reads it, made the shown page (WebPage) and drawn
// once on a phone's screen (375 x 667 points at scale 2), as its first
// frame. Counters, in the CPU time of the thread (steady on a busy
// machine; the wall time beside it): read_ms (on the worker),
// first_frame_ms (the page made and its first screen drawn, on the main
// loop), frame_ms (a screen drawn again, as after a tap), app_mb
// (the growth of the peak resident memory over the whole: the answer's
// text, its reading, the page and the drawing), answer_mb (the text).
// Goal: first_frame_ms within about 100 and app_mb within about 64.
//
//   fills_down_the_page   the most items, fills down a page of 4 million
//                         points, the screen in its middle
//   fills_on_the_screen   the most items, each covering the screen
//   clips_nested          the deepest clips, again and again, a fill in each
//   runs_of_the_most_text the most text in the longest runs, as many words
//                         as are accepted, every run on the screen
//   words_on_the_screen   the most words, every one on the screen
//   pre_line              a page's line of white-space: pre of 64,000
//                         characters, the screen at its start
//
//   WebAnswerBench [--benchmark_filter=pre_line]
#include "bench/BenchMain.h"
#include "bench/ThreadCpuClock.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/message/WebPageLayout.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

namespace {

using Clock = benchclock::ThreadCpuClock;
using ui::WebDisplayList;

struct Answer {
    std::string text = R"({"title":"","width":375,"height":4000000,"overBudget":false,"display":[)";
    bool first = true;
    void item(const std::string& item)
    {
        if (!first)
            text += ',';
        first = false;
        text += item;
    }
    std::string done() const { return text + R"(],"links":[],"labels":[],"controlFrames":[],"pictures":[]})"; }
};

std::string fill(double y, double height, uint32_t color = 0xcc3333ff)
{
    return "[\"f\",0," + std::to_string(y) + ",375," + std::to_string(height) + "," + std::to_string(color) + "]";
}

// A run of `count` words of `bytes` letters and a space each (all
// different), word i at 60 i points from the left, on the line at `y`.
std::string run(double y, size_t count, size_t& serial, size_t bytes = 8)
{
    std::string text, words;
    for (size_t i = 0; i < count; ++i) {
        std::string word = std::to_string(serial++);
        word = std::string(bytes - 1 - std::min(bytes - 1, word.size()), 'w') + word;
        if (i)
            words += ',';
        words += std::to_string(i * 60) + "," + std::to_string(text.size()) + "," + std::to_string(text.size() + word.size());
        text += word + ' ';
    }
    return "[\"t\",0," + std::to_string(y) + "," + std::to_string(count * 60) + ",20,255,14,0,\"" + text + "\",[" + words + "]]";
}

std::string fillsDownThePage()
{
    Answer a;
    for (size_t i = 0; i < WebDisplayList::kMaxItems; ++i)
        a.item(fill(double(i) * 20, 12));
    return a.done();
}

std::string fillsOnTheScreen()
{
    Answer a;
    for (size_t i = 0; i < WebDisplayList::kMaxItems; ++i)
        a.item(fill(0, 667, 0xcc333300 | uint32_t(i % 200 + 50)));
    return a.done();
}

std::string clipsNested()
{
    Answer a;
    const size_t depth = WebDisplayList::kMaxClipDepth;
    for (size_t group = 0; (group + 1) * (2 * depth + depth) <= WebDisplayList::kMaxItems; ++group) {
        for (size_t i = 0; i < depth; ++i) {
            a.item("[\"c\"," + std::to_string(i) + ",0,375,667]");
            a.item(fill(0, 667, 0x3366cc00 | uint32_t(i % 200 + 50)));
        }
        for (size_t i = 0; i < depth; ++i)
            a.item("[\"u\"]");
    }
    return a.done();
}

std::string runsOfTheMostText()
{
    Answer a;
    size_t serial = 0;
    // As many words as are accepted, as long as the text allows.
    const size_t bytes = WebDisplayList::kMaxTextBytes / WebDisplayList::kMaxWords + 1;
    const size_t wordsInRun = WebDisplayList::kMaxRunBytes / bytes;
    for (size_t r = 0; (r + 1) * WebDisplayList::kMaxRunBytes <= WebDisplayList::kMaxTextBytes; ++r)
        a.item(run(double(r % 33) * 20, wordsInRun, serial, bytes));
    return a.done();
}

std::string wordsOnTheScreen()
{
    // Lines of six words across the screen, 33 lines, again and again.
    Answer a;
    size_t serial = 0;
    for (size_t line = 0; (line + 1) * 6 <= WebDisplayList::kMaxWords; ++line)
        a.item(run(double(line % 33) * 20, 6, serial));
    return a.done();
}

std::string preLine()
{
    Answer a;
    size_t serial = 0;
    a.item(run(0, 8000, serial)); // 64,000 bytes
    return a.done();
}

long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

void drawScreen(ui::WebPage& page, cairo_surface_t* surface, double top)
{
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_translate(cr, 0, -top);
    {
        ui::Canvas canvas(cr, 2);
        // As the web view draws its page: the whole page named, the
        // canvas's clip the screen.
        page.draw(canvas, { 0, 0, page.width(), page.height() });
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

void worstAnswer(benchmark::State& state, const std::function<std::string()>& make, double top)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    double readSeconds = 0, firstSeconds = 0, frameSeconds = 0, appMb = 0, answerMb = 0;
    bool accepted = true;
    for (auto _ : state) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmRSS:");
        {
            std::string text = make();
            answerMb = double(text.size()) / (1 << 20);
            auto t0 = Clock::now();
            auto layout = ui::WebPageLayout::fromText(text);
            text = {};
            auto t1 = Clock::now();
            if (!layout) {
                accepted = false;
                break;
            }
            ui::WebPage page(std::move(*layout));
            drawScreen(page, surface, top);
            auto t2 = Clock::now();
            drawScreen(page, surface, top);
            auto t3 = Clock::now();
            readSeconds += std::chrono::duration<double>(t1 - t0).count();
            firstSeconds += std::chrono::duration<double>(t2 - t1).count();
            frameSeconds += std::chrono::duration<double>(t3 - t2).count();
        }
        appMb = std::max(appMb, double(std::max(0L, statusKb("VmHWM:") - before)) / 1024);
    }
    cairo_surface_destroy(surface);
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["accepted"] = accepted ? 1 : 0;
    state.counters["read_ms"] = readSeconds * 1e3 / n;
    state.counters["first_frame_ms"] = firstSeconds * 1e3 / n;
    state.counters["frame_ms"] = frameSeconds * 1e3 / n;
    state.counters["app_mb"] = appMb;
    state.counters["answer_mb"] = answerMb;
}

void registerAnswers()
{
    struct Case {
        const char* name;
        std::function<std::string()> make;
        double top;
    };
    for (const Case& c : std::vector<Case> { { "fills_down_the_page", fillsDownThePage, 2'000'000 },
             { "fills_on_the_screen", fillsOnTheScreen, 0 }, { "clips_nested", clipsNested, 0 },
             { "runs_of_the_most_text", runsOfTheMostText, 0 }, { "words_on_the_screen", wordsOnTheScreen, 0 },
             { "pre_line", preLine, 0 } })
        benchmark::RegisterBenchmark(c.name, [c](benchmark::State& state) { worstAnswer(state, c.make, c.top); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
}

} // namespace

int main(int argc, char** argv) { return benchmain::runBenchmarks(argc, argv, nullptr, registerAnswers); }
