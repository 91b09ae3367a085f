/*
 * Runs CateItem's requests against the fixture's server and checks three things: what the
 * callbacks get, which rows the default store context then holds, and what was sent. A test routes
 * a reply, starts a call, spins the run loop until a callback has fired, and only then reads its
 * results. CateItemSearchTest builds on CateItemTest and adds helpers for the first and the next
 * search pages. Those pages share the stored rows and the count in UserDefaults, so the order of
 * calls within a test matters.
 */
#include "service/shop/CateItem.h"

#include "platform/store/Context.h"
#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;
using platform::store::Context;

// Spelled out in full with the market prefix, not built from kPageItemDetailPath, so a change to
// the constant or to the client's base makes the tests fail.
constexpr const char* kItemDetailPath = "/market/openApi/item/pageItemDetail.json";

class CateItemTest : public ZAVOServiceTestFixture {
protected:
    // `failed` stands apart from `error` because a reply without an item fails with no error;
    // looking at `error` alone would miss that failure.
    struct Outcome {
        CateItem::Ptr item;
        bool failed = false;
        std::optional<platform::Error> error;
    };
    // Turns the asynchronous call into a blocking one. The callbacks write to locals by reference,
    // so the wait has to come before the return.
    Outcome retrieve(const std::string& numIid)
    {
        Outcome outcome;
        bool done = false;
        CateItem::retrieveCateItemWithnumIid(numIid,
            [&](const CateItem::Ptr& item) {
                outcome.item = item;
                done = true;
            },
            [&](const std::optional<platform::Error>& error) {
                outcome.failed = true;
                outcome.error = error;
                done = true;
            });
        EXPECT_TRUE(wait([&] { return done; }));
        return outcome;
    }
};

TEST_F(CateItemTest, TheGoodsOfALinkComeFromTheMarket)
{
    server.serveFiles(sampleData());
    auto outcome = retrieve("520137481337");
    ASSERT_TRUE(outcome.item);
    EXPECT_EQ(outcome.item->title(), "婴儿纯棉连体衣 新生儿四季款 两件装");
    EXPECT_EQ(outcome.item->tbItemId(), "520137481337");
    EXPECT_EQ(outcome.item->isTk(), 1);
    EXPECT_EQ(outcome.item->itemType(), 1);
    EXPECT_EQ(outcome.item->taobaoPid(), "mm_10001234_2002345_3003456");
    EXPECT_EQ(Context::defaultContext().count<CateItem>(), 1u);
    auto request = server.lastRequest(kItemDetailPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->param("numIid"), "520137481337");
}

TEST_F(CateItemTest, NoGoodsFailsWithoutAnErrorAndAServiceErrorWithIt)
{
    // Null, an empty array and a text are all valid results that hold no item object, so each has
    // to reach the failure callback with an empty error.
    for (const char* result : { "null", "[]", "\"x\"" }) {
        server.route("GET", kItemDetailPath, Reply::envelope(result));
        auto outcome = retrieve("1");
        EXPECT_FALSE(outcome.item) << result;
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.error) << result;
    }
    // The result is null as in the first round above, but the envelope now carries 2, and the
    // failure has to bring an error.
    server.route("GET", kItemDetailPath, Reply::envelope("null", 2));
    auto outcome = retrieve("1");
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.error);
    // None of the four replies may leave a half-filled row behind.
    EXPECT_EQ(Context::defaultContext().count<CateItem>(), 0u);
}

using entitytest::ok;
using Result = entitytest::Outcome;
using platform::Json;
using platform::store::key;

constexpr const char* kGoodsSearchPath = "/market/item/search.json";

// `from` shifts the ids so that pages do not overlap: goods(20) gives 520000 to 520019 and
// goods(20, 20) gives 520020 to 520039.
Json goods(size_t count, size_t from = 0)
{
    Json rows = Json::array();
    for (size_t i = 0; i < count; ++i)
        rows.push_back({ { "tbItemId", std::to_string(520000 + from + i) }, { "title", "婴儿连体衣" }, { "price", "89.00" } });
    return rows;
}

// The `sortId` values of the stored results in ascending order. Compared with pageRange, a gap, a
// repeated number or a row left from an older search shows up as a difference.
std::vector<int32_t> resultNumbers()
{
    std::vector<int32_t> out;
    for (auto& item : Context::defaultContext().fetch<CateItem>(key("isSearchResult") == 1 && key("parentCateId") == -1,
             { { "sortId", true } }))
        out.push_back(item->sortId());
    return out;
}

// Half-open: pageRange(0, 40) is 0 to 39, so `to` equals the count that should be stored after
// those rows.
std::vector<int32_t> pageRange(int32_t from, int32_t to)
{
    std::vector<int32_t> out;
    for (int32_t i = from; i < to; ++i)
        out.push_back(i);
    return out;
}

class CateItemSearchTest : public CateItemTest {
protected:
    // Expects exactly one success, so it suits only replies that should succeed; more() returns
    // the whole outcome and can be used for failures too.
    std::optional<std::string> first(const CateItem::Search& search = { .keywords = "婴儿" })
    {
        std::optional<std::string> keywords;
        Result o;
        CateItem::retrieveSearchCateItemWithUrlString(search, o.into(keywords), o.failure());
        EXPECT_TRUE(wait([&] { return o.done(); }));
        EXPECT_EQ(o.successes, 1);
        return keywords;
    }
    Result more(int64_t page)
    {
        Result o;
        CateItem::retrieveMoreSearchCateItemWithUrlString({ .keywords = "婴儿" }, page, o.more(), o.failure());
        EXPECT_TRUE(wait([&] { return o.done(); }));
        return o;
    }
    static int64_t numbered() { return platform::UserDefaults::standard().integerForKey(CateItem::kMaxCateItemSortId); }
};

TEST_F(CateItemSearchTest, SearchParametersAreBuiltAfreshFromWhatIsGiven)
{
    // A price of "0", an empty one and one that is no number ("abc") are left out, as are empty
    // texts and a false `isMall`. The link cases cover Base64 padding: "a" is one byte and ends in
    // "==", while "abc" and the single Chinese character are three bytes each and need none.
    const struct {
        CateItem::Search search;
        Json params;
    } cases[] = {
        { { .keywords = "连体衣", .startPrice = "0", .endPrice = "0" }, { { "keywords", "连体衣" } } },
        { { .startPrice = "", .endPrice = "50" }, { { "endPrice", "50" } } },
        { { .startPrice = "20", .endPrice = "" }, { { "startPrice", "20" } } },
        { { .startPrice = "abc", .endPrice = "0" }, Json::object() },
        { { .orderString = "price_asc", .isMall = true, .startPrice = "10", .endPrice = "99" },
            { { "order", "price_asc" }, { "isMall", "true" }, { "startPrice", "10" }, { "endPrice", "99" } } },
        { { .urlString = "a" }, { { "url", "YQ==" } } },
        { { .urlString = "abc" }, { { "url", "YWJj" } } },
        { { .urlString = "淘" }, { { "url", "5reY" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.dump());
        EXPECT_EQ(CateItem::searchParameters(c.search), c.params);
    }
    server.route("POST", kGoodsSearchPath, Reply::json(R"({"code":0,"result":[],"keywords":"连体衣"})"));
    EXPECT_EQ(first({ .keywords = "连体衣", .startPrice = "", .endPrice = "50" }), "连体衣");
    auto request = server.lastRequest(kGoodsSearchPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    // Compares the parameters as a whole, so an empty "startPrice" that slipped into the form
    // would be noticed.
    EXPECT_EQ(entitytest::paramsOf(*request), entitytest::asTexts({ { "keywords", "连体衣" }, { "endPrice", "50" } }));
}

TEST_F(CateItemSearchTest, PagesAreNumberedWithoutGapsAndANullFirstPageClears)
{
    server.route("POST", kGoodsSearchPath, Reply::json(R"({"code":0,"result":)" + goods(20).dump() + R"(,"keywords":["婴儿"]})"));
    EXPECT_FALSE(first()) << "keywords that are no text are nothing";
    server.route("POST", kGoodsSearchPath, ok(goods(20, 20)));
    // A page of 20 rows reports more to come; the page of 19 further down ends the list.
    EXPECT_EQ(more(2).hasMore, true);
    EXPECT_EQ(resultNumbers(), pageRange(0, 40));
    EXPECT_EQ(numbered(), 40);
    server.route("POST", kGoodsSearchPath, ok(goods(19, 40)));
    EXPECT_EQ(more(3).hasMore, false);
    // 40 rows were numbered before and 19 are added, so the last row has number 58 and the count
    // is 59.
    EXPECT_EQ(numbered(), 59);

    // A next page without a result changes nothing; one that is no array fails.
    server.route("POST", kGoodsSearchPath, ok(Json()));
    EXPECT_EQ(more(4).hasMore, false);
    server.route("POST", kGoodsSearchPath, ok(Json("x")));
    EXPECT_EQ(more(4).failures, 1);
    EXPECT_EQ(numbered(), 59);

    // A new query with no result still clears the old one.
    server.route("POST", kGoodsSearchPath, Reply::json(R"({"code":0,"keywords":"奶瓶"})"));
    // This reply has no "result" key at all, yet it counts as a success and its keywords still
    // arrive.
    EXPECT_EQ(first(), "奶瓶");
    EXPECT_TRUE(resultNumbers().empty());
    EXPECT_EQ(numbered(), 0);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(CateItem::kMaxCateItemSortId), 0);

    // A damaged count starts the numbering again.
    platform::UserDefaults::standard().setInteger(CateItem::kMaxCateItemSortId, int64_t(1) << 40);
    // 2 to the power of 40 does not fit the 32-bit `sortId`, so the count is not used and the page
    // starts at 0. The search before left no rows, which is why 0 and 1 are the only numbers
    // expected.
    server.route("POST", kGoodsSearchPath, ok(goods(2)));
    more(2);
    EXPECT_EQ(resultNumbers(), pageRange(0, 2));
}

TEST_F(CateItemSearchTest, PicturesAreKeptAsAnArrayOfTheirTexts)
{
    Json rows = goods(3);
    // The number 5 between the two addresses has to be dropped without disturbing their order.
    rows[0]["pics"] = Json::array({ "http://127.0.0.1:8090/images/shop/goods1.png", 5, "http://127.0.0.1:8090/images/shop/goods2.png" });
    // A bare text in place of an array becomes a list of one.
    rows[1]["pics"] = "http://127.0.0.1:8090/images/shop/goods3.png";
    rows[2]["pics"] = Json { { "a", 1 } };
    server.route("POST", kGoodsSearchPath, ok(rows));
    first();
    auto items = Context::defaultContext().fetch<CateItem>(key("isSearchResult") == 1, { { "sortId", true } });
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->picsArray(), (std::vector<std::string> { "http://127.0.0.1:8090/images/shop/goods1.png",
                                         "http://127.0.0.1:8090/images/shop/goods2.png" }));
    EXPECT_EQ(items[1]->picsArray(), (std::vector<std::string> { "http://127.0.0.1:8090/images/shop/goods3.png" }));
    EXPECT_TRUE(items[2]->picsArray().empty());
    // An object gives no pictures, and the field stays unset instead of holding the text of an
    // empty array.
    EXPECT_FALSE(items[2]->picsOptional());
}

TEST_F(CateItemSearchTest, LinkExtractionAnswersTheObjectOrNothingOnce)
{
    server.serveFiles(sampleData());
    std::optional<Json> found;
    int calls = 0;
    // `found` and `calls` live outside the lambda, so they keep their values between extractions;
    // the success callback counts into `o` by hand so that the wait can end.
    auto extract = [&](const std::string& link) {
        Result o;
        CateItem::retrieveCateItemUrlWithUrlString(link,
            [&](const std::optional<Json>& result) {
                found = result;
                ++calls;
                ++o.successes;
            },
            o.failure());
        EXPECT_TRUE(wait([&] { return o.done(); }));
        return o;
    };
    extract("https://m.tb.cn/h.A1b2C3");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)["value"], "婴儿纯棉连体衣");
    auto request = server.lastRequest("/tburl/extract.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    // The link is 24 bytes long, which gives 32 Base64 characters without padding.
    EXPECT_EQ(request->param("content"), "aHR0cHM6Ly9tLnRiLmNuL2guQTFiMkMz");

    server.route("POST", "/tburl/extract.json", ok(Json()));
    calls = 0;
    extract("x");
    // Lets anything still queued run, so that a second callback would be counted before the check.
    loop().runUntilIdle();
    EXPECT_EQ(calls, 1);
    // `found` still held the first extraction's object, so being empty shows that success was
    // called with nothing.
    EXPECT_FALSE(found);
}

} // namespace
