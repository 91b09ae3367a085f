// The goods search's results: 200 goods rows scrolled frame by frame,
// beside a bare table of 200 plain rows of the same height in the same run.
// Goal: at most twice the bare table's time per frame (the question
// list's goal).
//
// GoodsSearchBesideBareTable/loaded:1: the goods search page at 375 x 667
// points in a window, its results filled through its own lookup from a
// local service stand-in (a keyword from the link service, one page of 200
// goods), which serves the goods' pictures too: before timing every row is
// shown once and its picture arrives, as a user sees the results. Each
// iteration scrolls the results one frame of 23 points (back to the top
// past the end) and then a bare table of 200 one-label rows, drawing every
// frame into a 750 x 1334 pixel surface. Counters: list_ms and bare_ms per
// frame, and their ratio.
// GoodsSearchBesideBareTable/loaded:0: the same with pictures whose
// addresses nothing answers, so that every cell shows its loading
// animation.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   GoodsSearchListBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "home/goods/ZAVOCateItemSearchViewController.h"
#include "home/goods/ZAVOSearchResultCell.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/navigation/NavigationController.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchscreen;
constexpr int kGoods = 200;
constexpr double kStep = 23;

// `pictures`: where the goods' pictures are served from
// ("images/shop/commodity1.png" and the like under it).
platform::Json goods(const std::string& pictures)
{
    platform::Json rows = platform::Json::array();
    const char* places[] = { "浙江 杭州", "广东 深圳", "上海", "" };
    for (int i = 0; i < kGoods; ++i)
        rows.push_back({
            { "tbItemId", std::to_string(520000 + i) },
            { "title", std::string(kTitles[i % 5]) + " 婴儿纯棉连体衣" },
            { "pics", platform::Json::array({ pictures + "images/shop/commodity" + std::to_string(i % 8 + 1) + ".png" }) },
            { "price", std::to_string(80 + i) + ".00" },
            { "umpPrice", std::to_string(50 + i) + (i % 3 ? ".5" : "") },
            { "coins", i % 4 ? 10 + i : 0 },
            { "monthlySales", i * 7 },
            { "location", places[i % 4] },
            { "sellerNick", "萌宝母婴小店" },
            { "itemType", i % 2 ? 2 : 1 },
        });
    return rows;
}

// range(0): 1 when the goods' pictures are served, 0 when they never load.
void BM_GoodsSearchBesideBareTable(benchmark::State& state)
{
    const bool served = state.range(0) == 1;
    // One stand-in for both cases: the service's address is taken once.
    static auto& server = []() -> devservice::DevServer& {
        auto* made = new devservice::DevServer;
        made->serveFiles(ZAVO_DEVSERVICE_DATA);
        made->setRecording(false);
        return *made;
    }();
    server.route("POST", "/tburl/extract.json", devservice::Reply::envelope(R"({"value":"连体衣"})"));
    const platform::Json rows = goods(served ? server.url("") : "http://127.0.0.1:1/");
    server.route("POST", "/market/item/search.json",
        devservice::Reply::json(platform::Json { { "code", 0 }, { "result", rows }, { "keywords", "连体衣" } }.dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    auto& config = platform::Configuration::shared();
    config.setOverride(platform::Configuration::kServiceBase, server.url("rest/"));
    config.setOverride(platform::Configuration::kMarketBase, server.url("market/"));
    config.setOverride(platform::Configuration::kLinkExtractUrl, server.url("tburl/extract.json"));

    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    window->setBackgroundColor(ui::Color::whiteColor());
    auto page = ui::ViewController::make<ZAVOCateItemSearchViewController>();
    page->initKeyword("连体衣");
    auto nav = ui::ViewController::make<ui::NavigationController>(page);
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutForDisplay();
    auto& loop = platform::RunLoop::main();
    auto& table = *page->tableView();
    loop.runUntil([&] { return table.numberOfRowsInSection(0) == kGoods; }, 30);
    loop.runFor(1);
    ui::Animator::finishAll();
    page->endEditing();
    if (table.numberOfRowsInSection(0) != kGoods) {
        state.SkipWithError("the results did not fill from the service stand-in");
        return;
    }
    if (served)
        showEveryRowOnce(*window, table);

    scrollBesideBareTable(state, *window, table, kGoods, kStep);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_GoodsSearchBesideBareTable)->ArgName("loaded")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
