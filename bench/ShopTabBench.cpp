// The shop tab: its category list of 200 commodities scrolled frame by
// frame with the page handed over to the list (the segment bar at the top,
// banners, tiles and card stack scrolled away), beside a bare table of 200
// plain rows in the same run. Goal: at most twice the bare table's time
// per frame.
//
// ShopTabBesideBareTable: the shop tab at 375 x 667 points in a window, its
// three sources and the first category's 200 commodities from a local
// service stand-in; the page is scrolled until the segment bar reaches the
// top, which switches the list's scrolling on; each iteration then scrolls
// the list one frame of 23 points (back to the top past the end) and then
// the bare table, drawing every frame into a 750 x 1334 pixel surface.
// Counters: list_ms and bare_ms per frame, and their ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   ShopTabBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "shop/market/ZAVOCommodityListTableView.h"
#include "shop/tab/ZAVOServiceViewController.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchscreen;
using platform::Json;
constexpr int kCommodities = 200;
constexpr double kStep = 23;

std::string envelope(const Json& result) { return Json { { "code", 0 }, { "result", result } }.dump(); }

Json commodities()
{
    Json rows = Json::array();
    for (int i = 0; i < kCommodities; ++i) {
        std::string id = "S" + std::to_string(10000 + i);
        rows.push_back({ { "commodityId", id }, { "commodityName", std::string(kTitles[i % 5]) + " 月子套餐" },
            { "commodityType", "1" }, { "price", 39900 + i * 100 }, { "discountPrice", 19900 + i * 50 }, { "status", 1 },
            { "commodityTag", i % 3 },
            { "mainAtts", Json::array({ { { "attId", "cm-" + id },
                              { "fileUrl", "http://127.0.0.1:1/images/shop/commodity" + std::to_string(i % 8 + 1) + ".png" },
                              { "type", 0 } } }) },
            { "vendor", { { "vendorId", "V1002" }, { "shopName", "西湖月子会所" }, { "distance", 850.5 + i }, { "type", 1 } } } });
    }
    return rows;
}

void BM_ShopTabBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    Json banners = Json::array();
    for (int i = 1; i <= 3; ++i)
        banners.push_back({ { "seqId", 90 + i }, { "viewType", 9 }, { "sortBy", i }, { "jumpType", 3 },
            { "jumpValue", "http://127.0.0.1:1/web/" }, { "attachmentList",
                Json::array({ { { "attId", "b" + std::to_string(i) }, { "fileUrl", "http://127.0.0.1:1/images/banner1.png" }, { "type", 0 } } }) } });
    Json shops = Json::array();
    for (int i = 0; i < 3; ++i)
        shops.push_back({ { "listOrder", i + 1 }, { "vendor", { { "vendorId", "R" + std::to_string(i) }, { "uid", 20101 + i },
                                                      { "shopName", "好店" }, { "fansCount", 10 } } } });
    Json types = Json::array();
    for (int i = 1; i <= 4; ++i)
        types.push_back({ { "typeId", std::to_string(i) }, { "parentId", "0" }, { "typeName", "分类" + std::to_string(i) } });
    server.route("*", "/rest/viewPicture/list.json", devservice::Reply::json(envelope(banners)));
    server.route("*", "/rest/vendor/recommend/list/v2.json", devservice::Reply::json(envelope(shops)));
    server.route("*", "/rest/commodity/type/list.json", devservice::Reply::json(envelope(types)));
    server.route("*", "/rest/commodity/list.json", devservice::Reply::json(envelope(commodities())));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    auto& config = platform::Configuration::shared();
    config.setOverride(platform::Configuration::kServiceBase, server.url("rest/"));
    config.setOverride(platform::Configuration::kMarketBase, server.url("market/"));

    auto page = ui::ViewController::make<ZAVOServiceViewController>();
    auto window = showScreen(page);
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return !page->isRefreshing() && page->tableAtIndex(0); }, 30);
    auto list = page->tableAtIndex(0);
    if (!list || !waitForRows(state, *list->tableview(), kCommodities))
        return;
    // The page scrolls until the bar is at the top; the list takes over.
    page->containerScrollView()->setContentOffset({ 0, page->segementView()->top() });
    window->layoutForDisplay();
    if (!list->tableview()->isScrollEnabled()) {
        state.SkipWithError("the page did not hand its scrolling to the list");
        return;
    }
    scrollBesideBareTable(state, *window, *list->tableview(), kCommodities, kStep);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_ShopTabBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
