// The goods search in an order the app names, asked page after page as the
// item search screen asks it: the pages go on where the last one ended.
#include "tools/devservice/GoodsSearch.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using devservice::DevServer;
using devservice::GoodsSearch;
using Json = nlohmann::json;

namespace {

class GoodsSearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        devservice::ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    }

    // One page as the app asks it: a form POST with the keywords.
    Json page(const std::string& order, int curPage)
    {
        httplib::Client client("127.0.0.1", server.port());
        httplib::Params params { { "keywords", "婴儿" } };
        if (!order.empty())
            params.emplace("order", order);
        if (curPage > 1)
            params.emplace("curPage", std::to_string(curPage));
        auto res = client.Post(GoodsSearch::kPath, params);
        if (!res || res->status != 200)
            return Json();
        Json body = Json::parse(res->body, nullptr, false);
        return body.is_object() && body.contains("result") ? body["result"] : Json();
    }

    static double figure(const Json& row, const char* field)
    {
        const Json& value = row.at(field);
        return value.is_string() ? std::strtod(value.get<std::string>().c_str(), nullptr) : value.get<double>();
    }

    DevServer server;
};

TEST_F(GoodsSearchTest, SortedSearchGoesOnInOrderAcrossPages)
{
    // The service's own order: every goods item of the search, page by page.
    std::set<std::string> all;
    for (int p = 1; p <= 2; ++p)
        for (const Json& row : page("", p))
            all.insert(row.value("tbItemId", ""));
    ASSERT_GT(all.size(), 30u) << "the sample search has two pages";

    struct Case {
        const char* order;
        const char* field;
        bool descending;
    };
    const Case cases[] = {
        { "commissionNum_desc", "monthlySales", true }, // 销量
        { "commissionRate_desc", "coins", true }, // 返利
        { "price_asc", "umpPrice", false },
        { "price_desc", "umpPrice", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        std::vector<Json> rows;
        std::vector<size_t> sizes;
        for (int p = 1; p <= 3; ++p) {
            Json result = page(c.order, p);
            ASSERT_TRUE(result.is_array()) << "page " << p;
            sizes.push_back(result.size());
            for (const Json& row : result)
                rows.push_back(row);
        }
        EXPECT_EQ(sizes[0], 20u) << "the first page is full";
        EXPECT_EQ(sizes[2], 0u) << "past the last page there is nothing";
        std::set<std::string> ids;
        for (const Json& row : rows)
            EXPECT_TRUE(ids.insert(row.value("tbItemId", "")).second) << row.value("tbItemId", "") << " comes twice";
        EXPECT_EQ(ids, all) << "every goods item of the search, once";
        for (size_t i = 1; i < rows.size(); ++i) {
            double before = figure(rows[i - 1], c.field);
            double after = figure(rows[i], c.field);
            EXPECT_TRUE(c.descending ? before >= after : before <= after) << "row " << i << ": " << before << " then " << after;
        }
    }
}

TEST_F(GoodsSearchTest, SearchWithoutAKnownOrderIsTheSamples)
{
    for (const char* order : { "", "newest_desc" }) {
        SCOPED_TRACE(order);
        Json first = page(order, 1);
        Json second = page(order, 2);
        ASSERT_EQ(first.size(), 20u);
        ASSERT_FALSE(second.empty());
        EXPECT_EQ(first[0].value("tbItemId", ""), "520137481301");
        EXPECT_NE(first[0].value("tbItemId", ""), second[0].value("tbItemId", ""));
    }
}

} // namespace
