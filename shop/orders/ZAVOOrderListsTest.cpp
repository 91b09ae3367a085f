// The service-order and rebate-order lists as a user meets them on the
// order page: loaded from the service stand-in, pulled for more, tapped;
// and their rows as they draw one order.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "frame/base/ZAVOListSupport.h"
#include "shop/orders/ZAVOCateItemOrderCell.h"
#include "shop/orders/ZAVOOrderCell.h"
#include "shop/orders/ZAVOOrderListTableView.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderAction.h"

#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/TaeSDK.h"
#include "platform/ui/controls/HUD.h"
#include "service/shop/CateItem.h"
#include "service/shop/Order.h"
#include "service/system/SysConfig.h"
#include "tools/devservice/ServiceMemory.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;
using platform::store::key;

class ZAVOOrderListsTest : public ZAVOShopScreenTestFixture {
protected:
    // A plain page holding one list below its title, pushed as the order
    // page would show it.
    template<class List>
    std::shared_ptr<List> showList(const std::string& name, const std::string& key, int64_t value)
    {
        auto page = ui::ViewController::make<ZAVOBaseViewController>();
        page->loadViewIfNeeded();
        page->titleView()->setTitle("我的订单");
        nav->pushViewController(page, false);
        settle(0.1);
        // The order page makes its lists once it shows.
        auto list = std::dynamic_pointer_cast<List>(registry().makeView(name,
            ZAVOScreenArguments { { key, std::to_string(value) } }.setAny("frame", ui::Rect { 0, 64, 375, 603 })));
        // A name the registry cannot make, or a view of another type, leaves the cast null.
        // Nothing is attached then and null is returned, so callers assert on the list before
        // using it.
        if (list)
            page->view()->addSubview(list);
        return list;
    }
    // Reads the ids in the order the fetched results hold them, so a caller can check sorting too.
    // The cast is unchecked: use it just for service-order lists, whose rows are ShopOrder. Rebate
    // lists hold Order objects.
    static std::vector<std::string> orderIds(ZAVOBaseViewWithTableView& list)
    {
        std::vector<std::string> out;
        for (auto& row : list.fetchedResultsController()->fetchedObjects())
            out.push_back(std::static_pointer_cast<ShopOrder>(row)->orderId());
        return out;
    }
    // The three parameters are what the tests vary: seqId gives the place in the list, while
    // tbItemId and itemType decide what a tap does. With the defaults the row has a goods id and
    // item type 1.
    static Json rebateRow(int64_t seqId, const std::string& tbItemId = "520137481301", int itemType = 1)
    {
        return { { "seqId", seqId }, { "orderStatusCode", 3 }, { "itemCoins", 30 }, { "tbItemTitle", "婴儿纯棉连体衣" },
            { "itemUpmPrice", "59" }, { "itemPrice", "89.5" }, { "sendStatus", 0 }, { "zcoinsReturnPer", 40 },
            { "zcoinsReturnDays", 7 }, { "tbItemId", tbItemId }, { "itemType", itemType }, { "isTk", 1 },
            { "taobaoPid", "mm_1_2_3" } };
    }
    // Taps a row of section 0. A failed assertion here leaves just this helper, so the calling
    // test runs on and its own checks fail after it.
    void tapRow(ZAVOBaseViewWithTableView& list, int64_t row)
    {
        auto cell = list.tableview()->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell) << row;
        tapView(*cell);
        settle();
    }
};

TEST_F(ZAVOOrderListsTest, TheLoadingHudShowsOnlyWhileNothingIsStored)
{
    // Holding the reply keeps the first load pending, which is the one moment at which the HUD can
    // be seen over an empty store.
    server.hold("GET", kOrderListPath);
    auto list = showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", 1);
    ASSERT_TRUE(list);
    settle(0.2);
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    settleAll();
    EXPECT_EQ(orderIds(*list).size(), 20u) << "the sample's first page of paid orders";
    EXPECT_EQ(hudText(), "");

    // With this reply held as well, whatever is listed before releaseAll must have come from the
    // store and not from the refresh.
    server.hold("GET", kOrderListPath);
    list->refreshTableView();
    settle(0.2);
    EXPECT_EQ(hudText(), "") << "stored orders show at once";
    EXPECT_EQ(orderIds(*list).size(), 20u);
    server.releaseAll();
    settleAll();
    // The sample's second page joins the first.
    pullUp(*list->tableview());
    settleAll();
    // 20 orders of the first page plus 3 of the second; after that the load-more row has to go.
    EXPECT_EQ(orderIds(*list).size(), 23u);
    EXPECT_FALSE(loadMoreShowing(*list->tableview()));
}

TEST_F(ZAVOOrderListsTest, AnEmptyListSaysItHasNoOrders)
{
    // An empty array in a good reply, so this is the case of no orders and not that of a failed
    // load.
    server.route("GET", kOrderListPath, ok(Json::array()));
    auto list = showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", 2);
    ASSERT_TRUE(list);
    settleAll();
    ASSERT_TRUE(list->nocontentImgView());
    // The notice sits in the table as its footer, not as a view laid over the list.
    EXPECT_EQ(list->tableview()->tableFooterView(), list->nocontentImgView());
    EXPECT_EQ(ZAVOListSupport::noContentText(*list->nocontentImgView()), "暂无订单");
    expectScreenshot("shop-orders-empty");
}

// Against the remembering stand-in: an order of two is listed unpaid at its
// total, paid once the payment reports success, and after-sales once
// refunded; a second refund is refused.
TEST_F(ZAVOOrderListsTest, AnOrderOfTwoGoesFromUnpaidToPaidToAfterSales)
{
    installRememberingService();
    ShopOrder::Ptr made;
    // The failure callback is empty, so a refused order shows up as made staying null until the
    // wait below gives up.
    ShopOrder::createShopOrderWithCommodityId("C2001", 2, "13800138000", [&](const ShopOrder::Ptr& order) { made = order; },
        [](const platform::Error&) {});
    ASSERT_TRUE(waitSettling([&] { return made != nullptr; }));
    EXPECT_EQ(made->commodityCount(), 2);
    // Amounts are whole hundredths: 2 × 10000 = 20000, which reads as 200.00.
    EXPECT_EQ(made->amount(), 20000) << "two at 100.00";
    const std::string id = made->orderId();

    // Opens a new list of the given kind, looks for the order and takes the page away again, so
    // each look starts from a fresh load. The order must be there exactly once, and in the unpaid
    // list (state 0) also first, being the newest. The count is tested before front(), which keeps
    // front() from being called on an empty vector.
    auto listed = [&](int16_t state) {
        auto list = showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", state);
        settleAll();
        auto ids = list ? orderIds(*list) : std::vector<std::string> {};
        nav->popViewController(false);
        settle(0.1);
        return std::count(ids.begin(), ids.end(), id) == 1 && (state != 0 || ids.front() == id);
    };
    // One stage in the order's life: what is done to it, and the single list it must be found in
    // afterwards.
    struct Step {
        const char* what;
        std::function<void()> act;
        int16_t listedUnder;
    };
    // The steps build on each other and cannot be reordered: the payment needs the order made
    // above, and the refund needs it paid.
    const Step steps[] = {
        { "made", [] {}, 0 },
        { "paid", [&] {
             bool answered = false;
             // 9000 is the result status Alipay reports for a successful payment. The script has
             // to be set before payOrder, which answers from it.
             platform::sdk::AlipaySDK::script().resultStatus = "9000";
             platform::sdk::AlipaySDK::defaultService().payOrder(made->alipayInfo(), "", [&](const Json&) { answered = true; });
             // The callback writes to a local of this lambda, so the step waits for the answer
             // before it returns.
             ASSERT_TRUE(waitSettling([&] { return answered; }));
         },
            1 },
        { "refunded", [&] {
             bool refunded = false;
             ShopOrder::refundApplyForShopOrderWithOrderId(id, "时间安排不开", [&] { refunded = true; }, [](const platform::Error&) {});
             ASSERT_TRUE(waitSettling([&] { return refunded; }));
         },
            -1 },
    };
    for (const Step& step : steps) {
        // After each step all three lists are looked at, so the order must have left its old list
        // as well as reached the new one. After "paid", for example, list 1 must hold it and lists
        // 0 and -1 must not.
        step.act();
        for (int16_t state : { 0, 1, -1 })
            EXPECT_EQ(listed(state), state == step.listedUnder) << step.what << ", list " << state;
    }
    // Empty until the failure callback runs. Had the second refund been accepted, the empty
    // success callback would leave it so and the wait below would fail the test.
    std::optional<long> refused;
    ShopOrder::refundApplyForShopOrderWithOrderId(id, "再退一次", [] {}, [&](const platform::Error& error) { refused = error.code; });
    ASSERT_TRUE(waitSettling([&] { return refused.has_value(); }));
    EXPECT_EQ(*refused, -1063);
}

TEST_F(ZAVOOrderListsTest, AShortFirstPageStillOffersMoreAndTheNextPageEndsIt)
{
    Json rows = Json::array();
    // Gives SO100 to SO104, dated 10 to 14 December and sent oldest first. The expected order is
    // the reverse, so it proves that the list sorts and does not just keep the order of the reply.
    for (int i = 0; i < 5; ++i)
        rows.push_back(orderRow("SO10" + std::to_string(i), 0, "2016-12-1" + std::to_string(i) + " 10:00:00"));
    // The replies are used in turn: five rows for the first request, none for the second.
    server.route("GET", kOrderListPath, std::vector<devservice::Reply> { ok(rows), ok(Json::array()) });
    auto list = showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", 0);
    ASSERT_TRUE(list);
    settleAll();
    EXPECT_EQ(orderIds(*list), (std::vector<std::string> { "SO104", "SO103", "SO102", "SO101", "SO100" })) << "newest first";
    // The first request names no page; curPage appears from the second page on, as checked below.
    // The rebate lists differ here and send curPage 1 at once.
    EXPECT_EQ(paramsOf(*server.lastRequest(kOrderListPath)), (Json { { "paymentStatus", "0" } }));
    EXPECT_TRUE(loadMoreShowing(*list->tableview()));
    pullUp(*list->tableview());
    settleAll();
    EXPECT_EQ(paramsOf(*server.lastRequest(kOrderListPath)), (Json { { "paymentStatus", "0" }, { "curPage", "2" } }));
    EXPECT_FALSE(loadMoreShowing(*list->tableview()));
}

TEST_F(ZAVOOrderListsTest, TheAfterSaleListHoldsBothRefundStatesWithTheirTexts)
{
    server.route("GET", kOrderListPath,
        ok(Json::array({ orderRow("SO-review", -1, "2016-12-02 10:00:00"), orderRow("SO-done", -2, "2016-12-01 10:00:00"),
            orderRow("SO-odd", -1, "2016-11-01 10:00:00") })));
    auto list = showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", -1);
    ASSERT_TRUE(list);
    settleAll();
    ASSERT_EQ(orderIds(*list), (std::vector<std::string> { "SO-review", "SO-done", "SO-odd" }));
    // Changed on the stored order after the load, to a status that is neither of the two refund
    // states. Such a row must still draw, with an empty text.
    ShopOrder::findByOrderId("SO-odd")->setStatus(-7);
    const std::pair<const char*, ui::Color> expected[] = {
        { "退款审核中", ui::Color::rgb(255, 76, 76) },
        { "退款成功", ui::Color::rgb(153, 153, 153) },
        { "", ui::Color::rgb(153, 153, 153) },
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<ZAVOOrderCell>(list->tableview()->cellForRowAtIndexPath({ 0, row }));
        ASSERT_TRUE(cell);
        // Makes the cell draw from the order as it stands now, which for row 2 means the status
        // set above.
        cell->refresh();
        EXPECT_FALSE(cell->orderStatus()->isHidden());
        EXPECT_EQ(cell->orderStatus()->text(), expected[row].first);
        // The third row's text is empty, so its colour is not checked.
        if (row < 2) {
            EXPECT_EQ(cell->orderStatus()->textColor(), expected[row].second);
        }
        EXPECT_EQ(cell->orderNowPrice()->text(), "预约金: ¥ 9.90");
        EXPECT_EQ(cell->orderAmount()->text(), "数量: 2");
        EXPECT_EQ(cell->shopName()->text(), "西湖月子会所");
    }
    // The same order in another list shows no refund state.
    auto cell = std::make_shared<ZAVOOrderCell>();
    auto paid = ShopOrder::findByOrderId("SO-done");
    // Nothing but the payment status changes, and the cell is built outside any list. That the
    // label is then hidden shows that the refund text depends on the payment status.
    paid->setPaymentStatus(1);
    cell->setShopOrder(paid);
    cell->refresh();
    EXPECT_TRUE(cell->orderStatus()->isHidden());
    EXPECT_EQ(ZAVOOrderCell::heightForModel(paid), 110);
}

TEST_F(ZAVOOrderListsTest, ATapOpensTheOrdersDetailWithoutStayingHighlighted)
{
    // The page's own registration is removed first, so that the recording screen can stand under
    // the same name and its arguments can be read.
    registry().unregister("ZAVOShopOrderDetailViewController");
    recordScreens({ "ZAVOShopOrderDetailViewController" });
    auto list = showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", 2);
    ASSERT_TRUE(list);
    settleAll();
    tapRow(*list, 0);
    auto detail = lastMade("ZAVOShopOrderDetailViewController");
    ASSERT_TRUE(detail);
    // The detail page is given the id alone, under shopOrderId, and not the order object.
    EXPECT_EQ(detail->arguments().text("shopOrderId"), std::optional<std::string>("SO1611200005"));
    // The selection is cleared by the tap's own handling; otherwise the row would still be
    // highlighted when the user comes back.
    EXPECT_FALSE(list->tableview()->indexPathForSelectedRow());
}

TEST_F(ZAVOOrderListsTest, AListOfNoKindSendsNothing)
{
    struct Case {
        const char* name;
        const char* key;
        std::vector<const char*> values;
    };
    // Kinds are passed as text, so words and empty strings are tried beside numbers. 3 and -2 lie
    // just outside the service lists' range of -1 to 2. For rebate lists 2 lies between the kinds
    // 1, 3 and 4 but is not one of them.
    const Case cases[] = {
        { "ZAVOServeOrderTableView", "paymentStatus", { "3", "-2", "x", "" } },
        { "ZAVOOrderListTableView", "orderType", { "2", "0", "-1", "x", "" } },
    };
    for (const auto& [name, key, values] : cases) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(name) + "=" + value);
            // Clears the count so that the zero below speaks for this one list.
            server.clearRequests();
            auto list = registry().makeView(name, { { key, std::string(value) } });
            // An unknown kind still yields a view; it just stays idle, with no request and no
            // loading HUD.
            ASSERT_TRUE(list);
            settleAll();
            EXPECT_EQ(server.requestCount(), 0u);
            EXPECT_EQ(hudText(), "");
        }
    }
}

TEST_F(ZAVOOrderListsTest, EachRebateListAsksForItsKindOnEveryPage)
{
    struct Case {
        int type;
        const char* path;
        Json first;
    };
    // Kinds 1 and 4 share one path and differ in the type they send, 2 and 1 respectively. Kind 3
    // has a path of its own and filters by sendStatus. Note that the list's kind and the type sent
    // are different numbers.
    const Case cases[] = {
        { 1, "/market/openApi/order/my", { { "curPage", "1" }, { "type", "2" } } },
        { 3, "/ask/rest/taeorder/list.json", { { "curPage", "1" }, { "sendStatus", "1" } } },
        { 4, "/market/openApi/order/my", { { "curPage", "1" }, { "type", "1" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        server.clearRequests();
        // Sequence ids fall across the two pages (20, 10, then 5), so the second page belongs
        // below the first.
        server.route("GET", c.path, std::vector<devservice::Reply> { ok(Json::array({ rebateRow(20), rebateRow(10) })),
                                        ok(Json::array({ rebateRow(5) })) });
        auto list = showList<ZAVOOrderListTableView>("ZAVOOrderListTableView", "orderType", c.type);
        ASSERT_TRUE(list);
        settleAll();
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), c.first);
        EXPECT_TRUE(loadMoreShowing(*list->tableview())) << "a short first page still offers more";
        pullUp(*list->tableview());
        settleAll();
        Json expected = c.first;
        // Just the page number may change; losing the filter on page 2 would mix another kind's
        // orders into the list.
        expected["curPage"] = "2";
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), expected);
        EXPECT_FALSE(loadMoreShowing(*list->tableview())) << "a short next page ends it";
        auto rows = list->fetchedResultsController()->fetchedObjects();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(std::static_pointer_cast<Order>(rows[0])->seqId(), 20);
        EXPECT_EQ(std::static_pointer_cast<Order>(rows[2])->seqId(), 5);
        // A row of kind 1 has the progress strip, which makes it 30 taller than the 135 of the
        // others.
        EXPECT_EQ(list->tableview()->rectForRowAtIndexPath({ 0, 0 }).height(), c.type == 1 ? 165 : 135);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOOrderListsTest, AnotherUsersRebateOrdersStayHidden)
{
    // Put straight into the store, past the service, with coin status 1 to match list kind 1. Its
    // uid is what has to keep it out.
    auto stranger = context().insert<Order>();
    stranger->setUid(777);
    stranger->setCoinStatus(1);
    stranger->setSeqId(99999);
    auto list = showList<ZAVOOrderListTableView>("ZAVOOrderListTableView", "orderType", 1);
    ASSERT_TRUE(list);
    settleAll();
    auto rows = list->fetchedResultsController()->fetchedObjects();
    // Without this check an empty list would pass the loop below without comparing anything.
    EXPECT_FALSE(rows.empty());
    for (auto& row : rows)
        EXPECT_EQ(std::static_pointer_cast<Order>(row)->uid(), kMe);
}

TEST_F(ZAVOOrderListsTest, ARebateOrderTapOpensItsGoodsOrThePaymentPage)
{
    const char* path = "/market/openApi/order/my";
    // The sequence ids fall from 40 to 10, so row numbers follow this order: row 0 has no goods
    // id, row 1 has item type 0, and row 2 can be opened.
    server.route("GET", path,
        ok(Json::array({ rebateRow(40, ""), rebateRow(30, "520137481301", 0), rebateRow(20, "520137481302", 2),
            rebateRow(10, "520137481303", 1) })));
    auto list = showList<ZAVOOrderListTableView>("ZAVOOrderListTableView", "orderType", 1);
    ASSERT_TRUE(list);
    settleAll();
    auto& tae = platform::sdk::TaeSDK::log();
    size_t before = tae.calls().size();
    tapRow(*list, 0); // no goods id
    tapRow(*list, 1); // item type 0
    // Neither tap may reach the SDK, so the number of logged calls has not moved.
    EXPECT_EQ(tae.calls().size(), before);

    using Trade = platform::sdk::TaeSDK::Script::Trade;
    // The goods page ends in each of the three ways in turn. The call made and the clearing up
    // afterwards must be the same for all of them.
    for (auto trade : { Trade::Success, Trade::Failure, Trade::Closed }) {
        SCOPED_TRACE(int(trade));
        platform::sdk::TaeSDK::script().trade = trade;
        tapRow(*list, 2);
        settleAll();
        // before is moved up at the end of each round; otherwise the first round's call would
        // satisfy this check in the later rounds as well.
        ASSERT_GT(tae.calls().size(), before);
        auto& call = tae.calls().back();
        EXPECT_EQ(call.name, "showTaoKeItemDetail");
        EXPECT_EQ(call.arguments.value("itemId", ""), "520137481302");
        EXPECT_EQ(call.arguments.value("taokePid", ""), "mm_1_2_3");
        // The goods item made for the tap is recognised by its parent id of -1. It has to be gone
        // after a failed or closed trade too, or such items would pile up in the store.
        EXPECT_EQ(context().count<CateItem>(key("parentCateId") == int64_t(-1)), 0u) << "no temporary goods item stays";
        before = tae.calls().size();
    }
}

TEST_F(ZAVOOrderListsTest, AnUnpaidOrderTapOpensTheOrderManagementPage)
{
    // The address lives in the stored settings and is changed between taps on one and the same
    // list. It must therefore be read at the tap and not when the list is made.
    auto config = context().insert<SysConfig>();
    // A web address opens the page. Another scheme, or no address at all, must open nothing.
    const std::pair<std::string, bool> cases[] = {
        { "http://127.0.0.1:1/web/order/wait4pay", true },
        { "javascript:alert(1)", false },
        { "", false },
    };
    auto list = showList<ZAVOOrderListTableView>("ZAVOOrderListTableView", "orderType", 4);
    ASSERT_TRUE(list);
    settleAll();
    ASSERT_FALSE(list->fetchedResultsController()->fetchedObjects().empty());
    for (const auto& [url, opens] : cases) {
        SCOPED_TRACE(url);
        // Forgets the screens of the round before, so that lastMade cannot find an earlier web
        // page when this tap opens none.
        made.clear();
        config->setWait4PayOrderUrl(url);
        tapRow(*list, 0);
        auto web = lastMade("ZAVOBaseWebViewController");
        EXPECT_EQ(bool(web), opens);
        if (web) {
            EXPECT_EQ(web->arguments().text("url"), std::optional<std::string>(url));
            EXPECT_EQ(web->arguments().text("title"), std::optional<std::string>("订单管理"));
            EXPECT_EQ(nav->presentedViewController(), web) << "presented";
            // The page was presented, not pushed, so it is dismissed; left open, it would still
            // cover the list at the next tap.
            web->dismissViewController(false);
            settle();
        }
        // Counts goods items of any parent: a tap on an unpaid order must not take the goods
        // route, whether or not the web page opened.
        EXPECT_EQ(context().count<CateItem>(), 0u);
    }
}

// The price is handled as text. Missing digits are filled with zeros ("12.5" becomes "12.50"), a
// longer fraction is neither cut nor rounded ("12.345" stays), and text with two points passes
// through unchanged. The function is static, so no fixture is needed.
TEST(ZAVOCateItemOrderCellTest, PricesShowTwoDecimals)
{
    const std::pair<const char*, const char*> cases[] = {
        { "12.5", "12.50" }, { "12", "12.00" }, { "12.50", "12.50" }, { "12.345", "12.345" }, { "12.", "12.0" },
        { "1.2.3", "1.2.3" },
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(ZAVOCateItemOrderCell::normalisedPrice(in), out) << in;
}

TEST_F(ZAVOOrderListsTest, RebateRowsShowProgressOrThePayButton)
{
    // The first four fields go into the order and the rest is what its row must show. A null
    // progress text stands for a row without the strip, and fill is the expected width of the bar.
    struct Case {
        int16_t coinStatus;
        int sendStatus, statusCode, percent;
        double height;
        const char* progress; // nullptr: no progress strip
        bool pay;
        double fill;
    };
    // With coin status 1 the strip shows, and the status code picks its text: 0 asks for the
    // receipt first, 1 gives the days. The percentage is held between 0 and 100, so 130 fills 100
    // and -5 fills 0. Coin status 4 brings the pay button, and 3 shows neither.
    const Case cases[] = {
        { 1, 0, 0, 40, 165, "确认收货后才能收到返利", false, 40 },
        { 1, 0, 1, 40, 165, "预计进度: 7天后返利", false, 40 },
        { 1, 0, 1, 130, 165, "预计进度: 7天后返利", false, 100 },
        { 1, 0, 1, -5, 165, "预计进度: 7天后返利", false, 0 },
        { 4, 0, 1, 40, 135, nullptr, true, 0 },
        { 3, 1, 5, 40, 135, nullptr, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coinStatus) + "/" + std::to_string(c.percent));
        auto order = context().insert<Order>();
        order->setCoinStatus(c.coinStatus);
        order->setSendStatus(c.sendStatus);
        order->setOrderStatusCode(c.statusCode);
        order->setZcoinsReturnPer(c.percent);
        order->setZcoinsReturnDays(7);
        order->setItemCoins(30);
        order->setTbItemTitle("婴儿纯棉连体衣 新生儿四季款 两件装");
        order->setItemUpmPrice("59");
        order->setItemPrice("89.5");
        // The height is worked out from the order alone, before there is a cell. It must equal the
        // height the cell takes after refresh, or the table would reserve the wrong space for the
        // row.
        EXPECT_EQ(ZAVOCateItemOrderCell::heightForWare(order), c.height);
        auto cell = std::make_shared<ZAVOCateItemOrderCell>();
        cell->setOrder(order);
        cell->refresh();
        EXPECT_EQ(cell->height(), c.height);
        EXPECT_EQ(cell->progressLabel()->isHidden(), !c.progress);
        if (c.progress) {
            EXPECT_EQ(cell->progressLabel()->text(), c.progress);
            EXPECT_EQ(cell->percentFrameView()->width(), c.fill);
            // The bar is one unit wide per percent, so the same number serves for its width and
            // its label.
            EXPECT_EQ(cell->perNumberLabel()->text(), std::to_string(int(c.fill)) + "%");
        }
        EXPECT_EQ(cell->goToPayUIButton()->isHidden(), !c.pay);
        EXPECT_EQ(cell->nowPriceButton()->currentTitle(), "59.00");
        EXPECT_EQ(cell->oldPriceButton()->currentTitle(), "89.50");
        EXPECT_EQ(cell->coinsButton()->currentTitle(), "返30禾币");
    }
    // Missing prices hide what shows them.
    auto bare = context().insert<Order>();
    // No price, title or coins are set. The flag and the strike-through line belong to the prices
    // and must go with them, or they would stand alone in the row.
    bare->setCoinStatus(3);
    auto cell = std::make_shared<ZAVOCateItemOrderCell>();
    cell->setOrder(bare);
    cell->refresh();
    EXPECT_TRUE(cell->nowPriceButton()->isHidden());
    EXPECT_TRUE(cell->oldPriceButton()->isHidden());
    EXPECT_TRUE(cell->flagLabel()->isHidden());
    EXPECT_TRUE(cell->deleteLineView()->isHidden());
}

// Every rebate list shows its orders as white cards inset from the page's
// grey, whatever their kind.
TEST_F(ZAVOOrderListsTest, RebateRowsAreInsetCardsInEveryList)
{
    for (int64_t type : { 1, 3, 4 }) {
        SCOPED_TRACE(type);
        auto list = showList<ZAVOOrderListTableView>("ZAVOOrderListTableView", "orderType", type);
        ASSERT_TRUE(list);
        settleAll();
        ASSERT_GT(list->tableview()->numberOfRowsInSection(0), 0);
        auto cell = list->tableview()->cellForRowAtIndexPath({ 0, 0 });
        ASSERT_TRUE(cell);
        // Brings the layout up to date before the picture is drawn, so that the row's rectangle
        // and the pixels agree.
        window->layoutForDisplay();
        // At scale 1 a pixel is a point, so view coordinates can be used as pixel positions
        // without converting them.
        auto picture = render::Renderer::renderWindow(*window, 1);
        ASSERT_TRUE(picture);
        // Converting to no view gives window coordinates, which are those of the picture.
        const ui::Rect row = cell->convertRectTo(cell->bounds(), nullptr);
        const int y = int(row.midY());
        // Both samples are taken at half the row's height: x = 1 falls in the margin left of the
        // card, and 8 in from the right edge falls inside it. For a row ending at 375 the second
        // is x = 367.
        auto edge = picture->pixelAt(1, y);
        auto card = picture->pixelAt(int(row.maxX()) - 8, y);
        EXPECT_FALSE(edge.r == 255 && edge.g == 255 && edge.b == 255) << "the row's edge shows the page";
        EXPECT_TRUE(card.r == 255 && card.g == 255 && card.b == 255) << "the card is white";
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOOrderListsTest, BothListsAreDrawn)
{
    // The after-sale list is drawn here because its rows carry the refund texts; the rebate list
    // below is of kind 1, whose rows have the progress strip.
    showList<ZAVOServeOrderTableView>("ZAVOServeOrderTableView", "paymentStatus", -1);
    settleAll();
    expectScreenshot("shop-service-orders");
    nav->popViewController(false);
    settle();
    showList<ZAVOOrderListTableView>("ZAVOOrderListTableView", "orderType", 1);
    settleAll();
    expectScreenshot("shop-rebate-orders");
}

} // namespace

namespace {

// Runs the order actions by name through the registry, with no list on the screen. It adds nothing
// to the base fixture and just keeps these tests in a group of their own.
class ZAVOShopOrderActionTest : public ZAVOShopScreenTestFixture {
};

TEST_F(ZAVOShopOrderActionTest, TheNamedActionsOpenTheirPages)
{
    registry().unregister("ZAVOShopOrderDetailViewController");
    registry().unregister("ZAVORefundCommodityOrderViewController");
    recordScreens({ "ZAVOShopOrderDetailViewController", "ZAVORefundCommodityOrderViewController" });
    // The refund action takes the order object itself, so a real one has to be in the store; the
    // other two actions get by with an id.
    auto order = context().insert<ShopOrder>();
    order->setOrderId("SO1612100003");
    // key is the argument the opened page must receive, which need not be the one given to the
    // action: the detail action takes orderId and hands on shopOrderId.
    struct Case {
        const char* action;
        ZAVOScreenArguments arguments;
        const char* screen;
        const char* key;
        bool presented;
    };
    const Case cases[] = {
        { ZAVOShopOrderAction::kPayAction, { { "orderId", std::string("SO1") } }, "ZAVOPayForTheCommodityOrderViewController",
            "orderId", false },
        { ZAVOShopOrderAction::kDetailAction, { { "orderId", std::string("SO1") } }, "ZAVOShopOrderDetailViewController",
            "shopOrderId", false },
        { ZAVOShopOrderAction::kRefundAction, { { "shopOrder", platform::store::ObjectPtr(order) } },
            "ZAVORefundCommodityOrderViewController", "shopOrder", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_TRUE(registry().perform(c.action, c.arguments));
        settle();
        auto screen = lastMade(c.screen);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->arguments().has(c.key));
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
        // The refund page comes up presented over the current one and must hold the very same
        // order object. The others are pushed, so they are found on top of the stack, with the id
        // as text.
        if (c.presented) {
            EXPECT_EQ(nav->presentedViewController(), screen);
            EXPECT_EQ(screen->arguments().object<ShopOrder>("shopOrder"), order);
        } else {
            EXPECT_EQ(topScreen(), screen);
            EXPECT_EQ(screen->arguments().text(c.key), std::optional<std::string>("SO1"));
        }
    }
}

} // namespace
