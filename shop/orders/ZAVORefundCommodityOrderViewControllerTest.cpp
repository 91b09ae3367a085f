// The refund page as a user meets it: presented over a paid order's
// detail, the reason typed in the entry box, the hotline tapped, the
// application sent to the service stand-in; and the whole road from the
// paid list to the order in its after-sale state.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/orders/ZAVORefundCommodityOrderViewController.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderAction.h"
#include "shop/orders/ZAVOShopOrderDetailViewController.h"

#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/text/TextView.h"
#include "service/client/ZAVONetWorkManage.h"

#include <algorithm>

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

constexpr const char* kRefundPath = "/rest/shopOrder/refundApply.json";

class ZAVORefundCommodityOrderViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    // Stores an order in the test's context with status and payment status both 1, since the list
    // and the detail go by the payment status while the tests check the two. The amount is in
    // hundredths of a yuan, so the default 250 is shown as "￥2.50".
    ShopOrder::Ptr paidOrder(int64_t amount = 250)
    {
        auto order = context().insert<ShopOrder>();
        order->setOrderId("SO1612100003");
        order->setCommodityTitle("28天月子套房 · 含月子餐");
        order->setAmount(amount);
        order->setStatus(1);
        order->setPaymentStatus(1);
        return order;
    }
    // Opens the refund page through the action the detail page uses, then casts whatever the
    // navigation controller presents. The result is null when nothing, or another kind of page, is
    // presented, so callers assert it before use.
    std::shared_ptr<ZAVORefundCommodityOrderViewController> present(const ShopOrder::Ptr& order)
    {
        ZAVOShopOrderAction::goToApplyRefundViewControllerWithShopOrder(order);
        settle();
        return std::dynamic_pointer_cast<ZAVORefundCommodityOrderViewController>(nav->presentedViewController());
    }
    std::shared_ptr<ZAVOEnterView> entryBox() const { return findEntry(window); }
    // Walks the view tree depth first and gives back the first entry box it meets, or null when
    // none is open. Starting from the window, it finds the box without knowing which view it was
    // added to.
    static std::shared_ptr<ZAVOEnterView> findEntry(const std::shared_ptr<ui::View>& view)
    {
        if (auto entry = std::dynamic_pointer_cast<ZAVOEnterView>(view))
            return entry;
        for (auto& child : view->subviews())
            if (auto found = findEntry(child))
                return found;
        return nullptr;
    }
    // Types `text` into the open entry box and confirms it.
    void enterReason(const std::string& text)
    {
        auto entry = entryBox();
        ASSERT_TRUE(entry);
        auto& field = *entry->contentTextView();
        // A reopened box comes back with the reason given before, so it is emptied first;
        // otherwise the new text would be added to the old.
        while (!field.text().empty())
            field.deleteBackward();
        field.insertText(text);
        settle(0.1);
        tapView(*entry->sureButton());
        settle(1);
    }
};

// The missing reason is caught on the page: the alert comes first, the entry box is there once the
// alert is closed, and the request count of 0 shows that nothing went to the service.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, ApplyingWithoutAReasonLeadsToTheEntryBox)
{
    auto page = present(paidOrder());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "订单退款");
    EXPECT_EQ(page->orderCountLabel()->text(), "￥2.50");
    EXPECT_EQ(page->orderNameLabel()->text(), "28天月子套房 · 含月子餐");
    tapView(*page->applyRefundButton());
    auto alert = styledAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->text(), "友情提醒");
    EXPECT_EQ(alert->subtitleLabel()->text(), "您还未输入退款理由。");
    closeAlert();
    auto entry = entryBox();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title(), std::optional<std::string>("退款理由"));
    EXPECT_EQ(entry->contentTextView()->text(), "");
    EXPECT_EQ(server.requestCount(kRefundPath), 0u);
}

// The lower limit at work: "贵" is 1 unit, below the 2 needed, so the confirm button stays disabled
// and a tap on it leaves the reason label empty. "不想要了" has 4 units and is taken.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, TheReasonNeedsTwoCharactersAndComesBackWhenReopened)
{
    auto page = present(paidOrder());
    ASSERT_TRUE(page);
    tapView(*page->orderRefundReasonView());
    auto entry = entryBox();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->maxLength(), 50);
    entry->contentTextView()->insertText("贵");
    settle(0.1);
    EXPECT_FALSE(entry->sureEnable());
    tapView(*entry->sureButton());
    EXPECT_EQ(page->orderRefundReasonLabel()->text(), "");
    // The refused tap left the box open, so enterReason works on that same box and deletes the
    // single character before typing.
    enterReason("不想要了");
    EXPECT_EQ(page->orderRefundReasonLabel()->text(), "不想要了");
    tapView(*page->orderRefundReasonView());
    ASSERT_TRUE(entryBox());
    EXPECT_EQ(entryBox()->contentTextView()->text(), "不想要了");
    expectScreenshot("shop-refund-entry");
}

// Holds the service's answer back to look at the order between the application and its acceptance,
// then lets it go and checks that both statuses of the order object passed in have changed,
// without reading it again from the store.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, AnAcceptedApplicationMovesTheOrderToAfterSale)
{
    server.route("POST", kRefundPath, ok(Json()));
    auto order = paidOrder();
    auto page = present(order);
    ASSERT_TRUE(page);
    tapView(*page->orderRefundReasonView());
    enterReason("宝宝生病了去不了");
    expectScreenshot("shop-refund");
    server.hold("POST", kRefundPath);
    tapView(*page->applyRefundButton());
    // The second tap falls while the first application is still unanswered; the count of 1 below
    // shows that it sent nothing.
    tapView(*page->applyRefundButton());
    // Wait until the request has reached the service; checked earlier, the unchanged status would
    // prove nothing.
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(order->status(), 1) << "nothing changes before the service accepted";
    server.releaseAll();
    ASSERT_TRUE(waitSettling([] { return hudText() == "退款已申请"; }));
    EXPECT_EQ(server.requestCount(kRefundPath), 1u);
    EXPECT_EQ(paramsOf(*server.lastRequest(kRefundPath)),
        (Json { { "orderId", "SO1612100003" }, { "refundMsg", "宝宝生病了去不了" } }));
    EXPECT_EQ(order->status(), -1);
    EXPECT_EQ(order->paymentStatus(), -1);
    // The page closes; its result stays to be read on the page beneath.
    settle(0.5);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(hudText(), "退款已申请");
}

// A refusal must change nothing: both statuses stay 1 and the page stays presented, unlike after
// an acceptance, where it closes.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, ARefusedRefundLeavesTheOrder)
{
    server.route("POST", kRefundPath, entitytest::serviceError(-1063));
    auto order = paidOrder();
    auto page = present(order);
    ASSERT_TRUE(page);
    tapView(*page->orderRefundReasonView());
    enterReason("不想要了");
    tapView(*page->applyRefundButton());
    ASSERT_TRUE(waitSettling([] { return hudText() == "此订单不支持退款"; }));
    EXPECT_EQ(order->status(), 1);
    EXPECT_EQ(order->paymentStatus(), 1);
    EXPECT_EQ(nav->presentedViewController(), page);
}

// Two outcomes of a refund without an answer, one after the other: first the service turns out to
// have taken it, found out by the detail page, then it has not, found out by a list. In both cases
// the service's answer about the order settles the question.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, ARefundWhoseAnswerTimedOutIsCheckedWhenTheOrderShowsNext)
{
    // The service takes the refund but its answer comes too late.
    auto* client = ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2);
    const double timeout = client->requestSerializer().timeoutInterval();
    // 0.3 is shorter than the reply's delay of 1.5, so the client gives up first. The client is
    // shared with the page, so the former timeout is put back as soon as the timeout has shown;
    // otherwise the detail requests below would run under it too.
    client->requestSerializer().setTimeoutInterval(0.3);
    server.route("POST", kRefundPath, devservice::Reply(200, "application/json", R"({"code":0})", 1.5));
    auto order = paidOrder();
    auto page = present(order);
    ASSERT_TRUE(page);
    tapView(*page->orderRefundReasonView());
    enterReason("宝宝生病了去不了");
    tapView(*page->applyRefundButton());
    ASSERT_TRUE(waitSettling([] { return hudText() == "请求超时。"; }));
    client->requestSerializer().setTimeoutInterval(timeout);
    EXPECT_EQ(order->paymentStatus(), 1) << "nothing is known yet";
    ui::HUD::dismiss();
    nav->dismissViewController(false);
    settleAll();

    // Shown next, the order is asked for and she is told what became of it.
    Json afterSale = Json::parse(R"({"shopOrder":{"orderId":"SO1612100003","status":-1,"vendorId":"V1002",
        "commodityId":"C2003","authCode":"H4J7L2N9Q3S6","amount":250,"commodityTitle":"28天月子套房 · 含月子餐"}})");
    server.route("GET", kOrderDetailPath, ok(afterSale));
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO1612100003");
    // The refund page has been dismissed by now, so this message comes from the detail page's own
    // load.
    ASSERT_TRUE(waitSettling([] { return hudText() == "退款已申请"; }));
    auto detail = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    ASSERT_TRUE(detail);
    EXPECT_EQ(order->paymentStatus(), -1);
    settleAll();
    EXPECT_TRUE(detail->applyRefundButton()->isHidden());
    // Told once: the next appearance says nothing more.
    ui::HUD::dismiss();
    nav->popViewController(false);
    settleAll();
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO1612100003");
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kOrderDetailPath) == 2 && delivered(); }));
    settleAll();
    EXPECT_NE(hudText(), "退款已申请");

    // From a list: a refund that timed out and did not go through is asked
    // about when the list shows, and nothing is claimed.
    server.route("POST", kRefundPath, devservice::Reply(200, "application/json", R"({"code":0})", 1.5));
    // The first part left the order in after-sale; it is set back to paid so that the refund page
    // can be used for a new application.
    order->setStatus(1);
    order->setPaymentStatus(1);
    nav->popViewController(false);
    settleAll();
    page = present(order);
    ASSERT_TRUE(page);
    client->requestSerializer().setTimeoutInterval(0.3);
    tapView(*page->orderRefundReasonView());
    enterReason("时间冲突去不了");
    tapView(*page->applyRefundButton());
    ASSERT_TRUE(waitSettling([] { return hudText() == "请求超时。"; }));
    client->requestSerializer().setTimeoutInterval(timeout);
    ui::HUD::dismiss();
    nav->dismissViewController(false);
    settleAll();
    server.route("GET", kOrderDetailPath, ok(Json::parse(R"({"shopOrder":{"orderId":"SO1612100003","status":1}})")));
    // Counting starts afresh, so that the expected 1 covers the list's question alone.
    server.clearRequests();
    auto list = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(registry().makeView("ZAVOServeOrderTableView",
        ZAVOScreenArguments { { "paymentStatus", std::string("-1") } }.setAny("frame", ui::Rect { 0, 64, 375, 603 })));
    ASSERT_TRUE(list);
    list->refreshTableView();
    // A second refresh before the answer to the first must not ask about the same order again.
    list->refreshTableView();
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kOrderDetailPath) >= 1 && delivered(); }));
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 1u) << "asked once";
    settleAll();
    EXPECT_EQ(paramsOf(*server.lastRequest(kOrderDetailPath))["orderId"], "SO1612100003");
    EXPECT_NE(hudText(), "退款已申请");
    EXPECT_EQ(order->paymentStatus(), 1);
    // An answer that shows no refund settles the matter just as one that does.
    EXPECT_FALSE(ShopOrder::hasUnansweredRefunds());
}

// The order's page left open through a refund whose answer timed out: back
// on it, its own question times out too, and meanwhile it offers no second
// refund; it asks again while it shows, and once the service answers it
// shows the order as the service has it.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, ATimedOutRefundsPageIsRecheckedAndOffersNoSecondRefund)
{
    const auto described = [](int status) {
        return Json { { "shopOrder", { { "orderId", "SO1612100003" }, { "status", status }, { "amount", 250 },
                                         { "authCode", "H4J7L2N9Q3S6" }, { "commodityTitle", "28天月子套房 · 含月子餐" } } } };
    };
    server.route("GET", kOrderDetailPath, ok(described(1)));
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO1612100003");
    settleAll();
    auto detail = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    ASSERT_TRUE(detail);
    ASSERT_FALSE(detail->applyRefundButton()->isHidden());

    // The service takes the refund, but its answer, and then its answer to
    // the page's question, come too late.
    auto* client = ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2);
    const double timeout = client->requestSerializer().timeoutInterval();
    // Both routes below answer after 1.5, past this limit of 0.3, so the application and the
    // questions about it time out until the old value is restored.
    client->requestSerializer().setTimeoutInterval(0.3);
    server.route("POST", kRefundPath, devservice::Reply(200, "application/json", R"({"code":0})", 1.5));
    server.route("GET", kOrderDetailPath, devservice::Reply(200, "application/json",
        Json { { "code", 0 }, { "result", described(-1) } }.dump(), 1.5));
    // The refund button lies at the end of the page; it has to be scrolled into the window for a
    // tap to reach it.
    detail->scrollView()->setContentOffset(detail->scrollView()->maximumContentOffset());
    settle();
    tapView(*detail->applyRefundButton());
    settle();
    auto page = std::dynamic_pointer_cast<ZAVORefundCommodityOrderViewController>(nav->presentedViewController());
    ASSERT_TRUE(page);
    tapView(*page->orderRefundReasonView());
    enterReason("宝宝生病了去不了");
    tapView(*page->applyRefundButton());
    ASSERT_TRUE(waitSettling([] { return hudText() == "请求超时。"; }));
    // The message is cleared because the next wait looks for the same text; left up, the old one
    // could meet that condition.
    ui::HUD::dismiss();
    // Tapped again on the refund page: the service is asked about the order
    // first, and no second refund goes while it does not say.
    size_t asked = server.requestCount(kOrderDetailPath);
    tapView(*page->applyRefundButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kOrderDetailPath) > asked && hudText() == "请求超时。"; }));
    EXPECT_EQ(server.requestCount(kRefundPath), 1u);
    EXPECT_EQ(nav->presentedViewController(), page);
    ui::HUD::dismiss();
    asked = server.requestCount(kOrderDetailPath);
    // Closing the refund page brings the detail back, whose viewWillAppear loads the order again;
    // that request is the one counted here.
    tapView(*page->titleView()->leftButton());
    ASSERT_TRUE(waitSettling([&] {
        return !nav->presentedViewController() && server.requestCount(kOrderDetailPath) > asked && hudText() == "请求超时。";
    })) << "back on the order's page, its question times out too";
    EXPECT_EQ(topScreen(), detail);
    EXPECT_TRUE(detail->applyRefundButton()->isHidden()) << "no second refund while the service has not said";
    settle(0.5);
    EXPECT_TRUE(detail->applyRefundButton()->isHidden());

    // The service answers again: the page, still open, shows what it says.
    client->requestSerializer().setTimeoutInterval(timeout);
    server.route("GET", kOrderDetailPath, ok(described(-1)));
    // The limit of 30 leaves time for the page's delayed question to come round by itself: nothing
    // here taps or reopens the page.
    ASSERT_TRUE(waitSettling([] { return hudText() == "退款已申请"; }, 30)) << "asked again while it shows";
    settleAll();
    EXPECT_TRUE(detail->applyRefundButton()->isHidden());
    auto order = ShopOrder::findByOrderId("SO1612100003");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->paymentStatus(), ShopOrder::kAfterSale);
    EXPECT_EQ(server.requestCount(kRefundPath), 1u) << "one refund";
    EXPECT_FALSE(ShopOrder::hasUnansweredRefunds());
    // Settled: the page asks no more.
    const size_t settled = server.requestCount(kOrderDetailPath);
    // With no refund left unanswered, recheckRefundLater starts no further timer, so the count
    // stands still while the page goes on showing.
    settle(15);
    EXPECT_EQ(server.requestCount(kOrderDetailPath), settled);
}

TEST_F(ZAVORefundCommodityOrderViewControllerTest, TheHotlineAsksThePhoneToCall)
{
    // The phone has a handler for calls.
    ui::Application::shared().setCanOpenScheme("telprompt", true);
    struct Case {
        const char* configured; // nullptr: the shipped default
        const char* shown;
        const char* called; // nullptr: the tap does nothing
    };
    // The call address keeps the digits alone: "0571-8888 8888" loses its hyphen and space and
    // becomes 057188888888. A text without digits is shown as it is but gives nothing to call.
    const Case cases[] = {
        { nullptr, "客服热线：400-820-6688", "telprompt://4008206688" },
        { "0571-8888 8888", "客服热线：0571-8888 8888", "telprompt://057188888888" },
        { "请留言", "客服热线：请留言", nullptr },
    };
    auto& config = platform::Configuration::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // An override stays in force until it is replaced, so the case that relies on the default
        // has to come first.
        if (c.configured)
            config.setOverride(ZAVORefundCommodityOrderViewController::kHotlineKey, c.configured);
        auto page = present(paidOrder());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->customServicePhoneLabel()->text(), c.shown);
        // The opened addresses add up over the cases, so each is judged by the growth since its
        // own tap.
        size_t before = ui::Application::shared().openedURLs().size();
        tapView(*page->customServicePhone());
        auto& opened = ui::Application::shared().openedURLs();
        if (c.called) {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), c.called);
        } else {
            EXPECT_EQ(opened.size(), before);
        }
        page->dismissViewController(false);
        settle();
    }
    // The configuration is shared by the whole process; left set, the override would reach later
    // tests.
    config.setOverride(ZAVORefundCommodityOrderViewController::kHotlineKey, std::nullopt);
}

// Here the page gets an id in place of an order and has to fetch it. The count of 1 shows that a
// single appearance asks once.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, APageGivenAnUnstoredOrderIdLoadsTheOrder)
{
    auto page = std::dynamic_pointer_cast<ZAVORefundCommodityOrderViewController>(registry().makeScreen(
        "ZAVORefundCommodityOrderViewController", { { "orderId", std::string("SO1612080004") } }));
    ASSERT_TRUE(page);
    nav->pushViewController(page, false);
    settleAll();
    ASSERT_TRUE(page->shopOrder());
    EXPECT_EQ(page->shopOrder()->orderId(), "SO1612080004");
    EXPECT_EQ(server.requestCount("/rest/shopOrder/detail.json"), 1u);
}

// Runs the pages together: list, detail and refund page share one stored order, so the application
// sent from the last must show on the two beneath it.
TEST_F(ZAVORefundCommodityOrderViewControllerTest, FromThePaidListToTheRefundedOrder)
{
    server.route("POST", kRefundPath, ok(Json()));
    // After the application the service reports the order under review.
    Json afterSale = Json::parse(R"({"shopOrder":{"orderId":"SO1612100003","status":-1,"vendorId":"V1002",
        "commodityId":"C2003","authCode":"H4J7L2N9Q3S6","amount":200000,"commodityTitle":"28天月子套房 · 含月子餐"}})");
    auto page = ui::ViewController::make<ZAVOBaseViewController>();
    page->loadViewIfNeeded();
    auto list = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(registry().makeView("ZAVOServeOrderTableView",
        ZAVOScreenArguments { { "paymentStatus", std::string("1") } }.setAny("frame", ui::Rect { 0, 64, 375, 603 })));
    ASSERT_TRUE(list);
    page->view()->addSubview(list);
    nav->pushViewController(page, false);
    settleAll();
    auto cell = list->tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(cell);
    tapView(*cell);
    settleAll();
    auto detail = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->shopOrderId(), "SO1612100003");
    ASSERT_TRUE(detail->applyRefundButton() && !detail->applyRefundButton()->isHidden());
    detail->scrollView()->setContentOffset(detail->scrollView()->maximumContentOffset());
    settle();
    tapView(*detail->applyRefundButton());
    settle();
    auto refund = std::dynamic_pointer_cast<ZAVORefundCommodityOrderViewController>(nav->presentedViewController());
    ASSERT_TRUE(refund);
    tapView(*refund->orderRefundReasonView());
    enterReason("时间冲突去不了");
    // Set before the application goes out, because the detail reloads as soon as the refund page
    // closes and must then be told status -1.
    server.route("GET", "/rest/shopOrder/detail.json", ok(afterSale));
    // The result's time runs from its reply, which a tap's settling could
    // pass: the tap alone, then the clock moves only until it shows.
    window->layoutForDisplay();
    window->tap(centreOf(*refund->applyRefundButton()));
    // The result is read over the detail that comes back and reloads.
    ASSERT_TRUE(waitSettling([] { return hudText() == "退款已申请"; }));
    const double shownAt = loop().now();
    ASSERT_TRUE(waitSettling([&] { return !nav->presentedViewController() && !server.requests("/rest/shopOrder/detail.json").empty(); }));
    ASSERT_TRUE(loop().runUntil([&] { return delivered(); }));
    // Looks again 1.2 after the message appeared. The reload may already have taken longer, and
    // the max keeps the remaining wait from going negative.
    settle(std::max(0.0, shownAt + 1.2 - loop().now()));
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(hudText(), "退款已申请") << "still readable once the page beneath reloaded";
    settleAll();
    EXPECT_EQ(hudText(), "") << "gone in its time";
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(detail->shopOrder()->paymentStatus(), -1);
    EXPECT_TRUE(detail->applyRefundButton()->isHidden());
    EXPECT_EQ(detail->passWord1Label()->text(), "H4J7");
    // The list was not refreshed by hand: its query for payment status 1 dropped the order when
    // the stored object changed.
    EXPECT_EQ(list->fetchedResultsController()->fetchedObjects().size(), 19u) << "the order left the paid list";
}

} // namespace
