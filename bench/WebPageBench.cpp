// The sample article page of the service stand-in's data (a heading, a
// byline, three paragraphs of Chinese text, a picture and three links)
// parsed, styled and laid out by the web document at the phone's width of
// 375 points, beside the same page's text laid out as plain paragraphs
// with bare Pango layouts in the same run (the heading in its bold 22
// points, the rest in 16, at the page's text width of 345). The "ratio"
// counter is the document's time over the bare layouts' time. The picture
// is left unloaded (its box takes no room), as before it arrives.
//
// The layout's "own_ratio" is our own part of the document's time around
// litehtml and gumbo (splitting text into words and the words' bookkeeping
// in ui::WebTextRuns, without Pango's shaping) over the bare layouts' time:
// every text the page splits and every width it asks, recorded from the
// page once, are asked again of a ui::WebTextRuns of their own in each
// iteration, less the time Pango's shaping takes within them.
//
// Hostile pages: every .html page of fuzz/regressions/style_sheet (the ways a
// short page once held the app: a selector over the length bound spelled
// past it, a short selector over deep nesting, sibling and position
// selectors over thousands of elements, and what the style sheet fuzz
// program found), each loaded as the web view loads it (bounded, built,
// laid out at 375 points) beside a plain page of the same size (paragraphs
// of Chinese text). Counters: page_ms and plain_ms per load, peak_mb (the
// growth of the process's peak resident memory over one load of the
// page), refused (1 when its styling passed its bound: the web view tells
// it as a failed load). Goal: every page shown or refused within 1 s and
// 256 MB.
//
// Through the process: a plain page (paragraphs of Chinese text, 20 KB)
// and the sample article, each loaded as the web view loads it (the page
// sent to a web-content process started and ready, its layout read back
// and made the shown page) beside the same page laid out in this process
// as the web view did before (built and laid out). Counters: process_ms
// and in_app_ms per load and their ratio; start_ms, the process's start
// until it answers a first line (fonts loaded: the web view starts it as
// the load starts, so that this overlaps the page's transfer); child_mb,
// the process's peak resident memory; answer_kb, the layout's size on the
// socket.
//
//   WebPageBench [--benchmark_filter=Hostile]
#include "bench/BenchMain.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/foundation/CompanionProgram.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/ui/web/content/WebDocument.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <pango/pangocairo.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kWidth = 375;
constexpr double kTextWidth = 345;
constexpr const char* kUrl = "http://127.0.0.1:8090/web/article/1001.html";

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string articlePage()
{
    return fileText(std::string(ZAVO_DEVSERVICE_DATA) + "/web/article/1001.html");
}

struct Paragraph {
    std::string text;
    ui::Font font;
};

// The page's heading and paragraphs as plain text, tags and entities of
// the sample left out.
std::vector<Paragraph> paragraphsOf(const std::string& html)
{
    std::vector<Paragraph> out;
    std::regex block("<(h1|p)[^>]*>([\\s\\S]*?)</\\1>");
    std::regex tag("<[^>]*>");
    for (std::sregex_iterator it(html.begin(), html.end(), block), end; it != end; ++it) {
        bool heading = (*it)[1] == "h1";
        out.push_back({ std::regex_replace((*it)[2].str(), tag, ""),
            heading ? ui::Font::boldSystemFontOfSize(22) : ui::Font::systemFontOfSize(16) });
    }
    return out;
}

PangoLayout* bareLayout(const Paragraph& p)
{
    PangoLayout* layout = pango_layout_new(ui::TextLayout::pangoContext());
    pango_layout_set_font_description(layout, p.font.pangoDescription());
    pango_layout_set_width(layout, static_cast<int>(kTextWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, p.text.data(), static_cast<int>(p.text.size()));
    return layout;
}

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, double pageSeconds, double bareSeconds)
{
    state.counters["page_us"] = benchmark::Counter(pageSeconds * 1e6 / double(state.iterations()));
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? pageSeconds / bareSeconds : 0);
}

// Loading: the page parsed, styled (every word measured) and laid out.
void BM_ArticleLayoutBesideBarePango(benchmark::State& state)
{
    const std::string html = articlePage();
    const auto paragraphs = paragraphsOf(html);
    if (html.empty() || paragraphs.size() < 5) {
        state.SkipWithError("no sample article page");
        return;
    }
    std::vector<ui::WebTextRuns::Call> calls;
    ui::WebTextRuns::setRecord(&calls);
    {
        ui::WebDocument page(html, kUrl);
        page.layout(kWidth, 667);
    }
    ui::WebTextRuns::setRecord(nullptr);
    const auto none = [](const char*) {};
    double pageSeconds = 0, bareSeconds = 0, ownSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            ui::WebDocument page(html, kUrl);
            benchmark::DoNotOptimize(page.layout(kWidth, 667));
        }
        auto tOwn = Clock::now();
        ui::WebTextRuns::setPangoTimed(true);
        {
            ui::WebTextRuns runs;
            for (const auto& call : calls) {
                if (call.split)
                    runs.split(call.text, none, none);
                else
                    benchmark::DoNotOptimize(runs.width(call.text, call.font));
            }
        }
        auto t1 = Clock::now();
        ownSeconds += std::chrono::duration<double>(t1 - tOwn).count() - ui::WebTextRuns::pangoSeconds();
        ui::WebTextRuns::setPangoTimed(false);
        double height = 0;
        for (const auto& p : paragraphs) {
            PangoLayout* layout = bareLayout(p);
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            height += logical.height;
            g_object_unref(layout);
        }
        benchmark::DoNotOptimize(height);
        auto t2 = Clock::now();
        pageSeconds += std::chrono::duration<double>(tOwn - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    report(state, pageSeconds, bareSeconds);
    state.counters["own_us"] = benchmark::Counter(ownSeconds * 1e6 / double(state.iterations()));
    state.counters["own_ratio"] = benchmark::Counter(bareSeconds > 0 ? ownSeconds / bareSeconds : 0);
}
BENCHMARK(BM_ArticleLayoutBesideBarePango)->Unit(benchmark::kMillisecond);

// Scrolling: the laid-out page drawn at scale 2, beside the bare layouts
// (made beforehand) drawn.
void BM_ArticleDrawBesideBarePango(benchmark::State& state)
{
    const std::string html = articlePage();
    const auto paragraphs = paragraphsOf(html);
    ui::WebDocument page(html, kUrl);
    double height = page.layout(kWidth, 667);
    std::vector<PangoLayout*> layouts;
    for (const auto& p : paragraphs)
        layouts.push_back(bareLayout(p));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * 2), int(std::max(height, 1.0) * 2));
    double pageSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        {
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, 2, 2);
            ui::Canvas canvas(cr, 2);
            page.draw(canvas, { 0, 0, kWidth, height });
            cairo_destroy(cr);
            cairo_surface_flush(surface);
        }
        auto t1 = Clock::now();
        {
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, 2, 2);
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            double y = 0;
            for (PangoLayout* layout : layouts) {
                cairo_move_to(cr, 15, y);
                pango_cairo_show_layout(cr, layout);
                PangoRectangle logical;
                pango_layout_get_extents(layout, nullptr, &logical);
                y += logical.height / double(PANGO_SCALE);
            }
            cairo_destroy(cr);
            cairo_surface_flush(surface);
        }
        auto t2 = Clock::now();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    for (PangoLayout* layout : layouts)
        g_object_unref(layout);
    cairo_surface_destroy(surface);
    report(state, pageSeconds, bareSeconds);
}
BENCHMARK(BM_ArticleDrawBesideBarePango)->Unit(benchmark::kMillisecond);

// A load as the web view does it; whether the page was refused.
bool load(const std::string& html)
{
    ui::WebDocument page(ui::HtmlLimiter::limit(html).html, kUrl);
    benchmark::DoNotOptimize(page.layout(kWidth, 667));
    return page.overBudget();
}

// Paragraphs of plain text, `bytes` long at least.
std::string plainPageOf(size_t bytes)
{
    const std::string paragraph = "<p>孕期饮食要注意营养均衡，多吃新鲜蔬菜和水果，少吃油炸食品。</p>\n";
    std::string html;
    while (html.size() < bytes)
        html += paragraph;
    return html;
}

// A field of a process's status ("self" for this one), in kB.
long statusKb(const char* field, const std::string& process = "self")
{
    std::ifstream in("/proc/" + process + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// The growth of the peak resident memory over one call of `work`.
double peakMegabytes(const std::function<void()>& work)
{
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from now
    long before = statusKb("VmRSS:");
    work();
    return double(std::max(0L, statusKb("VmHWM:") - before)) / 1024;
}

void hostileBesidePlain(benchmark::State& state, const std::string& html)
{
    const std::string plain = plainPageOf(html.size());
    bool refused = false;
    const double peak = peakMegabytes([&] { refused = load(html); });
    double pageSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        load(html);
        auto t1 = Clock::now();
        load(plain);
        auto t2 = Clock::now();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["page_ms"] = benchmark::Counter(pageSeconds * 1e3 / double(state.iterations()));
    state.counters["plain_ms"] = benchmark::Counter(plainSeconds * 1e3 / double(state.iterations()));
    state.counters["bytes"] = benchmark::Counter(double(html.size()));
    state.counters["peak_mb"] = benchmark::Counter(peak);
    state.counters["refused"] = benchmark::Counter(refused ? 1 : 0);
}

// The page's layout from `process` (null: it failed).
std::optional<ui::WebPageLayout> askPage(ui::WebContentProcess& process, const std::string& html)
{
    std::optional<ui::WebPageLayout> answer;
    bool answered = false;
    process.send(ui::WebContentRequest::page(kUrl, html, ui::WebContentRequest::kDefaultMaxText, kWidth, 667),
        [&](std::optional<ui::WebPageLayout> layout) {
            answer = std::move(layout);
            answered = true;
        });
    platform::RunLoop::main().runUntil([&] { return answered; }, 60);
    return answer;
}

// A page through the process as she meets it, against laying it out in
// the app as it once was (the page reader, then the engine): the process
// taken ready from the spare (its start is off her path; start_ms says what
// it would cost her without one), the page's bytes sent, read, bounded and
// laid out there, the answer read back and made the shown page.
void throughTheProcessBesideInApp(benchmark::State& state, const std::string& html)
{
    double processSeconds = 0, startSeconds = 0, inAppSeconds = 0, childKb = 0, answerBytes = 0, shownSeconds = 0;
    {
        ui::WebDocument page(ui::HtmlLimiter::limit(html).html, kUrl);
        page.layout(kWidth, 667);
        answerBytes = double(page.record(true).toJson().dump().size());
    }
    auto& loop = platform::RunLoop::main();
    ui::WebContentProcess::setKeepsSpare(true);
    for (auto _ : state) {
        auto s0 = Clock::now();
        if (!loop.runUntil([] { return ui::WebContentProcess::spareReady(); }, 60)) {
            state.SkipWithError("no web-content program");
            return;
        }
        auto s1 = Clock::now();
        auto t1 = Clock::now();
        auto ta = t1;
        auto process = ui::WebContentProcess::start();
        {
            auto answer = askPage(*process, html);
            if (!answer) {
                state.SkipWithError("the page's process failed");
                return;
            }
            ta = Clock::now();
            ui::WebPage page(std::move(*answer));
            benchmark::DoNotOptimize(page.height());
        }
        auto t2 = Clock::now();
        childKb = std::max(childKb, double(statusKb("VmHWM:", std::to_string(process->pid()))));
        process.reset();
        auto t3 = Clock::now();
        {
            ui::WebDocument page(ui::HtmlLimiter::limit(html).html, kUrl);
            benchmark::DoNotOptimize(page.layout(kWidth, 667));
        }
        auto t4 = Clock::now();
        // The spare is started on the turn after it was taken: the wait
        // for the next one is what a start costs.
        startSeconds += std::chrono::duration<double>(s1 - s0).count();
        processSeconds += std::chrono::duration<double>(t2 - t1).count();
        shownSeconds += std::chrono::duration<double>(t2 - ta).count();
        inAppSeconds += std::chrono::duration<double>(t4 - t3).count();
    }
    ui::WebContentProcess::setKeepsSpare(false);
    const double n = double(state.iterations());
    state.counters["start_ms"] = benchmark::Counter(startSeconds * 1e3 / n);
    state.counters["process_ms"] = benchmark::Counter(processSeconds * 1e3 / n);
    state.counters["in_app_ms"] = benchmark::Counter(inAppSeconds * 1e3 / n);
    // Of process_ms, what making the shown page of the answer took (its
    // words shaped to be drawn).
    state.counters["shown_ms"] = benchmark::Counter(shownSeconds * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(inAppSeconds > 0 ? processSeconds / inAppSeconds : 0);
    state.counters["child_mb"] = benchmark::Counter(childKb / 1024);
    state.counters["answer_kb"] = benchmark::Counter(answerBytes / 1024);
}

void registerHostilePages()
{
    benchmark::RegisterBenchmark("BM_ThroughTheProcessBesideInApp/plain",
        [](benchmark::State& state) { throughTheProcessBesideInApp(state, plainPageOf(20000)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ThroughTheProcessBesideInApp/article",
        [](benchmark::State& state) { throughTheProcessBesideInApp(state, articlePage()); })
        ->Unit(benchmark::kMillisecond);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZAVO_HOSTILE_PAGES))
        if (entry.path().extension() == ".html") // the others are the fuzz program's pieces
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string html = fileText(file.string());
        benchmark::RegisterBenchmark(("BM_HostileBesidePlain/" + file.filename().string()).c_str(),
            [html](benchmark::State& state) { hostileBesidePlain(state, html); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Not beside the app: the program the build made.
    platform::CompanionProgram::setForTesting(ui::WebContentProcess::kProgramName, ZAVO_WEB_CONTENT_BUILT);
    return benchmain::runBenchmarks(argc, argv, nullptr, registerHostilePages);
}
