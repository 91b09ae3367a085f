/*
 * Runs ZAVOPaymentManage against a routed test server and a real view tree. The tests feed in
 * result dictionaries, then read the manager's marks, the alert under the root view and the
 * requests the server received. They cover the reading of results, the rule of one payment in
 * flight, and the two actions reached through the registry. Answers arrive only while the loop
 * runs, so checks made straight after a call see the question still out, and later ones wait for
 * it.
 */
#include "shop/pay/ZAVOPaymentManage.h"

#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "platform/ui/core/ViewController.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// The confirmation's question arrives at this path, so its request count tells whether the service
// was asked at all.
constexpr const char* kOrderDetailPath = "/rest/shopOrder/detail.json";

// A claimed success goes to the confirmation, which asks the service stand-in
// for the order; it answers paid.
class ZAVOPaymentManageTest : public ZAVOWidgetTestFixture {
protected:
    // The root controller is needed before any alert shows, since alert() searches its view.
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        root = ui::ViewController::make();
        window->setRootViewController(root);
        Json order { { "orderId", "SO77" }, { "status", 1 }, { "amount", 100 } };
        server.route("GET", kOrderDetailPath,
            entitytest::ok({ { "shopOrder", order }, { "commodity", Json::object() }, { "vendor", Json::object() } }));
    }
    void TearDown() override
    {
        // Drops the marks, the payment and the attempt counter, so that no test starts with
        // another's state.
        ZAVOPaymentManage::resetForTests();
        ZAVOWidgetTestFixture::TearDown();
    }
    // The service was asked about `orderId` and has answered.
    void expectConfirmationAsked(const std::string& orderId)
    {
        // The mark goes off at the start of either answer callback, so this wait ends on a failed
        // answer as well as on a good one.
        EXPECT_TRUE(wait([&] { return !manage.isConfirming(orderId); }));
        auto asked = server.lastRequest(kOrderDetailPath);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->param("orderId"), orderId);
    }
    // Finds the first alert directly under the root view, or null when none is showing.
    std::shared_ptr<ui::StyledAlertView> alert()
    {
        for (auto& v : root->view()->subviews())
            if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(v))
                return a;
        return nullptr;
    }
    // A fresh instance: every test ends with resetForTests.
    ZAVOPaymentManage& manage = ZAVOPaymentManage::sharedInstance();
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ZAVOPaymentManageTest, AlipayResultsGoToTheConfirmationOrShowTheirMessage)
{
    // message is null where a confirmation is expected; it is read only in the alert cases.
    struct Case {
        Json result;
        bool confirms;
        const char* message;
    };
    // The rows vary one thing at a time: the status as text or number, the flag with and without
    // its quotes, and two success items, where the first one, "false", decides. A status that is
    // no number, and a null result, both read as 0 and give the empty message.
    const Case cases[] = {
        { { { "resultStatus", "9000" }, { "result", "partner=1&success=\"true\"&sign=x" } }, true, nullptr },
        { { { "resultStatus", 9000 }, { "result", "success=\"true\"" } }, true, nullptr },
        { { { "resultStatus", "9000" }, { "result", "success=true" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "success=\"false\"" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "success=\"false\"&success=\"true\"" } }, false, "" },
        { { { "resultStatus", "9000" }, { "result", "\"true\"" } }, true, nullptr }, // no item: the whole text
        { { { "resultStatus", "6001" }, { "result", "" } }, false, "您已取消支付!" },
        { { { "resultStatus", 8000 } }, false, "订单正在处理中!" },
        { { { "resultStatus", "4000" } }, false, "订单支付失败!" },
        { { { "resultStatus", "6002" } }, false, "网络连接出错!" },
        { { { "resultStatus", "abc" } }, false, "" },
        { Json(), false, "" },
    };
    // The manager keeps only a weak pointer, so this must live through the loop; without it each
    // payment would count as gone and its result be dropped.
    auto owner = std::make_shared<int>(0);
    for (auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        // A confirmed case ends by opening the paid orders, and that record would fail the check
        // of the next case.
        ZAVOScreenRegistry::shared().clearRecord();
        server.clearRequests();
        auto attempt = manage.beginPayment("SO77", owner);
        ASSERT_TRUE(attempt);
        manage.alipayCallBack(c.result);
        EXPECT_FALSE(manage.paymentInFlight()) << "the result ends the payment";
        EXPECT_EQ(ZAVOScreenRegistry::shared().lastRequest("goToServeOrderPayedList"), nullptr)
            << "a claimed success is never taken as paid";
        // Checked before the loop runs again: the question is out and unanswered, so both marks
        // still stand for a claimed success.
        EXPECT_EQ(manage.isConfirming("SO77"), c.confirms);
        EXPECT_EQ(manage.hasUnconfirmedSuccess("SO77"), c.confirms);
        // Looked up before the wait below, so it shows what the result alone brought up.
        auto shown = alert();
        if (c.confirms) {
            EXPECT_EQ(shown, nullptr);
            expectConfirmationAsked("SO77");
            EXPECT_FALSE(manage.hasUnconfirmedSuccess("SO77")) << "settled by the service's word";
            continue;
        }
        // An alert case must not have asked the service.
        EXPECT_EQ(server.requestCount(kOrderDetailPath), 0u);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->subtitleLabel()->text(), c.message);
        EXPECT_EQ(shown->titleLabel()->text(), "");
        ASSERT_EQ(shown->buttons().size(), 1u);
        EXPECT_EQ(shown->buttons()[0]->currentTitle(), "确定");
        EXPECT_EQ(shown->showAnimationType(), ui::StyledAlertView::ShowAnimation::SlideInFromTop);
        // alert() returns the first one it finds, so this one has to be gone before the next case
        // looks.
        shown->hideView();
        settle(1);
    }
}

TEST_F(ZAVOPaymentManageTest, OnePaymentIsInFlightAndAResultWithoutOneIsDropped)
{
    // A result that would count as a claimed success, so when it is dropped the missing payment is
    // the reason, not its content.
    const Json paid { { "resultStatus", "9000" }, { "result", "success=\"true\"" } };
    // Nothing in flight: nothing opens, nothing shows.
    manage.alipayCallBack(paid);
    manage.alipayCallBack({ { "resultStatus", "6001" } });
    EXPECT_FALSE(manage.isConfirming("SO77"));
    EXPECT_EQ(alert(), nullptr);

    auto owner = std::make_shared<int>(0);
    auto first = manage.beginPayment("SO1", owner);
    ASSERT_TRUE(first);
    EXPECT_FALSE(manage.beginPayment("SO2", owner)) << "a second payment waits for the first";
    // A number that was never given out matches no payment, so SO1 stays in flight.
    manage.endPayment(*first + 1);
    EXPECT_TRUE(manage.paymentInFlight()) << "only its own attempt ends it";
    manage.endPayment(*first);
    auto second = manage.beginPayment("SO2", owner);
    ASSERT_TRUE(second);
    // Rising numbers are what keep a late endPayment for SO1 from ending SO2.
    EXPECT_GT(*second, *first);
    // The page that started it goes: the payment goes with it.
    owner.reset();
    EXPECT_FALSE(manage.paymentInFlight());
    // SO2's entry is still stored, but its owner has expired, so the result finds no payment and
    // is ignored.
    manage.alipayCallBack(paid);
    EXPECT_FALSE(manage.isConfirming("SO2"));
    // Gives a wrongly sent question the chance to reach the server before the count is read.
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 0u);
}

TEST_F(ZAVOPaymentManageTest, StartUpAndTheCallBackAddressReachItByName)
{
    auto& registry = ZAVOScreenRegistry::shared();
    ZAVOPaymentManage::registerActions(registry);
    // The service has not recorded the payment yet.
    server.route("GET", kOrderDetailPath, entitytest::serviceError(-1));
    auto owner = std::make_shared<int>(0);
    ASSERT_TRUE(ZAVOPaymentManage::sharedInstance().beginPayment("SO9", owner));
    // The key "result" is the one the registered handler reads; the call then takes the same road
    // as a direct alipayCallBack.
    ASSERT_TRUE(registry.perform(ZAVOPaymentManage::kAlipayCallBackAction,
        ZAVOScreenArguments().setAny("result", Json { { "resultStatus", "9000" }, { "result", "success=\"true\"" } })));
    EXPECT_TRUE(ZAVOPaymentManage::sharedInstance().isConfirming("SO9"));
    // The error answer takes the confirming mark off but leaves SO9 stored as pending, which the
    // second half relies on.
    expectConfirmationAsked("SO9");

    // The order stays pending until the service's word: the next start
    // hands it on once.
    ZAVOPaymentManage::resetForTests();
    // `manage` refers to the dropped instance from here on, so the rest goes through the registry.
    // The count restarts at zero to single out the resumed question.
    server.clearRequests();
    ASSERT_TRUE(registry.perform(ZAVOPaymentManage::kResumePendingPaymentAction));
    // Waits for the answer's delivery too, not just the request, so no callback is left over for
    // the steps below.
    EXPECT_TRUE(wait([&] { return server.requestCount(kOrderDetailPath) == 1 && platform::net::HttpOperation::undeliveredCount() == 0; }));
    EXPECT_EQ(server.lastRequest(kOrderDetailPath)->param("orderId"), "SO9");
    // The first resume removed the stored id, so this one finds nothing to ask about and the count
    // stays at 1.
    ASSERT_TRUE(registry.perform(ZAVOPaymentManage::kResumePendingPaymentAction));
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 1u);
}

} // namespace
