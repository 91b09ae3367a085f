// The home feed: 200 stored rows of the five kinds (photos, questions and
// subjects converted from their entries) scrolled frame by frame, beside a
// bare table of 200 plain rows of the same heights and beside the same
// content drawn bare, in the same run. Goals: at most 3 times the bare
// table's time per frame, at most 1.5 times the same content's.
//
// HomeFeedBesideBareTable/loaded:1: the home page at 375 x 667 points in a
// window, its feed filled through its own first page from a local service
// stand-in, which serves the rows' pictures too: before timing every row is
// shown once and its pictures arrive, as a user sees the feed. Each
// iteration reloads the feed and draws its first frame, then scrolls one
// screen (29 steps of 23 points) drawing every frame into a 750 x 1334
// pixel surface; then the bare table the same way; then the same 30 frames
// of content drawn bare (BareContent, recorded before timing).
// HomeFeedBesideBareTable/loaded:0: the same with pictures whose addresses
// nothing answers, so that every picture shows its loading animation.
// Counters: home_ms, bare_ms and content_ms per iteration, ratio and
// content_ratio; home_cpu_ms, bare_cpu_ms, content_cpu_ms, cpu_ratio and
// content_cpu_ratio the same in the main thread's CPU time (steadier on a
// busy machine). The question rows are the questions area's row,
// registered by name as the app does at start-up (without it they would be
// empty rows of no height).
//
//   HomeFeedBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "bench/ThreadCpuClock.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "home/ZAVOHomeTableView.h"
#include "home/ZAVOHomeViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/navigation/NavigationController.h"
#include "questions/ZAVOQuestionsRegistration.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using namespace benchscreen;
constexpr int kEntries = 200;
constexpr double kStep = 23;
constexpr int kStepsPerScreen = 29;

// `pictures`: where the rows' pictures are served from ("legacy/q/p1.jpg"
// and the like under it).
platform::Json entries(const std::string& pictures)
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kEntries; ++i) {
        const int kinds[] = { 1, 2, 3, 5, 6 };
        const int type = kinds[i % 5];
        platform::Json photos = platform::Json::array();
        for (int p = 0; p < (type == 3 ? i % 8 : type == 5 ? 1 : 0); ++p)
            photos.push_back({ { "attId", "b" + std::to_string(i) + "-" + std::to_string(p) },
                { "fileUrl", pictures + "legacy/q/p" + std::to_string(p % 6 + 1) + ".jpg" } });
        rows.push_back({
            { "pkId", "bench-" + std::to_string(i) },
            { "feedId", 100000 - i },
            { "feedType", type },
            { "feedActType", i % 4 },
            { "referId", "ref-" + std::to_string(i) },
            { "title", std::string(kTitles[i % 5]) },
            { "content", std::string(kTitles[(i + 1) % 5]) + " [#微笑] 有没有妈妈遇到过？" },
            { "postTime", "2026-12-13 10:00:00" },
            { "viewCount", i * 3 },
            { "commentCount", i % 9 },
            { "city", "浙江省-杭州市" },
            { "coverImg", pictures + "legacy/q/p" + std::to_string(i % 6 + 1) + ".jpg" },
            { "redirectUrl", "https://example.com/" + std::to_string(i) },
            { "fromUser", { { "uid", 1000 + i }, { "nickname", "妈妈" + std::to_string(i) }, { "level", 1 + i % 15 }, { "city", "浙江省-杭州市" } } },
            { "attachmentList", photos },
        });
    }
    return rows;
}

// Plain rows at the heights the home feed gives its rows.
class SameHeights : public ui::TableViewDelegate {
public:
    std::vector<double> heights;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { return heights[size_t(path.row)]; }
};

class PlainRows : public ui::TableViewDataSource {
public:
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return kEntries; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<FeedCell>(table.dequeueReusableCell("feed"));
        if (!cell)
            cell = ui::View::make<FeedCell>();
        cell->title->setText(kTitles[path.row % 5]);
        cell->detail->setText("小雨妈妈 · 3分钟前 · 12 回答");
        return cell;
    }
};

// The first frame after a reload, then one screen of scrolling.
void reloadAndScroll(ui::Window& window, ui::TableView& table, cairo_surface_t* surface)
{
    table.setContentOffset({ 0, 0 });
    table.reloadData();
    drawFrame(window, surface);
    for (int step = 0; step < kStepsPerScreen; ++step) {
        table.setContentOffset({ 0, table.contentOffset().y + kStep });
        drawFrame(window, surface);
    }
}

// range(0): 1 when the rows' pictures are served, 0 when they never load.
void BM_HomeFeedBesideBareTable(benchmark::State& state)
{
    const bool served = state.range(0) == 1;
    // One stand-in for both cases: the service's address is taken once.
    static auto& server = [] () -> devservice::DevServer& {
        auto* made = new devservice::DevServer;
        made->serveFiles(ZAVO_DEVSERVICE_DATA);
        made->setRecording(false);
        return *made;
    }();
    server.route("GET", "/rest/feed/list/v2.json",
        devservice::Reply::envelope(entries(served ? server.url("") : "http://127.0.0.1:1/").dump()));
    server.route("GET", "/rest/recomment/list.json", devservice::Reply::envelope("[]"));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));
    ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());

    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    window->setBackgroundColor(ui::Color::whiteColor());
    auto page = ui::ViewController::make<ZAVOHomeViewController>();
    auto nav = ui::ViewController::make<ui::NavigationController>(page);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutForDisplay();
    auto& loop = platform::RunLoop::main();
    auto& list = *page->tableView();
    auto& table = *list.tableview();
    loop.runUntil([&] { return table.numberOfRowsInSection(0) == kEntries; }, 30);
    loop.runFor(1);
    ui::Animator::finishAll();
    if (table.numberOfRowsInSection(0) != kEntries) {
        state.SkipWithError("the feed did not fill from the service stand-in");
        return;
    }
    if (list.heightForRowAtIndexPath(table, { 0, 1 }) <= 0) {
        state.SkipWithError("the question rows have no height (is the question row registered?)");
        return;
    }
    if (served) // every row shown once, so that its pictures are in the image cache
        showEveryRowOnce(*window, table);

    auto heights = std::make_shared<SameHeights>();
    for (int64_t row = 0; row < kEntries; ++row)
        heights->heights.push_back(list.heightForRowAtIndexPath(table, { 0, row }));
    auto bareWindow = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    bareWindow->setBackgroundColor(ui::Color::whiteColor());
    auto rows = std::make_shared<PlainRows>();
    auto bare = ui::View::make<ui::TableView>(ui::Rect { 0, 0, kWidth, kHeight });
    bare->setDataSource(rows);
    bare->setDelegate(heights);
    bareWindow->addSubview(bare);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    // The same content: the screen's 30 frames, recorded as they show after
    // a reload (the first frame drawn, so the pictures are in place).
    BareContent content(kScale);
    content.setScrolling(&table);
    std::vector<size_t> frames;
    ui::Animator::performWithoutAnimation([&] {
        reloadAndScroll(*window, table, surface);
        for (int step = 0; step <= kStepsPerScreen; ++step) {
            table.setContentOffset({ 0, step * kStep });
            frames.push_back(content.record(*window));
        }
    });
    auto drawContent = [&] {
        for (size_t frame : frames)
            content.draw(frame, surface);
    };

    using Clock = std::chrono::steady_clock;
    using Cpu = benchclock::ThreadCpuClock;
    double homeSeconds = 0, bareSeconds = 0, contentSeconds = 0, homeCpu = 0, bareCpu = 0, contentCpu = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto c0 = Cpu::now();
        ui::Animator::performWithoutAnimation([&] { reloadAndScroll(*window, table, surface); });
        auto t1 = Clock::now();
        auto c1 = Cpu::now();
        ui::Animator::performWithoutAnimation([&] { reloadAndScroll(*bareWindow, *bare, surface); });
        auto t2 = Clock::now();
        auto c2 = Cpu::now();
        drawContent();
        auto t3 = Clock::now();
        auto c3 = Cpu::now();
        homeSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        contentSeconds += std::chrono::duration<double>(t3 - t2).count();
        homeCpu += std::chrono::duration<double>(c1 - c0).count();
        bareCpu += std::chrono::duration<double>(c2 - c1).count();
        contentCpu += std::chrono::duration<double>(c3 - c2).count();
    }
    double runs = double(state.iterations());
    state.counters["home_ms"] = benchmark::Counter(homeSeconds * 1e3 / runs);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / runs);
    state.counters["content_ms"] = benchmark::Counter(contentSeconds * 1e3 / runs);
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? homeSeconds / bareSeconds : 0);
    state.counters["content_ratio"] = benchmark::Counter(contentSeconds > 0 ? homeSeconds / contentSeconds : 0);
    state.counters["home_cpu_ms"] = benchmark::Counter(homeCpu * 1e3 / runs);
    state.counters["bare_cpu_ms"] = benchmark::Counter(bareCpu * 1e3 / runs);
    state.counters["content_cpu_ms"] = benchmark::Counter(contentCpu * 1e3 / runs);
    state.counters["cpu_ratio"] = benchmark::Counter(bareCpu > 0 ? homeCpu / bareCpu : 0);
    state.counters["content_cpu_ratio"] = benchmark::Counter(contentCpu > 0 ? homeCpu / contentCpu : 0);
    cairo_surface_destroy(surface);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_HomeFeedBesideBareTable)->ArgName("loaded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
