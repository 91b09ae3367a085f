// A category's commodities: 200 commodity rows (local and Taobao, struck
// prices, distances, covers) scrolled frame by frame, beside a bare table of
// 200 plain rows in the same run. Goal: at most twice the bare table's
// time per frame.
//
// CommodityListBesideBareTable: the commodity list page at 375 x 667 points
// in a window, its rows filled through its own request from a local service
// stand-in (one page of 200 commodities); each iteration scrolls the list
// one frame of 23 points (back to the top past the end) and then the bare
// table, drawing every frame into a 750 x 1334 pixel surface. Counters:
// list_ms and bare_ms per frame, and their ratio.
// Third in each iteration, the same content as the list's frame drawn
// bare (BareContent, recorded before timing). Goal: at most 1.5 times its
// time (content_ms, content_ratio).
//
//   CommodityListBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "platform/foundation/Configuration.h"
#include "platform/store/Context.h"
#include "shop/market/ZAVOCommodityListTableView.h"
#include "shop/market/ZAVOCommodityListViewController.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace benchscreen;
constexpr int kCommodities = 200;
constexpr double kStep = 23;

platform::Json commodities()
{
    platform::Json rows = platform::Json::array();
    for (int i = 0; i < kCommodities; ++i) {
        std::string id = "B" + std::to_string(10000 + i);
        platform::Json row = {
            { "commodityId", id },
            { "commodityName", std::string(kTitles[i % 5]) + " 满月照套餐" },
            { "commodityType", "101" },
            { "price", 39900 + i * 100 },
            { "discountPrice", 19900 + i * 50 },
            { "vendorId", "V1001" },
            { "status", 1 },
            { "commodityTag", i % 3 },
            { "mainAtts", platform::Json::array({ { { "attId", "cm-" + id },
                              { "fileUrl", "http://127.0.0.1:1/images/shop/commodity" + std::to_string(i % 8 + 1) + ".png" },
                              { "width", 240 }, { "height", 240 }, { "type", 0 } } }) },
            { "vendor", { { "vendorId", "V1001" }, { "uid", 20101 }, { "shopName", "小橙子孕婴摄影工作室" },
                            { "distance", 1260.5 + i }, { "type", 1 } } },
        };
        if (i % 4 == 3) {
            row["tbItemId"] = std::to_string(528811300000 + i);
            row["tbItemType"] = 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_CommodityListBesideBareTable(benchmark::State& state)
{
    devservice::DevServer server;
    server.route("*", "/rest/commodity/list.json",
        devservice::Reply::json(platform::Json { { "code", 0 }, { "result", commodities() } }.dump()));
    server.route("*", "/rest/answer/util/count.json", devservice::Reply::envelope("null", 1));
    auto& config = platform::Configuration::shared();
    config.setOverride(platform::Configuration::kServiceBase, server.url("rest/"));
    config.setOverride(platform::Configuration::kMarketBase, server.url("market/"));

    auto page = ui::ViewController::make<ZAVOCommodityListViewController>();
    page->setCommodityType("101");
    auto window = showScreen(page);
    auto& table = *page->tableView()->tableview();
    if (!waitForRows(state, table, kCommodities))
        return;

    scrollBesideBareTable(state, *window, table, kCommodities, kStep);
    window->setRootViewController(nullptr);
    platform::store::Context::resetDefaultContext();
}
BENCHMARK(BM_CommodityListBesideBareTable)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
