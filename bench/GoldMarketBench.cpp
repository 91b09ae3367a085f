// The gold market with 2,000 gifts: every frame ticks or unticks a gift
// (the page sums the prices of every gift for its count, total and button)
// and scrolls one frame, beside a bare table of 2,000 plain rows scrolled
// in the same run. Goal: at most twice the bare table's time per frame.
//
// GoldMarketBesideBareTable: the market page at 375 x 667 points in a
// window, its coins and gifts through its own requests from a local service
// stand-in; each iteration toggles the tick of the first row on screen,
// lets the row's tick follow, scrolls one frame of 23 points (back to the
// top past the end) and draws, then the same for the bare table, into a
// 750 x 1334 pixel surface; then the same content drawn bare. Goal for that:
// at most 1.5 times. Counters: list_ms, bare_ms and content_ms per frame,
// ratio and content_ratio, which the program also prints.
//
//   GoldMarketBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "coins/market/ZAVOGoldMarketViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace benchscreen;
constexpr int kGifts = 2000;
constexpr double kStep = 23;
constexpr int32_t kUid = 103001;
double g_ratio = 0, g_contentRatio = 0;

platform::Json gifts()
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kGifts; ++i) {
        rows.push_back({ { "giftId", 40000 + i }, { "giftDesc", std::string(kTitles[i % 5]) + " 礼品" },
            { "price", 50 + (i % 40) * 50 }, { "imgUrl", "http://127.0.0.1:1/images/shop/gift" + std::to_string(i % 6 + 1) + ".png" },
            { "taobaoUrl", i % 4 == 3 ? "" : "https://item.taobao.com/item.htm?id=" + std::to_string(520100000000 + i) } });
    }
    return rows;
}

void BM_GoldMarketBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.route("*", "/rest/gift/list.json", devservice::Reply::json(platform::Json { { "code", 0 }, { "result", gifts() } }.dump()));
    server.route("*", "/rest/user/profile/view.json",
        devservice::Reply::json(platform::Json { { "code", 0 }, { "result", { { "uid", kUid }, { "coins", 100000 } } } }.dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    auto& config = platform::Configuration::shared();
    config.setOverride(platform::Configuration::kServiceBase, server.url("rest/"));

    auto account = platform::store::Context::defaultContext().insert<Account>();
    account->setUid(kUid);
    Account::initUserDefaultWithUid(kUid, "0123456789abcdef0123456789abcdef");

    auto page = ui::ViewController::make<ZAVOGoldMarketViewController>();
    auto window = showScreen(page);
    auto& table = *page->tableView();
    if (!waitForRows(state, table, kGifts))
        return;

    auto bareWindow = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    bareWindow->setBackgroundColor(ui::Color::whiteColor());
    auto source = std::make_shared<OneLabelRows>(kGifts);
    auto bare = ui::View::make<ui::TableView>(ui::Rect { 0, 0, kWidth, kHeight });
    bare->setDataSource(source);
    bareWindow->addSubview(bare);
    bare->reloadData();

    auto& loop = platform::RunLoop::main();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    auto listFrame = [&] {
        auto visible = table.indexPathsForVisibleRows();
        if (!visible.empty())
            page->toggleSelectedButtonAtIndexPath(visible.front());
        loop.runUntilIdle();
        scrollFrame(*window, table, surface, kStep);
    };
    SameContentFrames content(state, *window, &table, listFrame);
    timeBesideBare(state, listFrame, [&] { scrollFrame(*bareWindow, *bare, surface, kStep); }, [&] { content.draw(surface); });
    cairo_surface_destroy(surface);
    g_ratio = state.counters["ratio"];
    g_contentRatio = state.counters["content_ratio"];
    closeScreen(*window);
}
BENCHMARK(BM_GoldMarketBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv, nullptr, {}, [] {
        std::printf("gold market frame / bare table frame: %.2f (goal <= 2)\n", g_ratio);
        std::printf("gold market frame / same content drawn bare: %.2f (goal <= 1.5)\n", g_contentRatio);
    });
}
