// The knowledge home of a user with a baby, its strip 1,013 days long
// (the server's 732 days after the birth), beside a bare collection view of
// 1,013 plain cells built and drawn the same way, and beside the same
// content drawn bare, in the same run. Goal: at most 1.5 times the same
// content's time (content_ratio); the ratio to the bare collection (a day
// page is about sixty views against its one label) is reported.
//
// KnowledgeHomeBesideBareCollection: each round times (a) the home's
// refresh (the days unchanged: today selected again, from the day beside
// it) and its first frame drawn into a 750 x 1334 pixel surface, and (b)
// one day's paging to a day whose article is cached, drawn again; the bare collection is rebuilt and
// drawn, then paged one page and drawn. Between rounds (untimed) the day's
// article and the days beside it arrive from a local service stand-in.
// The same content is the two frames of the round drawn bare (BareContent,
// recorded in two rounds before timing).
// Counters: home_ms, bare_ms and content_ms per round, ratio and
// content_ratio; home_cpu_ms, bare_cpu_ms, content_cpu_ms, cpu_ratio and
// content_cpu_ratio the same in the main thread's CPU time (steadier on a
// busy machine).
//
//   KnowledgeHomeBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "bench/ThreadCpuClock.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpOperation.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/system/SysConfig.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace benchscreen;
constexpr int64_t kKnowledgeDays = 732;
constexpr int64_t kDays = kKnowledgeDays + 281;

class PlainDayCell : public ui::CollectionViewCell {
public:
    explicit PlainDayCell(ui::Rect frame = {})
        : ui::CollectionViewCell(frame)
    {
        label = ui::View::make<ui::Label>();
        label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        contentView().addSubview(label);
    }
    std::shared_ptr<ui::Label> label;

protected:
    void layoutSubviews() override
    {
        ui::CollectionViewCell::layoutSubviews();
        label->setFrame(contentView().bounds().insetBy(10, 10));
    }
};

class PlainDays : public ui::CollectionViewDataSource {
public:
    int64_t numberOfItemsInSection(ui::CollectionView&, int64_t) override { return kDays; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& ip) override
    {
        auto cell = std::static_pointer_cast<PlainDayCell>(cv.dequeueReusableCell("plain", ip));
        cell->label->setText(kTitles[ip.item() % 5]);
        return cell;
    }
};

std::shared_ptr<ui::CollectionView> bareDays(const std::shared_ptr<PlainDays>& days)
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->scrollDirection = ui::CollectionViewScrollDirection::Horizontal;
    layout->minimumLineSpacing = 0;
    layout->itemSize = { kWidth, kHeight };
    auto view = ui::View::make<ui::CollectionView>(ui::Rect { 0, 0, kWidth, kHeight }, layout);
    view->setPagingEnabled(true);
    view->registerCell("plain", [] { return ui::View::make<PlainDayCell>(); });
    view->setDataSource(days);
    return view;
}

bool waitForReplies(platform::RunLoop& loop)
{
    return loop.runUntil([] { return platform::net::HttpOperation::undeliveredCount() == 0; }, 10);
}

void BM_KnowledgeHomeBesideBareCollection(benchmark::State& state)
{
    devservice::DevServer server;
    server.serveFiles(ZAVO_DEVSERVICE_DATA);
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    platform::Configuration::shared().setOverride(platform::Configuration::kServiceBase, server.url("rest/"));
    platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
    platform::store::Context::defaultContext().insert<SysConfig>()->setKnowLedgeTotalDays(kKnowledgeDays);
    {
        ZAVOLifeStageSettings::Batch batch;
        ZAVOLifeStageSettings::setStatusType(3);
        auto calendar = platform::Calendar::current();
        ZAVOLifeStageSettings::setLastMensesDate(calendar.dateByAddingDays(platform::Date::now(), -309));
    }

    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    window->setBackgroundColor(ui::Color::whiteColor());
    auto home = ui::ViewController::make<ZAVOKnowLedgeViewController>();
    auto nav = ui::ViewController::make<ui::NavigationController>(home);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutForDisplay();
    auto& loop = platform::RunLoop::main();

    auto bareWindow = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    bareWindow->setBackgroundColor(ui::Color::whiteColor());
    auto days = std::make_shared<PlainDays>();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    // The same content: the two frames of a round forward and of one back,
    // recorded in two rounds before timing.
    BareContent content(kScale);
    size_t contentFrames[2][2] = {};
    for (int round = 0; round < 2; ++round) {
        const bool ahead = round == 0;
        ui::Animator::performWithoutAnimation([&] {
            home->refresh();
            ui::Animator::finishAll();
            drawFrame(*window, surface);
        });
        contentFrames[round][0] = content.record(*window);
        waitForReplies(loop);
        loop.runFor(ZAVOKnowLedgeViewController::kFetchAheadDelay + 0.05);
        waitForReplies(loop);
        ui::Animator::performWithoutAnimation([&] {
            home->changeDayWithAddDay(ahead);
            ui::Animator::finishAll();
            drawFrame(*window, surface);
        });
        contentFrames[round][1] = content.record(*window);
    }
    using Clock = std::chrono::steady_clock;
    using Cpu = benchclock::ThreadCpuClock;
    double homeSeconds = 0, bareSeconds = 0, contentSeconds = 0, homeCpu = 0, bareCpu = 0, contentCpu = 0;
    bool forward = true;
    for (auto _ : state) {
        // (a) refresh and the first frame.
        auto t0 = Clock::now();
        auto c0 = Cpu::now();
        ui::Animator::performWithoutAnimation([&] {
            home->refresh();
            ui::Animator::finishAll();
            drawFrame(*window, surface);
        });
        auto t1 = Clock::now();
        auto c1 = Cpu::now();
        // Untimed: today's article and the days beside it arrive.
        state.PauseTiming();
        waitForReplies(loop);
        loop.runFor(ZAVOKnowLedgeViewController::kFetchAheadDelay + 0.05);
        waitForReplies(loop);
        state.ResumeTiming();
        if (!home->cachedArticle(home->selectedIndex() + (forward ? 1 : -1))) {
            state.SkipWithError("the days beside today did not arrive from the service stand-in");
            break;
        }
        // (b) one day on, from the cache.
        auto t2 = Clock::now();
        auto c2 = Cpu::now();
        ui::Animator::performWithoutAnimation([&] {
            home->changeDayWithAddDay(forward);
            ui::Animator::finishAll();
            drawFrame(*window, surface);
        });
        auto t3 = Clock::now();
        auto c3 = Cpu::now();

        // The bare collection, built, drawn, paged and drawn.
        auto t4 = Clock::now();
        auto c4 = Cpu::now();
        ui::Animator::performWithoutAnimation([&] {
            auto bare = bareDays(days);
            bareWindow->addSubview(bare);
            bare->setContentOffset({ 309 * kWidth, 0 });
            drawFrame(*bareWindow, surface);
            bare->setContentOffset({ (forward ? 310 : 308) * kWidth, 0 });
            drawFrame(*bareWindow, surface);
            bare->removeFromSuperview();
        });
        auto t5 = Clock::now();
        auto c5 = Cpu::now();
        // The same content, drawn bare.
        content.draw(contentFrames[forward ? 0 : 1][0], surface);
        content.draw(contentFrames[forward ? 0 : 1][1], surface);
        auto t6 = Clock::now();
        auto c6 = Cpu::now();
        homeSeconds += std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
        bareSeconds += std::chrono::duration<double>(t5 - t4).count();
        contentSeconds += std::chrono::duration<double>(t6 - t5).count();
        homeCpu += std::chrono::duration<double>((c1 - c0) + (c3 - c2)).count();
        bareCpu += std::chrono::duration<double>(c5 - c4).count();
        contentCpu += std::chrono::duration<double>(c6 - c5).count();
        forward = !forward;
    }
    double rounds = double(state.iterations());
    state.counters["home_ms"] = benchmark::Counter(homeSeconds * 1e3 / rounds);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / rounds);
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? homeSeconds / bareSeconds : 0);
    state.counters["home_cpu_ms"] = benchmark::Counter(homeCpu * 1e3 / rounds);
    state.counters["bare_cpu_ms"] = benchmark::Counter(bareCpu * 1e3 / rounds);
    state.counters["cpu_ratio"] = benchmark::Counter(bareCpu > 0 ? homeCpu / bareCpu : 0);
    state.counters["content_ms"] = benchmark::Counter(contentSeconds * 1e3 / rounds);
    state.counters["content_ratio"] = benchmark::Counter(contentSeconds > 0 ? homeSeconds / contentSeconds : 0);
    state.counters["content_cpu_ms"] = benchmark::Counter(contentCpu * 1e3 / rounds);
    state.counters["content_cpu_ratio"] = benchmark::Counter(contentCpu > 0 ? homeCpu / contentCpu : 0);
    cairo_surface_destroy(surface);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_KnowledgeHomeBesideBareCollection)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
