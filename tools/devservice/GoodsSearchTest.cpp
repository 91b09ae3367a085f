// The goods search in an order the app names, asked page after page as the
// item search screen asks it: the pages go on where the last one ended.
#include "tools/devservice/GoodsSearch.h"

#include "platform/foundation/Digest.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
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

    // One page as the app asks it: a form POST with the keywords; the whole
    // reply.
    Json search(const std::string& keywords, const std::string& order, int curPage)
    {
        httplib::Client client("127.0.0.1", server.port());
        httplib::Params params { { "keywords", keywords } };
        if (!order.empty())
            params.emplace("order", order);
        if (curPage > 1)
            params.emplace("curPage", std::to_string(curPage));
        auto res = client.Post(GoodsSearch::kPath, params);
        if (!res || res->status != 200)
            return Json();
        Json body = Json::parse(res->body, nullptr, false);
        return body.is_object() ? body : Json();
    }

    // The goods of one page of the sample search's own keywords.
    Json page(const std::string& order, int curPage)
    {
        Json body = search("婴儿", order, curPage);
        return body.is_object() && body.contains("result") ? body["result"] : Json();
    }

    // Every goods item of the sample search, page after page (past its last
    // page the samples answer with the first again).
    std::vector<Json> sampleGoods()
    {
        std::vector<Json> all;
        std::set<std::string> seen;
        for (int p = 1; p <= 10; ++p) {
            Json rows = page("", p);
            if (!rows.is_array() || rows.empty() || seen.count(rows[0].value("tbItemId", "")))
                break;
            for (const Json& row : rows)
                if (seen.insert(row.value("tbItemId", "")).second)
                    all.push_back(row);
        }
        return all;
    }

    // The pages of a search up to and with the first empty one (at most ten).
    std::vector<Json> pagesUntilEmpty(const std::string& keywords, const std::string& order)
    {
        std::vector<Json> pages;
        for (int p = 1; p <= 10; ++p) {
            pages.push_back(search(keywords, order, p));
            const Json& body = pages.back();
            if (!body.is_object() || !body["result"].is_array() || body["result"].empty())
                break;
        }
        return pages;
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
    for (const Json& row : sampleGoods())
        all.insert(row.value("tbItemId", ""));
    ASSERT_GT(all.size(), 40u) << "the sample search has three pages";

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
        for (const Json& body : pagesUntilEmpty("婴儿", c.order)) {
            ASSERT_TRUE(body.is_object() && body["result"].is_array()) << "page " << sizes.size() + 1;
            sizes.push_back(body["result"].size());
            for (const Json& row : body["result"])
                rows.push_back(row);
        }
        EXPECT_EQ(sizes[0], 20u) << "the first page is full";
        EXPECT_EQ(sizes.back(), 0u) << "past the last page there is nothing";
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

// One title is one goods item: a search never shows two items alike.
TEST_F(GoodsSearchTest, EveryGoodsItemOfTheSampleSearchHasATitleOfItsOwn)
{
    std::map<std::string, std::string> titles; // title -> the first item of it
    for (const Json& row : sampleGoods()) {
        auto [first, made] = titles.emplace(row.value("title", ""), row.value("tbItemId", ""));
        EXPECT_TRUE(made) << row.value("tbItemId", "") << " and " << first->second << " are both \"" << first->first << "\"";
    }
    EXPECT_GT(titles.size(), 40u);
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

TEST_F(GoodsSearchTest, OtherKeywordsFindTheGoodsWhoseTitlesHoldEveryWord)
{
    // Every goods item of the sample search, by its title.
    std::vector<std::pair<std::string, std::string>> all;
    for (const Json& row : sampleGoods())
        all.emplace_back(row.value("tbItemId", ""), row.value("title", ""));
    ASSERT_GT(all.size(), 40u);

    struct Case {
        const char* keywords;
        std::vector<const char*> words; // what a found title holds
        size_t found;
    };
    const Case cases[] = {
        { "湿巾", { "湿巾" }, 2 },
        { "推车", { "推车" }, 1 },
        { "婴儿 纯棉", { "婴儿", "纯棉" }, 3 }, // every word, anywhere in the title
        { "  孕妇\u3000枕 ", { "孕妇", "枕" }, 1 }, // spaces around and the ideographic space
        { "xpe", { "XPE" }, 1 }, // Latin letters in either case
        { "儿", { "儿" }, 0 }, // more than a page: counted below
        { "火星文", { "火星文" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keywords);
        std::set<std::string> expected;
        for (const auto& goods : all)
            if (std::all_of(c.words.begin(), c.words.end(), [&goods](const char* w) { return goods.second.find(w) != std::string::npos; }))
                expected.insert(goods.first);
        if (c.found) {
            EXPECT_EQ(expected.size(), c.found) << "the samples changed under the case";
        }
        for (const std::string& order : { std::string(), std::string("price_asc") }) {
            SCOPED_TRACE(order);
            std::set<std::string> got;
            std::vector<size_t> sizes;
            double lastPrice = 0;
            for (const Json& body : pagesUntilEmpty(c.keywords, order)) {
                ASSERT_TRUE(body.is_object());
                EXPECT_EQ(body["code"], 0);
                EXPECT_EQ(body["keywords"], c.keywords) << "the reply names the keywords searched";
                ASSERT_TRUE(body["result"].is_array());
                sizes.push_back(body["result"].size());
                for (const Json& row : body["result"]) {
                    EXPECT_TRUE(got.insert(row.value("tbItemId", "")).second) << row.value("tbItemId", "") << " comes twice";
                    if (order.empty())
                        continue;
                    double price = figure(row, "umpPrice");
                    EXPECT_LE(lastPrice, price) << row.value("tbItemId", "");
                    lastPrice = price;
                }
            }
            EXPECT_EQ(got, expected);
            EXPECT_LE(sizes[0], 20u);
            EXPECT_EQ(sizes.back(), 0u) << "past the last page there is nothing";
            if (expected.size() > 20) {
                EXPECT_EQ(sizes[0], 20u) << "a first page is full when more were found";
            }
        }
    }
}

// What the user types is read by the link service before the search: a
// text without a link is its own search words, so the search that follows
// is for them; a pasted goods link is the sample's reading of it.
TEST_F(GoodsSearchTest, TypedWordsAreReadBackAsTheWordsToSearch)
{
    auto read = [this](const std::string& content) {
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Post(GoodsSearch::kLinkPath, httplib::Params { { "content", content } });
        if (!res || res->status != 200)
            return Json();
        Json body = Json::parse(res->body, nullptr, false);
        return body.is_object() ? body.value("result", Json()) : Json();
    };
    const std::string sample = "婴儿纯棉连体衣"; // the sample file's reading of a goods link
    struct Case {
        const char* what;
        std::string content;
        std::string value;
    };
    const Case cases[] = {
        { "typed words", platform::base64Encode("湿巾"), "湿巾" },
        { "spaces around", platform::base64Encode("  婴儿 纯棉 \n"), "婴儿 纯棉" },
        { "Base64 with '+', '/' and padding", platform::base64Encode("湿巾>"), "湿巾>" },
        { "a pasted goods link", platform::base64Encode("【淘宝】婴儿纯棉连体衣 https://m.tb.cn/h.A1"), sample },
        { "nothing typed", platform::base64Encode("   "), sample },
        { "no Base64", "湿巾!", sample },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json result = read(c.content);
        ASSERT_TRUE(result.is_object());
        EXPECT_EQ(result.value("value", ""), c.value);
    }
    Json found = search(read(platform::base64Encode("湿巾")).value("value", ""), "", 1);
    ASSERT_TRUE(found.is_object());
    EXPECT_EQ(found["result"].size(), 2u) << "the search that follows is for the words typed";
}

} // namespace
