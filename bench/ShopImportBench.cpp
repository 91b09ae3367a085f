// The cost of importing shop pages into a store that already holds them.
//
// A page of 20 commodities (each with its vendor nested, linked by the
// vendor's id) and a page of 20 service orders (merged by order id) are
// imported into a store of 10,000 commodities, 2,000 vendors and 10,000
// orders, two ways in the same run:
//   MergeByIds   the shop's import: each nested vendor is found by its id and
//                updated, each order found by its id and updated;
//   PlainImport  the same pages as new rows (a new vendor per commodity, new
//                orders), without looking anything up.
// Goal: the merge costs at most twice the plain import, which holds only when
// finding a vendor or an order does not scan the store. The program prints
// the ratio.
#include "bench/BenchMain.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Context.h"
#include "service/media/Attachment.h"
#include "service/shop/Commodity.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/Vendor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::store;

namespace {

constexpr int kStoredCommodities = 10000;
constexpr int kStoredVendors = 2000;
constexpr int kStoredOrders = 10000;
constexpr int kPageSize = 20;

Json vendor(int v)
{
    return { { "vendorId", "V" + std::to_string(v) }, { "shopName", "西湖区母婴店" + std::to_string(v) },
        { "city", "杭州市" }, { "district", "西湖区" }, { "address", "文三路" + std::to_string(v) + "号" },
        { "location", "120.1296,30.2785" }, { "logoUrl", "http://127.0.0.1:8090/images/shop/vendor1.png" },
        { "distance", 1260.5 + v }, { "fansCount", v % 500 }, { "phoneNumber", "13805710001" } };
}

Json commodity(int i)
{
    return { { "commodityId", "C" + std::to_string(i) }, { "commodityName", "婴儿游泳 单次体验 " + std::to_string(i) },
        { "price", 12800 }, { "discountPrice", 6800 }, { "payAmount", 6800 }, { "vendorId", "V" + std::to_string(i % kStoredVendors) },
        { "status", 1 }, { "commodityTag", 1 }, { "stockCount", 200 }, { "startTime", "2016-09-01 00:00:00" },
        { "commodityDesc", "首次到店体验，送宝宝泳圈一个。" }, { "vendor", vendor(i % kStoredVendors) } };
}

Json order(int i)
{
    return { { "orderId", "SO" + std::to_string(i) }, { "uid", 103001 }, { "vendorId", "V" + std::to_string(i % kStoredVendors) },
        { "commodityId", "C" + std::to_string(i) }, { "commodityCount", 1 }, { "amount", 6800 }, { "status", i % 3 },
        { "createTime", "2016-12-15 10:12:00" }, { "commodityTitle", "婴儿游泳 单次体验" }, { "shopName", "贝贝乐婴儿游泳馆" },
        { "phoneNumber", "13812345678" }, { "authCode", "A7K2M9Q4X8B3" } };
}

Json page(Json (*make)(int), int first, int stored)
{
    Json rows = Json::array();
    for (int i = 0; i < kPageSize; ++i)
        rows.push_back(make((first + i) % stored));
    return rows;
}

std::shared_ptr<Context>& shopStore()
{
    static std::shared_ptr<Context> context;
    return context;
}

void prepareStore()
{
    shopStore() = Context::open(Folders::tmp() / "shop-import.sqlite");
    Context& context = *shopStore();
    Json vendors = Json::array();
    for (int v = 0; v < kStoredVendors; ++v)
        vendors.push_back(vendor(v));
    context.importFromArray<Vendor>(vendors);
    Json commodities = Json::array();
    Json orders = Json::array();
    for (int i = 0; i < kStoredCommodities; ++i)
        commodities.push_back(commodity(i));
    for (int i = 0; i < kStoredOrders; ++i)
        orders.push_back(order(i));
    context.importFromArray<Commodity>(commodities);
    context.importFromArray<ShopOrder>(orders);
    context.save();
    RunLoop::main().runUntilIdle();
}

void MergeByIds(benchmark::State& state)
{
    Context& context = *shopStore();
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Json commodities = page(commodity, first, kStoredCommodities);
        Json orders = page(order, first, kStoredOrders);
        first += kPageSize;
        state.ResumeTiming();
        auto imported = context.importFromArray<Commodity>(commodities);
        auto merged = context.importFromArray<ShopOrder>(orders);
        for (auto& o : merged)
            o->setShopOrderPayMentStatus();
        state.PauseTiming();
        if (merged.size() != size_t(kPageSize) || context.count<ShopOrder>() != size_t(kStoredOrders)
            || context.count<Vendor>() != size_t(kStoredVendors) || !imported.front()->vendor())
            state.SkipWithError("the pages were not merged");
        // The store keeps its 10,000 commodities.
        for (auto& c : imported)
            context.deleteObject(c);
        context.processPendingChanges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPageSize * 2);
}
BENCHMARK(MergeByIds)->Unit(benchmark::kMicrosecond);

void PlainImport(benchmark::State& state)
{
    Context& context = *shopStore();
    int first = 0;
    std::vector<ObjectPtr> made;
    for (auto _ : state) {
        state.PauseTiming();
        Json commodities = page(commodity, first, kStoredCommodities);
        Json orders = page(order, first, kStoredOrders);
        for (auto& c : commodities) {
            c["vendorId"] = "new-" + c["vendorId"].get<std::string>();
            c["vendor"]["vendorId"] = c["vendorId"];
        }
        for (auto& o : orders)
            o["orderId"] = "new-" + o["orderId"].get<std::string>();
        first += kPageSize;
        made.clear();
        state.ResumeTiming();
        for (const Json& object : commodities) {
            auto v = context.insert<Vendor>();
            context.importValues(*v, object["vendor"]);
            auto c = context.insert<Commodity>();
            Json plain = object;
            plain.erase("vendor");
            context.importValues(*c, plain);
            c->setVendor(v);
            made.push_back(v);
            made.push_back(c);
        }
        for (const Json& object : orders) {
            auto o = context.insert<ShopOrder>();
            context.importValues(*o, object);
            o->setShopOrderPayMentStatus();
            made.push_back(o);
        }
        state.PauseTiming();
        for (auto& row : made)
            context.deleteObject(row);
        context.processPendingChanges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPageSize * 2);
}
BENCHMARK(PlainImport)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmain::TimesReporter reporter;
    return benchmain::runBenchmarks(argc, argv, &reporter, prepareStore, [&reporter] {
        auto& times = reporter.times;
        if (times.count("MergeByIds") && times.count("PlainImport"))
            std::printf("merge by vendorId and orderId / plain import: %.2f (goal: at most 2.00)\n",
                times["MergeByIds"] / times["PlainImport"]);
        shopStore().reset();
        RunLoop::main().runUntilIdle();
    });
}
