// Paying a service order as a user does: the pay page opened for a stored
// order, "确认支付" tapped, the payment library (the stand-in, scripted)
// answering through its callback or through the app switch, and the
// service stand-in saying whether the order is paid.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/commodity/ZAVOCommodityDetailViewController.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"
#include "shop/orders/ZAVOMineOrderListViewController.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderAction.h"
#include "shop/pay/ZAVOPayForTheCommodityOrderViewController.h"

#include "frame/startup/AppDelegate.h"
#include "frame/startup/ZAVOThirdPartManage.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/StandInTestSupport.h"
#include "service/shop/ShopOrder.h"

namespace {

using platform::Json;
using entitytest::ok;
using platform::sdk::AlipaySDK;
using platform::sdk::AppSwitch;

constexpr const char* kOrderString = "partner=\"2088\"&out_trade_no=\"SO77\"&total_fee=\"123.45\"&sign=\"x\"";

class ZAVOPayForTheCommodityOrderViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        platform::sdk::resetStandInsForTests();
        ZAVOThirdPartManage::resetForTests();
        // The real pay page and order list in place of the recorders.
        ZAVOShopRegistration::registerAll(registry());
        platform::Configuration::shared().setOverride(AppDelegate::kAlipaySchemeKey, "zavo");
        AppSwitch::shared().setOpenURLHandler([](const std::string& url) { return AppDelegate::shared().handleOpenURL(url); });
        detailReplies(0);
    }
    void TearDown() override
    {
        closeAnyAlert();
        nav->popToRootViewController(false);
        settle();
        ZAVOShopScreenTestFixture::TearDown();
        AppSwitch::shared().resetForTests();
        platform::sdk::resetStandInsForTests();
        ZAVOThirdPartManage::resetForTests();
        AppDelegate::resetForTests();
    }
    // The service's answer about the order: its status.
    void detailReplies(int status)
    {
        Json order = orderRow("SO77", status, "2016-12-15 11:00:00", 12345);
        order["alipayInfo"] = kOrderString;
        server.route("GET", kOrderDetailPath, ok({ { "shopOrder", order }, { "commodity", Json::object() }, { "vendor", Json::object() } }));
    }
    std::shared_ptr<ShopOrder> storeOrder(int status = 0, const std::string& alipayInfo = kOrderString, int64_t amount = 12345)
    {
        auto order = context().insert<ShopOrder>();
        order->setOrderId("SO77");
        order->setStatus(int16_t(status));
        order->setPaymentStatus(int16_t(status));
        order->setAmount(amount);
        order->setAlipayInfo(alipayInfo);
        order->setCommodityTitle("婴儿游泳 单次体验");
        return order;
    }
    std::shared_ptr<ZAVOPayForTheCommodityOrderViewController> openPay(const std::string& orderId = "SO77")
    {
        registry().perform(ZAVOShopOrderAction::kPayAction, { { "orderId", orderId } });
        settleAll();
        return std::dynamic_pointer_cast<ZAVOPayForTheCommodityOrderViewController>(topScreen());
    }
    void script(const std::string& status, const std::string& result, bool installed = false)
    {
        AlipaySDK::script().resultStatus = status;
        AlipaySDK::script().result = result;
        AlipaySDK::script().installed = installed;
    }
    void tapPay(ZAVOPayForTheCommodityOrderViewController& page)
    {
        tapView(*page.surePayButton());
        settleAll();
    }
    size_t payCalls() const { return AlipaySDK::log().count("payOrder"); }
    std::string alertMessage() const
    {
        auto alert = styledAlert();
        return alert ? alert->subtitleLabel()->text() : "(no alert)";
    }
    void closeAnyAlert()
    {
        if (auto alert = styledAlert()) {
            alert->hideView();
            settle(1);
        }
    }
    std::shared_ptr<ZAVOMineOrderListViewController> orderList() const
    {
        return std::dynamic_pointer_cast<ZAVOMineOrderListViewController>(topScreen());
    }
};

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, ThePageShowsTheStoredOrder)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "支付订单");
    EXPECT_EQ(page->orderNameTitleLabel()->text(), "订单名称:");
    EXPECT_EQ(page->orderNameLabel()->text(), "婴儿游泳 单次体验");
    EXPECT_EQ(page->orderCountTitleLabel()->text(), "订单总价");
    EXPECT_EQ(page->orderCountLabel()->text(), "￥123.45");
    EXPECT_EQ(page->orderNeedPayTitleLabel()->text(), "还需支付:");
    EXPECT_EQ(page->orderNeedPayLabel()->text(), "￥123.45");
    EXPECT_EQ(page->orderNeedPayLabel()->textColor(), ui::Color::rgb(255, 107, 158));
    EXPECT_EQ(page->orderPayChannelLabel()->text(), "支付宝支付");
    EXPECT_EQ(page->surePayButton()->currentTitle(), "确认支付");
    EXPECT_EQ(page->surePayButton()->size(), (ui::Size { 280, 35 }));
    EXPECT_DOUBLE_EQ(page->surePayButton()->top(), page->orderPayChannelView()->bottom() + 120);
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 0u) << "the page asks the service nothing";
    expectScreenshot("pay-order");
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AConfirmedSuccessOpensThePaidOrdersByEitherRoad)
{
    for (bool appSwitch : { false, true }) {
        SCOPED_TRACE(appSwitch ? "app switch" : "callback");
        context().truncate<ShopOrder>();
        storeOrder();
        detailReplies(1);
        server.clearRequests();
        auto page = openPay();
        ASSERT_TRUE(page);
        script("9000", "partner=\"2088\"&success=\"true\"&sign_type=\"RSA\"", appSwitch);
        tapPay(*page);
        auto* call = AlipaySDK::log().last("payOrder");
        ASSERT_TRUE(call);
        EXPECT_EQ(call->arguments["orderString"], kOrderString);
        EXPECT_EQ(call->arguments["fromScheme"], "zavo");
        EXPECT_EQ(AppSwitch::shared().deliveries().size(), appSwitch ? 1u : 0u);
        EXPECT_EQ(server.requestCount(kOrderDetailPath), 1u) << "the service is asked";
        auto list = orderList();
        ASSERT_TRUE(list);
        EXPECT_EQ(nav->viewControllers().at(nav->viewControllers().size() - 2), page) << "the pay page stays under it";
        settle(0.6);
        settleAll();
        EXPECT_FALSE(list->serveOrderView()->isHidden());
        EXPECT_EQ(list->otherSegementView()->currentSelectedIndex(), 1u);
        EXPECT_EQ(list->selectedButton(), list->rightButton());
        EXPECT_TRUE(list->otherTableDic().count("table_1"));
        EXPECT_FALSE(ZAVOThirdPartManage::sharedInstance().paymentInFlight());
        nav->popToRootViewController(false);
        settle();
        AppSwitch::shared().resetForTests();
        AppSwitch::shared().setOpenURLHandler([](const std::string& url) { return AppDelegate::shared().handleOpenURL(url); });
    }
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AnUnconfirmedSuccessKeepsThePageAndAsksBeforePayingAgain)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("9000", "success=\"true\"");
    // Still unpaid at the service, then no answer at all.
    detailReplies(0);
    tapPay(*page);
    EXPECT_EQ(topScreen(), page);
    EXPECT_EQ(alertMessage(), "订单正在处理中!");
    closeAnyAlert();

    server.route("GET", kOrderDetailPath, entitytest::serviceError(-1));
    tapPay(*page);
    EXPECT_EQ(payCalls(), 1u) << "the service is asked first, and did not answer";
    EXPECT_EQ(alertMessage(), "订单正在处理中!");
    EXPECT_EQ(topScreen(), page);
    closeAnyAlert();

    // Still unpaid: paid again, with the same order text.
    detailReplies(0);
    script("6001", "");
    tapPay(*page);
    EXPECT_EQ(payCalls(), 2u);
    EXPECT_EQ(AlipaySDK::log().last("payOrder")->arguments["orderString"], kOrderString);
    EXPECT_EQ(alertMessage(), "您已取消支付!");
    closeAnyAlert();

    // Paid meanwhile (the service says so after a claimed success): no
    // second payment, the button goes inert.
    script("9000", "success=\"true\"");
    detailReplies(0);
    tapPay(*page);
    closeAnyAlert();
    detailReplies(1);
    tapPay(*page);
    EXPECT_EQ(payCalls(), 3u);
    EXPECT_FALSE(page->isPayable());
    tapPay(*page);
    EXPECT_EQ(payCalls(), 3u);
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, EachFailedResultShowsItsMessage)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    struct Case {
        const char* status;
        const char* result;
        const char* message;
    };
    const Case cases[] = {
        { "9000", "success=true", "" },
        { "9000", "success=\"false\"&success=\"true\"", "" },
        { "6001", "", "您已取消支付!" },
        { "8000", "", "订单正在处理中!" },
        { "4000", "", "订单支付失败!" },
        { "6002", "", "网络连接出错!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.result);
        script(c.status, c.result);
        tapPay(*page);
        EXPECT_EQ(alertMessage(), c.message);
        EXPECT_EQ(topScreen(), page);
        closeAnyAlert();
    }
    EXPECT_EQ(payCalls(), std::size(cases)) << "every tap paid again";
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 0u) << "nothing to confirm";
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, OnePaymentAtATime)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("6001", "");
    window->layoutForDisplay();
    window->tap(centreOf(*page->surePayButton()));
    window->tap(centreOf(*page->surePayButton()));
    settleAll();
    EXPECT_EQ(payCalls(), 1u);
    closeAnyAlert();
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, NothingToPayIsRefusedBeforeTheLibrary)
{
    struct Case {
        const char* name;
        bool stored;
        std::string alipayInfo;
        int64_t amount;
        int status;
        const char* message; // nullptr: the button is inert
    };
    const Case cases[] = {
        { "no order", false, kOrderString, 12345, 0, "订单支付失败!" },
        { "no order text", true, "", 12345, 0, "订单支付失败!" },
        { "nothing to pay", true, kOrderString, 0, 0, "订单支付失败!" },
        { "paid", true, kOrderString, 12345, 1, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().truncate<ShopOrder>();
        if (c.stored)
            storeOrder(c.status, c.alipayInfo, c.amount);
        auto page = openPay();
        ASSERT_TRUE(page);
        tapPay(*page);
        EXPECT_EQ(payCalls(), 0u);
        EXPECT_EQ(page->isPayable(), c.message != nullptr);
        EXPECT_EQ(alertMessage(), c.message ? c.message : "(no alert)");
        closeAnyAlert();
        nav->popToRootViewController(false);
        settle();
    }
    // Opened without an order id: an empty page that does nothing.
    auto empty = openPay("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->orderCountLabel()->text(), "￥0.00");
    tapPay(*empty);
    EXPECT_EQ(payCalls(), 0u);
    EXPECT_EQ(alertMessage(), "(no alert)");
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AResultThatNoPaymentAwaitsChangesNothing)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    // An address made up outside the library: refused by the app's handler.
    EXPECT_TRUE(AppDelegate::shared().handleOpenURL("zavo://safepay/?resultStatus=9000&result=success%3D%22true%22"));
    settleAll();
    EXPECT_EQ(AlipaySDK::log().count("processOrderWithPaymentResult"), 1u);
    // A result with no payment in flight.
    ZAVOThirdPartManage::sharedInstance().alipayCallBack({ { "resultStatus", "9000" }, { "result", "success=\"true\"" } });
    settleAll();
    EXPECT_EQ(topScreen(), page);
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 0u);
    EXPECT_EQ(alertMessage(), "(no alert)");
}

// The road of one booking, by touch from the commodity page to the paid
// orders, on the sample replies of the service stand-in (its detail of the
// new order says it is paid).
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, OneRoadFromTheCommodityToItsPaidOrder)
{
    server.removeRoute("GET", kOrderDetailPath);
    // The paid list as the service gives it once the order is paid.
    Json paid = orderRow("SO1612150105", 1, "2016-12-15 11:00:00", 6800);
    server.route("GET", "/rest/shopOrder/list.json", ok(Json::array({ paid })));
    AlipaySDK::script().resultStatus = "9000";
    AlipaySDK::script().result = "success=\"true\"";

    registry().perform("ZAVOCommodityAction.gotoCommodityDetailViewController", { { "commodityId", std::string("C2005") } });
    settleAll();
    auto detail = std::dynamic_pointer_cast<ZAVOCommodityDetailViewController>(topScreen());
    ASSERT_TRUE(detail);
    tapView(*detail->appointmentNowButton());
    settleAll();
    auto form = std::dynamic_pointer_cast<ZAVOMakeCommodityOrderViewController>(topScreen());
    ASSERT_TRUE(form);
    tapView(*form->sureButton());
    settleAll();
    auto pay = std::dynamic_pointer_cast<ZAVOPayForTheCommodityOrderViewController>(topScreen());
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->orderId(), "SO1612150105");
    EXPECT_EQ(pay->orderNeedPayLabel()->text(), "￥68.00");
    tapView(*pay->surePayButton());
    settleAll();
    settle(0.6);
    settleAll();
    auto orders = orderList();
    ASSERT_TRUE(orders);
    EXPECT_FALSE(orders->serveOrderView()->isHidden());
    EXPECT_EQ(orders->otherSegementView()->currentSelectedIndex(), 1u);
    auto list = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(orders->otherTableDic().at("table_1"));
    ASSERT_TRUE(list);
    auto rows = list->fetchedResultsController()->fetchedObjects();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<ShopOrder>(rows[0])->orderId(), "SO1612150105");
    auto* call = AlipaySDK::log().last("payOrder");
    ASSERT_TRUE(call);
    EXPECT_NE(call->arguments["orderString"].get<std::string>().find("SO1612150105"), std::string::npos);
    expectScreenshot("my-orders-paid");
}

} // namespace
