#include "tools/devservice/GoodsSearch.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace devservice {

using Json = nlohmann::json;

namespace {

// A sample search has a few pages; a file set that answers every page alike
// must not keep the gathering going.
constexpr int kMostSamplePages = 50;

enum class GoodsKey { Sales, Rebate, Price };

struct GoodsOrder {
    const char* name;
    GoodsKey key;
    bool descending;
};

constexpr GoodsOrder kGoodsOrders[] = {
    { "commissionNum_desc", GoodsKey::Sales, true },
    { "commissionRate_desc", GoodsKey::Rebate, true },
    { "price_asc", GoodsKey::Price, false },
    { "price_desc", GoodsKey::Price, true },
};

// The figure a goods row is sorted by; the price is the one paid (the
// offer's when there is one), written as text "59.00" or as a number.
double goodsFigure(const Json& row, GoodsKey key)
{
    auto number = [&row](const char* field) -> double {
        auto it = row.find(field);
        if (it == row.end())
            return 0;
        if (it->is_number())
            return it->get<double>();
        if (it->is_string())
            return std::strtod(it->get<std::string>().c_str(), nullptr);
        return 0;
    };
    switch (key) {
    case GoodsKey::Sales:
        return number("monthlySales");
    case GoodsKey::Rebate:
        return number("coins");
    case GoodsKey::Price:
        return row.contains("umpPrice") ? number("umpPrice") : number("price");
    }
    return 0;
}

// The sample page `page` of the search `r` names, without its order.
Json unsortedPage(DevServer& server, const RecordedRequest& r, int64_t page)
{
    RecordedRequest plain = r;
    plain.method = "GET";
    plain.query.clear();
    plain.form.clear();
    plain.parts.clear();
    for (const char* name : { "keywords", "url", "isMall", "startPrice", "endPrice" })
        if (r.hasParam(name))
            plain.query.emplace(name, r.param(name));
    if (page > 1)
        plain.query.emplace("curPage", std::to_string(page));
    return ServiceReplies::sampleEnvelope(server, plain);
}

std::string goodsId(const Json& row)
{
    return SampleIndex::textOf(row, "tbItemId");
}

} // namespace

Json GoodsSearch::sortedPage(DevServer& server, const RecordedRequest& r)
{
    const std::string orderName = r.param("order");
    const GoodsOrder* order = nullptr;
    for (const GoodsOrder& known : kGoodsOrders)
        if (orderName == known.name)
            order = &known;
    if (!order)
        return nullptr;

    Json envelope = unsortedPage(server, r, 1);
    if (!ServiceReplies::isSuccess(envelope))
        return envelope;
    Json first = ServiceReplies::sampleRows(envelope);
    const size_t pageSize = std::max<size_t>(first.size(), 1);
    std::vector<Json> goods;
    std::set<std::string> seen;
    auto take = [&](const Json& rows) {
        size_t added = 0;
        for (const Json& row : rows)
            if (seen.insert(goodsId(row)).second) {
                goods.push_back(row);
                ++added;
            }
        return added;
    };
    take(first);
    // Page after page until one brings nothing new (past the last page the
    // sample files answer with the first page again, or with nothing).
    for (int64_t page = 2; page <= kMostSamplePages; ++page) {
        Json rows = ServiceReplies::sampleRows(unsortedPage(server, r, page));
        if (rows.empty() || take(rows) == 0)
            break;
    }
    std::stable_sort(goods.begin(), goods.end(), [order](const Json& a, const Json& b) {
        double x = goodsFigure(a, order->key);
        double y = goodsFigure(b, order->key);
        return order->descending ? x > y : x < y;
    });

    int64_t page = std::max<int64_t>(ServiceReplies::integerParam(r, "curPage"), 1);
    Json rows = Json::array();
    const size_t start = static_cast<size_t>(page - 1) * pageSize;
    for (size_t i = start; i < goods.size() && i < start + pageSize; ++i)
        rows.push_back(goods[i]);
    envelope["result"] = std::move(rows);
    return envelope;
}

void GoodsSearch::install(DevServer& server)
{
    server.route("*", kPath, [&server](const RecordedRequest& r) {
        Json sorted = sortedPage(server, r);
        if (sorted.is_null()) {
            if (auto sample = server.fileReply(r))
                return *sample;
            return Reply { 404, "text/plain", "not found" };
        }
        return ServiceReplies::jsonReply(sorted);
    });
}

} // namespace devservice
