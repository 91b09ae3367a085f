// Every list of the shop and coin entities in one table: the path (and so
// the client's base), the parameters, what a first page replaces, the tag
// each row takes, more pages at 20 rows and not at 19, the highest-id
// marks, and what a page without rows or without an array does.
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/coins/Gift.h"
#include "service/coins/ZCoinsPay.h"
#include "service/shop/CateItem.h"
#include "service/shop/Commodity.h"
#include "service/shop/CommodityType.h"
#include "service/shop/Menu.h"
#include "service/shop/Order.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/TryItem.h"
#include "service/shop/TryOrder.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::key;

// What a list does with a page.
enum class Kind {
    // The first test expects exactly the page's rows after First and KeepFirst, and the earlier
    // count plus the page after Next and KeepNext. The kinds part ways in the second test: an
    // empty page leaves 0 rows only for First, and a reply without an array is an error for First
    // and Next but a success for the two Keep kinds, with one exception made there by name.
    First,     // replaces its rows, even with an empty page
    Next,      // adds its rows
    KeepFirst, // replaces its rows only when the page has some
    KeepNext,  // adds rows; no array is no page
};

// One row of the table. The rows fill it by position, so a new member belongs at the end with a
// default value; put anywhere else, it shifts the values of the existing rows.
struct ShopListCase {
    // Shown in the trace of a failure, and compared once: the second test picks out "all commodity
    // types" by this text, so renaming that case changes what is expected of it. Names need not be
    // unique; "unpaid orders" stands for a ShopOrder list and for an Order list.
    const char* name;
    const char* method;
    // The whole path with its base. The entity passes only the tail, such as
    // "shopOrder/list.json", and the request must arrive at "/rest/shopOrder/list.json", so a
    // wrong base leaves no request under this path.
    const char* path;
    // Starts the list's request and ties its callbacks to the Outcome. The Outcome is held by
    // reference, so it has to live until the reply has been handled.
    std::function<void(Outcome&)> call;
    // Compared as a whole with what was sent, so a parameter too many fails just as a missing one
    // does. The spelling counts too: some lists send "curPage", others "curpage".
    Json params;
    Kind kind;
    // Row number n of a reply.
    std::function<Json(int64_t n)> row;
    // The rows the list shows (what a first page replaces).
    std::function<size_t()> listed;
    // Whether success reports more pages.
    bool reportsMore = true;
    // A highest-id mark that every row's number raises.
    const char* mark = nullptr;
};

// Gives a function that counts the rows matching the predicate. The case keeps the function and
// not a number, because the tests ask for the count several times, before and after each page.
template<class T>
std::function<size_t()> counted(platform::store::Predicate rows = {})
{
    // The default context is looked up at each call, not when the table is built. The tests reset
    // the context for each case after the table exists, so a context captured here would be the
    // wrong one. The predicate is captured by value because the argument is gone by then.
    return [rows] { return context().count<T>(rows); };
}

// Builds the table anew for each test. First pages and next pages of one list are separate cases
// that share a predicate, which shows that both tag their rows for the same list.
std::vector<ShopListCase> shopListCases()
{
    constexpr int64_t me = ZAVOShopTestFixture::kMe;
    // Narrows a predicate to the rows of the user that the tests log in as. The Order replies
    // carry no uid, so a row counted through this also shows that the import set the user itself.
    auto mine = [me](platform::store::Predicate p) { return key("uid") == me && p; };
    // Makes a success callback that takes whatever arguments a list passes and only counts the
    // call. It never sets hasMore, so a case that uses it has to set reportsMore to false.
    auto any = [](Outcome& o) { return [&o](auto&&...) { ++o.successes; }; };
    const std::string position = ZAVOShopTestFixture::kPosition;
    // Only the keywords are set, and the expected parameters of both search cases hold no other
    // search field, so they also check that unset fields are not sent.
    CateItem::Search search { .keywords = "婴儿" };
    // Many rows leave out the value their list filters on, or give another one, to show that the
    // tag comes from the question. Sub-menus reply with parentId 0 and are counted under 7, the
    // parent asked for; entries with xType 2 are counted under viewType 5 when kind 5 was asked.
    // After-sale orders go the other way: status is -1 for odd n and -2 for even n, and both must
    // end up under -1. Gifts are of kind Next although they ask for no page number, since their
    // rows are added.
    return {
        // Service orders.
        { "unpaid orders", "GET", "/rest/shopOrder/list.json",
            [](Outcome& o) { ShopOrder::retrieveShopOrderWithPaymentStatus(0, o.more(), o.failure()); },
            { { "paymentStatus", 0 } }, Kind::First,
            [](int64_t n) { return Json { { "orderId", "SO" + std::to_string(n) }, { "status", 0 } }; },
            counted<ShopOrder>(key("paymentStatus") == 0) },
        { "after-sale orders, next page", "GET", "/rest/shopOrder/list.json",
            [](Outcome& o) { ShopOrder::retrieveMoreShopOrderWithPaymentStatus(-1, 2, o.more(), o.failure()); },
            { { "paymentStatus", -1 }, { "curPage", 2 } }, Kind::Next,
            [](int64_t n) { return Json { { "orderId", "SO" + std::to_string(n) }, { "status", n % 2 ? -1 : -2 } }; },
            counted<ShopOrder>(key("paymentStatus") == -1) },
        // Commodities and types.
        { "a category's commodities", "GET", "/rest/commodity/list.json",
            [](Outcome& o) { Commodity::retrieveAllByCommodityType("3", o.more(), o.failure()); },
            { { "type", "3" }, { "position", position }, { "distance", Commodity::kAnyDistance }, { "sametype", 1 } },
            Kind::KeepFirst, [](int64_t n) { return Json { { "commodityId", "C" + std::to_string(n) } }; },
            counted<Commodity>(key("commodityType") == "3") },
        { "a category's next commodities", "GET", "/rest/commodity/list.json",
            [](Outcome& o) { Commodity::retrieveAllMoreByCommodityType("3", 2, o.more(), o.failure()); },
            { { "type", "3" }, { "curpage", 2 }, { "position", position }, { "distance", Commodity::kAnyDistance },
                { "sameType", 1 } },
            Kind::KeepNext, [](int64_t n) { return Json { { "commodityId", "C" + std::to_string(n) } }; },
            counted<Commodity>(key("commodityType") == "3") },
        { "a vendor's commodities", "GET", "/rest/commodity/vendor/list.json",
            [](Outcome& o) { Commodity::retrieveVendorCommodityWithVendorId("V1003", o.more(), o.failure()); },
            { { "vendorId", "V1003" }, { "position", position } }, Kind::First,
            [](int64_t n) { return Json { { "commodityId", "C" + std::to_string(n) }, { "vendorId", "V1003" } }; },
            counted<Commodity>(key("vendorId") == "V1003") },
        { "a vendor's next commodities", "GET", "/rest/commodity/vendor/list.json",
            [](Outcome& o) { Commodity::retrieveVendorCommodityWithVendorId("V1003", 2, o.more(), o.failure()); },
            { { "vendorId", "V1003" }, { "curpage", 2 }, { "position", position } }, Kind::KeepNext,
            [](int64_t n) { return Json { { "commodityId", "C" + std::to_string(n) }, { "vendorId", "V1003" } }; },
            counted<Commodity>(key("vendorId") == "V1003") },
        { "all commodity types", "GET", "/rest/commodity/type/list.json",
            [any](Outcome& o) { CommodityType::retrieveCommodityType(any(o), o.failure()); }, { { "isAll", 0 } },
            Kind::First, [](int64_t n) { return Json { { "typeId", std::to_string(n) }, { "parentId", "0" } }; },
            counted<CommodityType>(key("parentId") == CommodityType::kFullList), false },
        { "first-level types", "GET", "/rest/commodity/type/childlist.json",
            [](Outcome& o) { CommodityType::retrieveFristCommodityType(o.success(), o.failure()); },
            { { "parentId", "root" }, { "city", ZAVOShopTestFixture::kCity } }, Kind::KeepFirst,
            [](int64_t n) { return Json { { "typeId", std::to_string(n) } }; },
            counted<CommodityType>(key("parentId") == CommodityType::kRoot), false },
        { "child types", "GET", "/rest/commodity/type/childlist.json",
            [](Outcome& o) { CommodityType::retureveChildCommodityTypeWithParentId("3", o.success(), o.failure()); },
            { { "parentId", "3" }, { "city", ZAVOShopTestFixture::kCity } }, Kind::KeepFirst,
            [](int64_t n) { return Json { { "typeId", std::to_string(n) }, { "parentId", "3" } }; },
            counted<CommodityType>(key("parentId") == "3"), false },
        // Market entries (type 4) and the goods search (type 6).
        { "a category's entries", "GET", "/market/openApi/category/detail",
            [](Outcome& o) { CateItem::retrieveCateItemDetailWithParentCateId(11, o.success(), o.failure()); },
            { { "xid", 11 } }, Kind::First,
            [](int64_t n) { return Json { { "cateId", n }, { "xType", 2 } }; },
            counted<CateItem>(key("parentCateId") == 11 && key("viewType") == 2), false, CateItem::kMaxCateItemID },
        { "a category's next entries", "GET", "/market/openApi/category/detail",
            [](Outcome& o) { CateItem::retrieveMoreCateItemDetailWithParentCateId(11, 5, 2, o.more(), o.failure()); },
            { { "xid", 11 }, { "curPage", 2 } }, Kind::Next,
            [](int64_t n) { return Json { { "cateId", n }, { "xType", 2 } }; },
            counted<CateItem>(key("parentCateId") == 11 && key("viewType") == 2) },
        { "a category's entries of a kind", "GET", "/market/openApi/category/detail",
            [](Outcome& o) { CateItem::retrieveSubCateItemDetailWithParentCateId(11, 5, o.success(), o.failure()); },
            { { "xid", 11 } }, Kind::First, [](int64_t n) { return Json { { "cateId", n }, { "xType", 2 } }; },
            counted<CateItem>(key("parentCateId") == 11 && key("viewType") == 5), false, CateItem::kMaxCateItemID },
        { "a category's next entries of a kind", "GET", "/market/openApi/category/detail",
            [](Outcome& o) { CateItem::retrieveMoreSubCateItemDetailWithParentCateId(11, 5, 2, o.more(), o.failure()); },
            { { "xid", 11 }, { "curPage", 2 } }, Kind::Next,
            [](int64_t n) { return Json { { "cateId", n }, { "xType", 2 } }; },
            counted<CateItem>(key("parentCateId") == 11 && key("viewType") == 5) },
        { "goods search", "POST", "/market/item/search.json",
            [any, search](Outcome& o) { CateItem::retrieveSearchCateItemWithUrlString(search, any(o), o.failure()); },
            { { "keywords", "婴儿" } }, Kind::First, [](int64_t n) { return Json { { "tbItemId", std::to_string(n) } }; },
            counted<CateItem>(key("isSearchResult") == 1 && key("parentCateId") == -1), false },
        { "goods search, next page", "POST", "/market/item/search.json",
            [search](Outcome& o) { CateItem::retrieveMoreSearchCateItemWithUrlString(search, 2, o.more(), o.failure()); },
            { { "keywords", "婴儿" }, { "curPage", 2 } }, Kind::Next,
            [](int64_t n) { return Json { { "tbItemId", std::to_string(n) } }; },
            counted<CateItem>(key("isSearchResult") == 1 && key("parentCateId") == -1) },
        // Rebate orders (types 4 and 5).
        { "orders awaiting their rebate", "GET", "/market/openApi/order/my",
            [](Outcome& o) { Order::retrieveOrderListWithCurPage(1, o.success(), o.failure()); },
            { { "curPage", 1 }, { "type", 2 } }, Kind::First, [](int64_t n) { return Json { { "seqId", n } }; },
            counted<Order>(mine(key("coinStatus") == 1)), false },
        { "orders awaiting their rebate, next page", "GET", "/market/openApi/order/my",
            [](Outcome& o) { Order::retrieveMoreOrderListWithCurPage(2, o.more(), o.failure()); },
            { { "curPage", 2 }, { "type", 2 } }, Kind::Next, [](int64_t n) { return Json { { "seqId", n } }; },
            counted<Order>(mine(key("coinStatus") == 1)) },
        { "unpaid orders", "GET", "/market/openApi/order/my",
            [](Outcome& o) { Order::retrieveNotPayOrderListWithCurPage(1, o.success(), o.failure()); },
            { { "curPage", 1 }, { "type", 1 } }, Kind::First, [](int64_t n) { return Json { { "seqId", n } }; },
            counted<Order>(mine(key("coinStatus") == 4)), false },
        { "unpaid orders, next page", "GET", "/market/openApi/order/my",
            [](Outcome& o) { Order::retrieveMoreNotPayOrderListWithCurPage(2, o.more(), o.failure()); },
            { { "curPage", 2 }, { "type", 1 } }, Kind::Next, [](int64_t n) { return Json { { "seqId", n } }; },
            counted<Order>(mine(key("coinStatus") == 4)) },
        { "rebates paid", "GET", "/ask/rest/taeorder/list.json",
            [](Outcome& o) { Order::retrieveAuditingOrderListWithCurPage(1, 1, o.success(), o.failure()); },
            { { "curPage", 1 }, { "sendStatus", 1 } }, Kind::First,
            [](int64_t n) { return Json { { "seqId", n }, { "sendStatus", 1 } }; },
            counted<Order>(mine(key("sendStatus") == 1 && key("coinStatus") == 3)), false, Order::kMaxFanliID },
        { "rebates under audit, next page", "GET", "/ask/rest/taeorder/list.json",
            [](Outcome& o) { Order::retrieveAuditingMoreOrderListWithCurPage(2, 0, o.more(), o.failure()); },
            { { "curPage", 2 }, { "sendStatus", 0 } }, Kind::Next,
            [](int64_t n) { return Json { { "seqId", n }, { "sendStatus", 0 } }; },
            counted<Order>(mine(key("sendStatus") == 0 && key("coinStatus") == 2)) },
        // Market menus.
        { "root menus", "GET", "/market/openApi/category/menus",
            [](Outcome& o) { Menu::retrieveAllMenuSuccess(o.success(), o.failure()); }, Json::object(), Kind::First,
            [](int64_t n) { return Json { { "cateId", n }, { "parentId", 0 } }; }, counted<Menu>(), false,
            Menu::kMaxMenuID },
        { "sub-menus", "GET", "/market/openApi/category/secondMenus",
            [](Outcome& o) { Menu::retrieveSubMenuWithParentId(7, o.success(), o.failure()); }, { { "xid", 7 } },
            Kind::First, [](int64_t n) { return Json { { "cateId", n }, { "parentId", 0 } }; },
            counted<Menu>(key("parentId") == 7), false },
        // Free trials.
        { "trials", "GET", "/rest/try/item/list.json",
            [](Outcome& o) { TryItem::retrieveTryItemWithsuccess(o.more(), o.failure()); },
            { { "curPage", 1 }, { "appId", 1 } }, Kind::KeepFirst, [](int64_t n) { return Json { { "tryItemId", n } }; },
            counted<TryItem>() },
        { "trials, next page", "GET", "/rest/try/item/list.json",
            [](Outcome& o) { TryItem::retrieveMoreTyrItemWithcurPage(2, o.more(), o.failure()); },
            { { "curPage", 2 }, { "appId", 1 } }, Kind::KeepNext, [](int64_t n) { return Json { { "tryItemId", n } }; },
            counted<TryItem>() },
        { "trial applications", "GET", "/rest/try/order/list.json",
            [](Outcome& o) { TryOrder::retrieveTryOrderWithSuccess(o.more(), o.failure()); }, { { "curPage", 1 } },
            Kind::KeepFirst, [](int64_t n) { return Json { { "tryOrderId", n } }; }, counted<TryOrder>() },
        { "trial applications, next page", "GET", "/rest/try/order/list.json",
            [](Outcome& o) { TryOrder::retrieveMoreTryOrderWithcurPage(3, o.more(), o.failure()); }, { { "curPage", 3 } },
            Kind::KeepNext, [](int64_t n) { return Json { { "tryOrderId", n } }; }, counted<TryOrder>() },
        // Vendors and recommended shops.
        { "recommended vendors", "GET", "/rest/vendor/recommend/list.json",
            [any](Outcome& o) { Vendor::getRecommendVendorWithCurPage(1, any(o), o.failure()); },
            { { "position", position }, { "curpage", 1 } }, Kind::First,
            [](int64_t n) { return Json { { "vendorId", "V" + std::to_string(n) } }; },
            counted<Vendor>(key("isRecommendVender") == true), false },
        { "popular shops", "GET", "/rest/vendor/recommend/list/v2.json",
            [](Outcome& o) { RecommendShop::retrieveRecommendShopWithType(2, 1, o.more(), o.failure()); },
            { { "position", position }, { "city", ZAVOShopTestFixture::kStoredCity }, { "type", 2 }, { "curpage", 1 } },
            Kind::KeepFirst,
            [](int64_t n) { return Json { { "listOrder", n % 100 }, { "vendor", { { "vendorId", "V" + std::to_string(n) } } } }; },
            counted<RecommendShop>(key("recommendType") == 2) },
        { "popular shops, next page", "GET", "/rest/vendor/recommend/list/v2.json",
            [](Outcome& o) { RecommendShop::retrieveRecommendShopWithType(2, 2, o.more(), o.failure()); },
            { { "position", position }, { "city", ZAVOShopTestFixture::kStoredCity }, { "type", 2 }, { "curpage", 2 } },
            Kind::KeepNext,
            [](int64_t n) { return Json { { "listOrder", n % 100 }, { "vendor", { { "vendorId", "V" + std::to_string(n) } } } }; },
            counted<RecommendShop>(key("recommendType") == 2) },
        // Gifts and coin applications.
        { "gifts", "GET", "/rest/gift/list.json", [any](Outcome& o) { Gift::retrieveGiftsSuccess(any(o), o.failure()); },
            { { "pagesize", 10000 } }, Kind::Next, [](int64_t n) { return Json { { "giftId", n } }; }, counted<Gift>(),
            false },
        { "hot gifts", "GET", "/rest/gift/hotGift/list.json",
            [any](Outcome& o) { Gift::retrieveHotGiftSuccess(any(o), o.failure()); }, { { "pagesize", 100 } }, Kind::Next,
            [](int64_t n) { return Json { { "giftId", n } }; }, counted<Gift>(), false },
        { "coin applications", "GET", "/ask/rest/zcoin/applyList.json",
            [](Outcome& o) { ZCoinsPay::retrieveZCoinsPayWithCurPage(1, o.success(), o.failure()); }, { { "curPage", 1 } },
            Kind::First, [](int64_t n) { return Json { { "payId", n } }; }, counted<ZCoinsPay>(key("uid") == me), false },
        { "coin applications, next page", "GET", "/ask/rest/zcoin/applyList.json",
            [](Outcome& o) { ZCoinsPay::retrieveMoreZCoinsPayWithCurPage(2, o.more(), o.failure()); }, { { "curPage", 2 } },
            Kind::Next, [](int64_t n) { return Json { { "payId", n } }; }, counted<ZCoinsPay>(key("uid") == me) },
    };
}

// Supplies the replies for the cases. The test framework makes a new object for each test, so the
// row numbers start again at 1 in each test but run on through the cases inside it.
class ShopListsTest : public ZAVOShopTestFixture {
protected:
    // The number of the next row, not reset between pages or cases. Fresh numbers make a second
    // page bring new ids, so a list that adds really grows instead of updating the rows it has.
    // The highest number handed out so far is next - 1, which is what a mark must hold.
    int64_t next = 1;
    // A reply of `count` rows of the case, numbered on from the last.
    Json page(const ShopListCase& c, size_t count)
    {
        // Starts as an array because a default Json is null, and a null reply would be a reply
        // without a page.
        Json rows = Json::array();
        // In the first test the first case gets rows 1 to 20 and then 21 to 39, and the second
        // case starts at 40.
        for (size_t i = 0; i < count; ++i)
            rows.push_back(c.row(next++));
        return rows;
    }
};

// Runs two good pages through each list and checks the request, the tags (through the count of the
// filtered rows), the report of more pages and the mark.
TEST_F(ShopListsTest, EveryListSendsItsParametersTagsItsRowsAndCountsItsPages)
{
    for (const ShopListCase& c : shopListCases()) {
        SCOPED_TRACE(c.name);
        // Rows of the case before must not be counted here: "a category's next commodities" counts
        // the same list that "a category's commodities" has just filled.
        platform::store::Context::resetDefaultContext();
        logIn(kMe);
        // Two CateItem cases share one mark, so it is removed before each case. What is read after
        // a page was then written by this case and is not left over from the other.
        platform::UserDefaults::standard().removeObjectForKey(c.mark ? c.mark : "");
        // The starting point for the lists that add. It is read after the login, so that whatever
        // the store holds by then is not mistaken for rows of the page.
        size_t before = c.listed();
        // 20 rows are a full page and promise another; 19 do not. The order matters for lists that
        // replace: going from 20 to 19 rows shows that the old ones went, as a list that kept them
        // would show 39.
        for (size_t count : { size_t(20), size_t(19) }) {
            SCOPED_TRACE(count);
            Json rows = page(c, count);
            // The route has to be in place before the call. The second round sets the same method
            // and path again, and the newer reply is the one that counts.
            server.route(c.method, c.path, ok(rows));
            Outcome o = run(c.call);
            // A failed ASSERT leaves the whole test, so later cases are not run. The error's text
            // is added only when there is an error, because a call may also end without any
            // callback.
            ASSERT_EQ(o.successes, 1) << (o.error ? o.error->description() : "");
            // Looked up by the path of the case, so this also proves the base and the tail. The
            // check that follows guards the dereferences below it.
            auto request = server.lastRequest(c.path);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->method, c.method);
            EXPECT_EQ(entitytest::paramsOf(*request), asTexts(c.params));
            // Lists whose success tells nothing about further pages are left out; their Outcome
            // has no meaningful hasMore.
            if (c.reportsMore) {
                EXPECT_EQ(o.hasMore, count == 20);
            }
            // First and KeepFirst count as one here, because they differ only on pages without
            // rows and both pages of this test have some.
            bool replaces = c.kind == Kind::First || c.kind == Kind::KeepFirst;
            // A list that replaces shows 20 and then 19 rows. One that adds, starting from 0,
            // shows 0 + 20 = 20 and then 20 + 19 = 39.
            size_t expected = replaces ? count : before + count;
            EXPECT_EQ(c.listed(), expected);
            // Takes the real count and not the expected one, so a wrong first page does not make
            // the second page of an adding list fail as well.
            before = c.listed();
            if (c.mark) {
                // Nine cases of 39 rows come before "a category's entries", so its pages hold rows
                // 352 to 371 and 372 to 390, and the mark must read 371 and then 390.
                EXPECT_EQ(platform::UserDefaults::standard().integerForKey(c.mark), next - 1);
            }
        }
    }
}

// Fills each list once, then sends it replies that hold no rows. The malformed replies come before
// the empty page because the empty page may clear the list, and then "nothing changed" could no
// longer be seen.
TEST_F(ShopListsTest, EmptyAndMalformedPagesKeepWhatTheListShows)
{
    for (const ShopListCase& c : shopListCases()) {
        SCOPED_TRACE(c.name);
        platform::store::Context::resetDefaultContext();
        logIn(kMe);
        // The seed goes through the case's own call, so the rows carry the tags of that list. This
        // works for next-page cases too, since they add to an empty list.
        server.route(c.method, c.path, ok(page(c, 3)));
        ASSERT_EQ(run(c.call).successes, 1);
        size_t shown = c.listed();
        // With an empty list the later comparisons would hold whatever the call did, so the test
        // stops here if the seed did not arrive.
        ASSERT_GT(shown, 0u);

        // No array: only the lists that keep their rows without a page
        // succeed; the others fail with the bad-reply error. Nothing changes.
        for (const Json& result : { Json("没有数据"), Json { { "rows", 1 } }, Json(7) }) {
            // The three shapes are a text, an object whose "rows" is no array, and a number. The
            // dump tells which of them failed.
            SCOPED_TRACE(result.dump());
            server.route(c.method, c.path, ok(result));
            Outcome o = run(c.call);
            // "all commodity types" is of kind First, as an empty array does empty it, but it
            // accepts a reply without an array. No Kind describes that mix, so it is matched by
            // name.
            bool keeps = c.kind == Kind::KeepFirst || c.kind == Kind::KeepNext
                || std::string(c.name) == "all commodity types";
            if (keeps) {
                EXPECT_EQ(o.successes, 1);
                // Without a page there can be no next one, so a list that reports more pages must
                // report none.
                if (c.reportsMore) {
                    EXPECT_EQ(o.hasMore, false);
                }
            } else {
                // Has to be an ASSERT, because the next line reads the error, which is there only
                // after a failure.
                ASSERT_EQ(o.failures, 1);
                EXPECT_EQ(o.error->code, platform::Error::kBadServerResponse);
            }
            EXPECT_EQ(c.listed(), shown);
        }

        // An empty page empties a list that a first page replaces, unless the
        // list keeps its rows without a page.
        server.route(c.method, c.path, ok(Json::array()));
        // The list still shows its seeded rows here, as none of the malformed replies changed it,
        // so a count of 0 afterwards is the work of this page alone.
        Outcome o = run(c.call);
        EXPECT_EQ(o.successes, 1);
        // With 3 rows seeded, First goes to 0 while the other three kinds stay at 3.
        EXPECT_EQ(c.listed(), c.kind == Kind::First ? 0u : shown);
    }
}

// Here the service itself refuses the request. A list that replaces its rows must not drop them
// before a good reply is in, or this test finds it empty.
TEST_F(ShopListsTest, ServiceErrorsChangeNothing)
{
    for (const ShopListCase& c : shopListCases()) {
        SCOPED_TRACE(c.name);
        platform::store::Context::resetDefaultContext();
        logIn(kMe);
        server.route(c.method, c.path, ok(page(c, 2)));
        ASSERT_EQ(run(c.call).successes, 1);
        size_t shown = c.listed();
        // Replaces the good reply on the same path, so the identical call now fails.
        server.route(c.method, c.path, entitytest::serviceError(-500));
        Outcome o = run(c.call);
        ASSERT_EQ(o.failures, 1);
        // The service's code has to reach the caller unchanged, and not as the bad-reply error
        // that the test above expects.
        EXPECT_EQ(o.error->code, -500);
        EXPECT_EQ(o.error->localizedDescription(), "服务器数据库错误");
        EXPECT_EQ(c.listed(), shown);
    }
}

// The stand-in program's sample replies fill every list.
TEST_F(ShopListsTest, SampleRepliesFillEveryList)
{
    // Served once for all the cases; this test sets no routes of its own, so each list has to find
    // its sample by the path it asks for.
    server.serveFiles(sampleData());
    for (const ShopListCase& c : shopListCases()) {
        SCOPED_TRACE(c.name);
        if (c.kind == Kind::Next || c.kind == Kind::KeepNext)
            continue; // the samples' next pages are empty
        // Several lists store the same entity, so without the reset a count above 0 could come
        // from rows that an earlier case imported.
        platform::store::Context::resetDefaultContext();
        logIn(kMe);
        Outcome o = run(c.call);
        EXPECT_EQ(o.successes, 1) << (o.error ? o.error->description() : "");
        // The samples set the number of rows, so only their presence under the list's tag is
        // checked.
        EXPECT_GT(c.listed(), 0u);
    }
}

} // namespace
