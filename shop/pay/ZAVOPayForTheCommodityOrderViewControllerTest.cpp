// Paying a service order as a user does: the pay page opened for a stored
// order, "确认支付" tapped, the payment library (the stand-in, scripted)
// answering through its callback or through the app switch, and the
// service stand-in saying whether the order is paid.
#include "frame/core/ZAVOFeatureActions.h"
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/commodity/ZAVOCommodityDetailViewController.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"
#include "shop/orders/ZAVOMineOrderListViewController.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderAction.h"
#include "shop/pay/ZAVOPayForTheCommodityOrderViewController.h"
#include "shop/pay/ZAVOPaymentConfirmation.h"

#include "frame/startup/AppDelegate.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/StandInTestSupport.h"
#include "service/shop/ShopOrder.h"
#include "shop/pay/ZAVOPaymentManage.h"
#include "tools/devservice/ServiceMemory.h"

#include <algorithm>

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
        ZAVOPaymentManage::resetForTests();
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
        ZAVOPaymentManage::resetForTests();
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
    // A tap whose reply is awaited in real time, the manual clock held, so
    // the quiet asks a busy machine would otherwise bring due stay ahead.
    // The library's answer, posted to the loop, is taken first.
    void tapAndAnswer(ZAVOPayForTheCommodityOrderViewController& page)
    {
        tapView(*page.surePayButton());
        loop().runUntilIdle();
        EXPECT_TRUE(loop().runUntil([this] { return delivered(); }));
        loop().runUntilIdle();
    }
    // Every quiet question of the confirmations under way asked and
    // answered: the clock moves one retry delay at a time and each reply is
    // awaited with the clock held, so no question is out at the next tap.
    void askTheQuietQuestionsToTheEnd()
    {
        for (int i = 0; i <= ZAVOPaymentConfirmation::kConfirmRetries; ++i) {
            settle(ZAVOPaymentConfirmation::kConfirmRetryDelay);
            EXPECT_TRUE(loop().runUntil([this] { return delivered(); }));
            loop().runUntilIdle();
        }
    }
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
        auto opener = nav->viewControllers().at(nav->viewControllers().size() - 2);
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
        // Once the paid orders have come over it.
        settle(0.6);
        settleAll();
        const auto& stack = nav->viewControllers();
        EXPECT_EQ(std::count(stack.begin(), stack.end(), page), 0) << "the paid order's pay page has left";
        EXPECT_EQ(stack.at(stack.size() - 2), opener) << "back lands on the page it was opened from";
        EXPECT_FALSE(list->serveOrderView()->isHidden());
        EXPECT_EQ(list->otherSegementView()->currentSelectedIndex(), 1u);
        EXPECT_EQ(list->selectedButton(), list->rightButton());
        EXPECT_TRUE(list->otherTableDic().count("table_1"));
        EXPECT_FALSE(ZAVOPaymentManage::sharedInstance().paymentInFlight());
        nav->popToRootViewController(false);
        settle();
        AppSwitch::shared().resetForTests();
        AppSwitch::shared().setOpenURLHandler([](const std::string& url) { return AppDelegate::shared().handleOpenURL(url); });
    }
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AClaimedSuccessIsAskedAboutAgainAndNeverPaidTwiceInOneVisit)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("9000", "success=\"true\"");
    // The service has not recorded the payment yet.
    detailReplies(0);
    tapAndAnswer(*page);
    EXPECT_EQ(topScreen(), page);
    EXPECT_EQ(alertMessage(), "订单正在处理中!");
    closeAnyAlert();
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 1u);

    // Asked again later, quietly, a bounded number of times.
    // Each step moves the clock by one delay only and then waits for the
    // reply in real time, so a busy machine cannot bring the next ask early.
    for (int i = 1; i <= ZAVOPaymentConfirmation::kConfirmRetries; ++i) {
        settle(ZAVOPaymentConfirmation::kConfirmRetryDelay);
        EXPECT_TRUE(loop().runUntil([&] { return server.requestCount(kOrderDetailPath) == size_t(1 + i) && delivered(); }));
        loop().runUntilIdle();
        EXPECT_EQ(server.requestCount(kOrderDetailPath), size_t(1 + i));
        EXPECT_EQ(alertMessage(), "(no alert)");
    }
    settle(ZAVOPaymentConfirmation::kConfirmRetryDelay * 3);
    settleAll();
    EXPECT_EQ(server.requestCount(kOrderDetailPath), size_t(1 + ZAVOPaymentConfirmation::kConfirmRetries));

    // A tap now asks the service; the order does not go to the library again.
    tapAndAnswer(*page);
    EXPECT_EQ(payCalls(), 1u);
    EXPECT_EQ(server.requestCount(kOrderDetailPath), size_t(2 + ZAVOPaymentConfirmation::kConfirmRetries));
    EXPECT_EQ(alertMessage(), "订单正在处理中!");
    closeAnyAlert();

    // No answer at all: still no second payment.
    server.route("GET", kOrderDetailPath, entitytest::serviceError(-1));
    tapAndAnswer(*page);
    EXPECT_EQ(payCalls(), 1u);
    EXPECT_EQ(alertMessage(), "订单正在处理中!");
    closeAnyAlert();

    // Paid meanwhile: the paid orders open and the success is settled.
    detailReplies(1);
    tapPay(*page);
    EXPECT_EQ(payCalls(), 1u);
    EXPECT_TRUE(orderList());
    EXPECT_FALSE(ZAVOPaymentManage::sharedInstance().hasUnconfirmedSuccess("SO77"));
}

// The library claimed success, the service's notice is late: the page
// opened again, over the first one or after it went, never pays on its
// own. It asks the service and offers to pay again; only that button pays.
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, OpenedAgainAfterAClaimedSuccessItPaysOnlyWhenTheUserSaysSo)
{
    for (bool firstStays : { false, true }) {
        SCOPED_TRACE(firstStays ? "the first page under it" : "a second visit");
        context().truncate<ShopOrder>();
        ZAVOPaymentManage::resetForTests();
        storeOrder();
        detailReplies(0);
        size_t paid = payCalls();
        auto first = openPay();
        ASSERT_TRUE(first);
        script("9000", "success=\"true\"");
        tapAndAnswer(*first);
        EXPECT_EQ(payCalls(), paid + 1);
        EXPECT_EQ(alertMessage(), "订单正在处理中!");
        closeAnyAlert();
        askTheQuietQuestionsToTheEnd();
        if (!firstStays) {
            nav->popToRootViewController(false);
            settle();
            first.reset();
        }

        auto page = openPay();
        ASSERT_TRUE(page);
        ASSERT_NE(page, first);
        EXPECT_TRUE(page->isPayable());
        size_t asked = server.requestCount(kOrderDetailPath);
        tapAndAnswer(*page);
        EXPECT_EQ(payCalls(), paid + 1) << "the order does not go to the library again";
        EXPECT_EQ(server.requestCount(kOrderDetailPath), asked + 1) << "the service is asked";
        auto offer = styledAlert();
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->subtitleLabel()->text(), "订单正在处理中!");
        ASSERT_EQ(offer->buttons().size(), 2u);
        EXPECT_EQ(offer->buttons()[0]->currentTitle(), "重新支付");
        EXPECT_EQ(offer->buttons()[1]->currentTitle(), "确定");
        closeAlert();
        EXPECT_EQ(payCalls(), paid + 1) << "确定 pays nothing";
        EXPECT_TRUE(ZAVOPaymentManage::sharedInstance().hasUnconfirmedSuccess("SO77"));

        // The user chooses to pay again; the library is cancelled this time.
        tapAndAnswer(*page);
        offer = styledAlert();
        ASSERT_TRUE(offer);
        ASSERT_EQ(offer->buttons().size(), 2u);
        script("6001", "");
        tapAlertControl(*offer->buttons()[0]);
        settleAll();
        EXPECT_EQ(payCalls(), paid + 2);
        EXPECT_EQ(AlipaySDK::log().last("payOrder")->arguments["orderString"], kOrderString);
        EXPECT_EQ(alertMessage(), "您已取消支付!");
        closeAnyAlert();
        // The earlier success is still unconfirmed: a tap asks again (once
        // the quiet questions of the last tap are over).
        askTheQuietQuestionsToTheEnd();
        tapAndAnswer(*page);
        EXPECT_EQ(payCalls(), paid + 2);
        EXPECT_EQ(alertMessage(), "订单正在处理中!");
        closeAnyAlert();
        askTheQuietQuestionsToTheEnd();

        // No answer from the service: nothing to offer, nothing paid.
        server.route("GET", kOrderDetailPath, entitytest::serviceError(-1));
        tapAndAnswer(*page);
        EXPECT_EQ(payCalls(), paid + 2);
        ASSERT_TRUE(styledAlert());
        EXPECT_EQ(styledAlert()->buttons().size(), 1u);
        closeAnyAlert();
        askTheQuietQuestionsToTheEnd();
        nav->popToRootViewController(false);
        settle();
    }
}

// 重新支付 tapped while one of the quiet questions that follow a claimed
// success is out: her choice is not dropped but waits for its answer, and
// pays then, unless the answer found the order paid.
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, PayingAgainWhileTheServiceIsAskedWaitsForItsAnswer)
{
    struct Case {
        const char* name;
        int answered;
        size_t payments;
    };
    const Case cases[] = { { "still unpaid", 0, 1 }, { "paid meanwhile", 1, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().truncate<ShopOrder>();
        ZAVOPaymentManage::resetForTests();
        storeOrder();
        detailReplies(0);
        auto page = openPay();
        ASSERT_TRUE(page);
        script("9000", "success=\"true\"");
        tapAndAnswer(*page);
        closeAnyAlert();
        tapAndAnswer(*page);
        auto offer = styledAlert();
        ASSERT_TRUE(offer);
        ASSERT_EQ(offer->buttons().size(), 2u);
        const size_t paid = payCalls();

        // A quiet question goes out, and she chooses to pay again.
        detailReplies(c.answered);
        server.hold("GET", kOrderDetailPath);
        settle(ZAVOPaymentConfirmation::kConfirmRetryDelay);
        ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
        script("6001", "");
        tapAlertControl(*offer->buttons()[0]);
        settle(1);
        EXPECT_EQ(payCalls(), paid) << "not while the service is asked";

        server.releaseAll();
        settleAll();
        EXPECT_EQ(payCalls(), paid + c.payments);
        if (c.payments)
            EXPECT_EQ(alertMessage(), "您已取消支付!");
        else
            EXPECT_TRUE(orderList());
        closeAnyAlert();
        askTheQuietQuestionsToTheEnd();
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, ASecondTapWhileTheConfirmationIsOutPaysNothing)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("9000", "success=\"true\"");
    detailReplies(0);
    server.hold("GET", kOrderDetailPath);
    window->layoutForDisplay();
    window->tap(centreOf(*page->surePayButton()));
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    EXPECT_FALSE(page->isPayable());
    EXPECT_FALSE(page->surePayButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->surePayButton()->backgroundColor(), ui::Color::rgb(221, 221, 221));
    window->tap(centreOf(*page->surePayButton()));
    window->tap(centreOf(*page->surePayButton()));
    settle(0.5);
    EXPECT_EQ(payCalls(), 1u);
    EXPECT_EQ(server.heldCount(), 1u) << "no second question either";

    // The service answers "unpaid": the page says so and takes taps again,
    // which ask and never pay.
    server.releaseAll();
    settleAll();
    EXPECT_EQ(alertMessage(), "订单正在处理中!");
    closeAnyAlert();
    EXPECT_TRUE(page->isPayable());
    tapPay(*page);
    EXPECT_EQ(payCalls(), 1u);
    EXPECT_EQ(AlipaySDK::log().count("payOrder"), 1u);
    closeAnyAlert();
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AConfirmationWhoseCodeIsNoWholeNumberConfirmsNothing)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("9000", "success=\"true\"");
    Json paid = orderRow("SO77", 1, "2016-12-15 11:00:00", 12345);
    paid["alipayInfo"] = kOrderString;
    const std::string result = Json { { "shopOrder", paid }, { "commodity", Json::object() }, { "vendor", Json::object() } }.dump();
    for (const char* code : { R"("fail")", R"("E1032")", R"("-")", R"("")", "null", "[]", "{}", "false", "0.5", "-0.9",
             R"("0.7")", R"(" 0x1")" }) {
        SCOPED_TRACE(code);
        server.route("GET", kOrderDetailPath, devservice::Reply::json(R"({"result":)" + result + R"(,"code":)" + code + "}"));
        tapPay(*page);
        EXPECT_EQ(alertMessage(), "订单正在处理中!");
        EXPECT_EQ(topScreen(), page) << "the paid orders do not open";
        EXPECT_EQ(ShopOrder::findByOrderId("SO77")->status(), 0) << "nothing of the reply is taken";
        closeAnyAlert();
        // The quiet questions that follow are over before the next tap.
        askTheQuietQuestionsToTheEnd();
        EXPECT_EQ(alertMessage(), "(no alert)");
        EXPECT_EQ(topScreen(), page);
    }
    EXPECT_EQ(payCalls(), 1u);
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

// The payment library answers 40 ms after "确认支付": her second tap, begun
// within the platform's double-tap interval of the alert's coming and lifted
// 0.36 s after it came, is still the run that opened it and leaves
// "您已取消支付!" to be read; a tap of her own afterwards closes it.
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, TheCancelledPaymentAlertOutlastsTheDoubleTapThatOpenedIt)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("6001", "");
    window->layoutForDisplay();
    const ui::Point pay = centreOf(*page->surePayButton());
    window->tap(pay);
    // The answer is taken 40 ms on.
    clock->set(loop().now() + 0.04);
    loop().runUntilIdle();
    ASSERT_EQ(alertMessage(), "您已取消支付!");
    loop().advance(0.33);
    window->press(pay, 0.03);
    settle(0.5);
    EXPECT_EQ(alertMessage(), "您已取消支付!") << "closed by the second tap of the double tap on 确认支付";
    EXPECT_EQ(payCalls(), 1u);
    settle(1);
    window->tap(pay);
    settle(1);
    EXPECT_EQ(alertMessage(), "(no alert)") << "a tap of her own closes it";
    EXPECT_EQ(payCalls(), 1u);
}

// Her double tap on 确认支付 with its taps 0.40 to 0.50 s apart, the
// payment library answering 40 ms after the first: her second tap, begun
// within half a second of the alert's coming (though past the platform's
// double-tap interval), leaves "您已取消支付!" to be read and pays nothing;
// a tap of hers once it has been up half a second closes it.
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, TheCancelledPaymentAlertStaysThroughASlowDoubleTap)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("6001", "");
    size_t paid = 0;
    for (double apart : { 0.40, 0.45, 0.50 }) {
        SCOPED_TRACE(apart);
        window->layoutForDisplay();
        const ui::Point pay = centreOf(*page->surePayButton());
        window->tap(pay);
        clock->set(loop().now() + 0.04);
        loop().runUntilIdle();
        ASSERT_EQ(alertMessage(), "您已取消支付!");
        EXPECT_EQ(payCalls(), ++paid);
        loop().advance(apart - 0.04);
        window->press(pay, 0.03);
        settle(0.5);
        EXPECT_EQ(alertMessage(), "您已取消支付!") << "closed by the second tap of her double tap on 确认支付";
        EXPECT_EQ(payCalls(), paid);
        window->tap(pay);
        settle(1);
        EXPECT_EQ(alertMessage(), "(no alert)") << "a tap of her own closes it";
        EXPECT_EQ(payCalls(), paid);
    }
}

// A quick second tap lands while the result comes in: the result stays
// until read, and the tap pays nothing; a tap once it is in closes it, and
// the page pays again only after that.
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AQuickSecondTapNeitherClosesTheResultNorPays)
{
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    script("6001", "");
    window->layoutForDisplay();
    window->tap(centreOf(*page->surePayButton()));
    settle(0.1);
    ASSERT_EQ(alertMessage(), "您已取消支付!");
    window->tap(centreOf(*page->surePayButton()));
    settle(0.1);
    EXPECT_EQ(alertMessage(), "您已取消支付!") << "not closed unread";
    EXPECT_EQ(payCalls(), 1u);
    settle(1);
    window->tap(centreOf(*page->surePayButton()));
    settle(1);
    EXPECT_EQ(alertMessage(), "(no alert)") << "a tap outside closes it once it is in";
    EXPECT_EQ(payCalls(), 1u) << "the closing tap pays nothing";
    tapPay(*page);
    EXPECT_EQ(payCalls(), 2u);
    closeAnyAlert();
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, NothingToPayIsRefusedBeforeTheLibrary)
{
    struct Case {
        const char* name;
        std::string alipayInfo;
        int64_t amount;
        int status;
        const char* message; // nullptr: the button is inert
    };
    const Case cases[] = {
        { "no order text", "", 12345, 0, "订单支付失败!" },
        { "nothing to pay", kOrderString, 0, 0, "订单支付失败!" },
        { "paid", kOrderString, 12345, 1, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().truncate<ShopOrder>();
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
    EXPECT_EQ(empty->orderCountLabel()->text(), "");
    EXPECT_FALSE(empty->isPayable());
    tapPay(*empty);
    EXPECT_EQ(payCalls(), 0u);
    EXPECT_EQ(alertMessage(), "(no alert)");
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 0u);
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, ThePageShowsAndChargesOneExactFigure)
{
    auto orderText = [](const std::string& fee) {
        return "partner=\"2088\"&out_trade_no=\"SO77\"&subject=\"a&b\"&" + fee + "&sign=\"x\"";
    };
    struct Case {
        const char* name;
        std::string fee;     // the order text's item
        int64_t amount;      // the stored amount, fen
        const char* shown;   // "" with the order refused
    };
    const Case cases[] = {
        { "fen and yuan agree", "total_fee=\"123.45\"", 12345, "￥123.45" },
        { "whole yuan", "total_fee=\"12\"", 1200, "￥12.00" },
        { "one place", "total_fee=\"12.5\"", 1250, "￥12.50" },
        { "unquoted", "total_fee=68.00", 6800, "￥68.00" },
        { "an amount cut from a fraction", "total_fee=\"123.45\"", 123, "" },
        { "a fraction of a fen", "total_fee=\"12345.901\"", 1234590, "" },
        { "an amount read from true", "total_fee=\"100.00\"", 1, "" },
        { "no fee", "fee=\"1.00\"", 100, "" },
        { "two fees", "total_fee=\"1.00\"&total_fee=\"100.00\"", 100, "" },
        { "negative", "total_fee=\"-1.00\"", -100, "" },
        { "exponent", "total_fee=\"1e2\"", 10000, "" },
        { "spaces", "total_fee=\" 12.00\"", 1200, "" },
        { "zero", "total_fee=\"0.00\"", 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().truncate<ShopOrder>();
        storeOrder(0, orderText(c.fee), c.amount);
        script("6001", "");
        size_t before = payCalls();
        auto page = openPay();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->orderCountLabel()->text(), c.shown);
        EXPECT_EQ(page->orderNeedPayLabel()->text(), c.shown);
        tapPay(*page);
        bool refused = std::string(c.shown).empty();
        EXPECT_EQ(payCalls(), before + (refused ? 0 : 1));
        EXPECT_EQ(alertMessage(), refused ? "订单支付失败!" : "您已取消支付!");
        closeAnyAlert();
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AnOrderTheStoreDoesNotHoldIsFetchedBeforeItCanBePaid)
{
    // The service knows the order; its reply is held.
    server.hold("GET", kOrderDetailPath);
    registry().perform(ZAVOShopOrderAction::kPayAction, { { "orderId", std::string("SO77") } });
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOPayForTheCommodityOrderViewController>(topScreen());
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(server.lastRequest(kOrderDetailPath)->param("orderId"), "SO77");
    EXPECT_EQ(page->orderCountLabel()->text(), "");
    EXPECT_FALSE(page->isPayable());
    window->layoutForDisplay();
    window->tap(centreOf(*page->surePayButton()));
    settle(0.5);
    EXPECT_EQ(payCalls(), 0u);

    server.releaseAll();
    settleAll();
    ASSERT_TRUE(ShopOrder::findByOrderId("SO77"));
    EXPECT_EQ(page->orderNameLabel()->text(), ShopOrder::findByOrderId("SO77")->commodityTitle());
    EXPECT_FALSE(page->orderNameLabel()->text().empty());
    EXPECT_EQ(page->orderCountLabel()->text(), "￥123.45");
    EXPECT_TRUE(page->isPayable());
    script("6001", "");
    tapPay(*page);
    EXPECT_EQ(payCalls(), 1u);
    closeAnyAlert();
    nav->popToRootViewController(false);
    settle();

    // The service cannot say: the page says so and pays nothing.
    context().truncate<ShopOrder>();
    server.route("GET", kOrderDetailPath, entitytest::serviceError(-500));
    auto failed = openPay();
    ASSERT_TRUE(failed);
    EXPECT_EQ(alertMessage(), "服务器数据库错误");
    closeAnyAlert();
    EXPECT_FALSE(failed->isPayable());
    EXPECT_EQ(failed->orderCountLabel()->text(), "");
    tapPay(*failed);
    EXPECT_EQ(payCalls(), 1u);
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, APaymentLeftByAnEndedRunIsAskedOnceAtTheNextStart)
{
    auto& defaults = platform::UserDefaults::standard();
    struct Case {
        const char* name;
        int status;            // the service's word at the next start
        const char* landsOn;   // the screen the user lands on
    };
    const Case cases[] = {
        { "paid meanwhile", 1, "ZAVOMineOrderListViewController" },
        { "used meanwhile", 2, "ZAVOMineOrderListViewController" },
        { "still unpaid", 0, "ZAVOShopOrderDetailViewController" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().truncate<ShopOrder>();
        storeOrder();
        server.clearRequests();
        // The payment app is in front when the run ends: no result comes.
        auto owner = std::make_shared<int>(0);
        ASSERT_TRUE(ZAVOPaymentManage::sharedInstance().beginPayment("SO77", owner));
        EXPECT_EQ(defaults.optionalStringForKey(ZAVOPaymentManage::kPendingPaymentKey), "SO77");
        ZAVOPaymentManage::resetForTests();

        detailReplies(c.status);
        ZAVOPaymentManage::sharedInstance().resumePendingPayment();
        settleAll();
        settle(0.6);
        settleAll();
        ASSERT_TRUE(topScreen());
        EXPECT_EQ(topScreen()->className(), c.landsOn);
        // The service was asked (the order's own page may ask again).
        size_t asked = server.requestCount(kOrderDetailPath);
        EXPECT_GE(asked, 1u);
        EXPECT_FALSE(defaults.optionalStringForKey(ZAVOPaymentManage::kPendingPaymentKey));
        // Asked once: the next start asks nothing.
        ZAVOPaymentManage::sharedInstance().resumePendingPayment();
        settleAll();
        EXPECT_EQ(server.requestCount(kOrderDetailPath), asked);
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, APaymentIsForgottenOnceItsOutcomeIsKnown)
{
    auto& defaults = platform::UserDefaults::standard();
    storeOrder();
    auto page = openPay();
    ASSERT_TRUE(page);
    // The library says it failed.
    script("4000", "");
    tapPay(*page);
    closeAnyAlert();
    EXPECT_FALSE(defaults.optionalStringForKey(ZAVOPaymentManage::kPendingPaymentKey));
    // Claimed paid and still unpaid at the service: kept for the next start.
    script("9000", "success=\"true\"");
    detailReplies(0);
    tapAndAnswer(*page);
    closeAnyAlert();
    EXPECT_EQ(defaults.optionalStringForKey(ZAVOPaymentManage::kPendingPaymentKey), "SO77");
    // The service confirms it.
    detailReplies(1);
    tapPay(*page);
    EXPECT_TRUE(orderList());
    EXPECT_FALSE(defaults.optionalStringForKey(ZAVOPaymentManage::kPendingPaymentKey));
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
    ZAVOPaymentManage::sharedInstance().alipayCallBack({ { "resultStatus", "9000" }, { "result", "success=\"true\"" } });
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

    registry().perform(ZAVOFeatureActions::kGotoCommodityDetail, { { "commodityId", std::string("C2005") } });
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

    // Back from the paid orders: the commodity, never the filled form nor
    // the pay page.
    const auto stack = nav->viewControllers();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), pay), 0);
    EXPECT_EQ(std::count(stack.begin(), stack.end(), form), 0) << "the form of a paid order has left";
    tapView(*orders->titleView()->leftButton());
    settleAll();
    EXPECT_EQ(topScreen(), detail);
}

// The same road against the remembering stand-in, with two pieces: the
// order is made at twice the price, paid only once the payment service's
// notice reached the service, and the paid list the service answers holds
// it at the head; the unpaid list no longer does.
TEST_F(ZAVOPayForTheCommodityOrderViewControllerTest, AnOrderOfTwoMadeAndPaidByTouchIsListedPaid)
{
    server.removeRoute("GET", kOrderDetailPath);
    installRememberingService();
    AlipaySDK::script().resultStatus = "9000";
    AlipaySDK::script().result = "success=\"true\"";

    registry().perform(ZAVOFeatureActions::kGotoCommodityDetail, { { "commodityId", std::string("C2005") } });
    settleAll();
    auto detail = std::dynamic_pointer_cast<ZAVOCommodityDetailViewController>(topScreen());
    ASSERT_TRUE(detail);
    tapView(*detail->appointmentNowButton());
    settleAll();
    auto form = std::dynamic_pointer_cast<ZAVOMakeCommodityOrderViewController>(topScreen());
    ASSERT_TRUE(form);
    tapView(*form->addButton());
    EXPECT_EQ(form->countLabel()->text(), "2");
    tapView(*form->sureButton());
    settleAll();
    auto pay = std::dynamic_pointer_cast<ZAVOPayForTheCommodityOrderViewController>(topScreen());
    ASSERT_TRUE(pay);
    const std::string orderId = pay->orderId();
    EXPECT_NE(orderId, "SO1612150099") << "a number of the run's own, not the sample's";
    EXPECT_EQ(pay->orderNeedPayLabel()->text(), "￥136.00");
    EXPECT_EQ(server.requestCount("/rest/shopOrder/notify"), 0u);

    tapView(*pay->surePayButton());
    settleAll();
    settle(0.6);
    settleAll();
    auto notice = server.lastRequest("/rest/shopOrder/notify");
    ASSERT_TRUE(notice) << "the payment service told the service";
    EXPECT_EQ(notice->param("out_trade_no"), orderId);

    auto orders = orderList();
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->otherSegementView()->currentSelectedIndex(), 1u);
    auto list = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(orders->otherTableDic().at("table_1"));
    ASSERT_TRUE(list);
    auto rows = list->fetchedResultsController()->fetchedObjects();
    ASSERT_FALSE(rows.empty());
    auto first = std::static_pointer_cast<ShopOrder>(rows[0]);
    EXPECT_EQ(first->orderId(), orderId) << "the new order heads the paid list";
    EXPECT_EQ(first->paymentStatus(), 1);
    EXPECT_EQ(first->commodityCount(), 2);
    EXPECT_EQ(first->amount(), 13600);
    // The unpaid tab, as the user switches to it, no longer lists it.
    tapView(*orders->otherSegementView()->buttonArray()[0]);
    settleAll();
    auto unpaid = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(orders->otherTableDic().at("table_0"));
    ASSERT_TRUE(unpaid);
    EXPECT_EQ(orders->otherSegementView()->currentSelectedIndex(), 0u);
    for (const auto& row : unpaid->fetchedResultsController()->fetchedObjects())
        EXPECT_NE(std::static_pointer_cast<ShopOrder>(row)->orderId(), orderId) << "no longer listed unpaid";
}

} // namespace
