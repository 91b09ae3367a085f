#include "platform/sdk/AlipaySDK.h"

#include "platform/foundation/Configuration.h"
#include "platform/sdk/StandInTestSupport.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/PaymentNotice.h"
#include "tools/devservice/PaymentProvider.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using namespace platform::sdk;

class AlipaySDKTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        resetStandInsForTests();
        // The handler's answer is that of processOrderWithPaymentResult(), and the result callback
        // runs before that call returns. An address the library refuses therefore adds nothing to
        // fromURL.
        AppSwitch::shared().setOpenURLHandler([this](const std::string& url) {
            return AlipaySDK::defaultService().processOrderWithPaymentResult(url,
                [this](const Json& result) { fromURL.push_back(result); });
        });
    }
    void TearDown() override
    {
        resetStandInsForTests();
        ManualClockTest::TearDown();
    }
    std::vector<Json> fromURL;
    std::vector<Json> fromCallback;
    AlipaySDK::CompletionBlock callback()
    {
        return [this](const Json& result) { fromCallback.push_back(result); };
    }
};

TEST_F(AlipaySDKTest, TheDefaultIsAUserWhoCancelsAnsweredToThePaymentsCallback)
{
    AlipaySDK::defaultService().payOrder("partner=1&sign=x", "zavo", callback());
    // The answer is posted to the main loop, so nothing may have arrived while payOrder() is only
    // just back.
    EXPECT_TRUE(fromCallback.empty());
    loop().runUntilIdle();
    ASSERT_EQ(fromCallback.size(), 1u);
    EXPECT_EQ(fromCallback.front()["resultStatus"], "6001");
    // A scheme was given, but the script's `installed` is false by default; both are needed for
    // the way through the app switch.
    EXPECT_TRUE(fromURL.empty());
    auto* call = AlipaySDK::log().last("payOrder");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments, (Json { { "orderString", "partner=1&sign=x" }, { "fromScheme", "zavo" } }));
}

TEST_F(AlipaySDKTest, TheAlipayAppAnswersWithASafepayAddressOnlyOnce)
{
    // payOrder() copies the script when it is called, so a change made later would not reach a
    // payment already under way.
    AlipaySDK::script().installed = true;
    AlipaySDK::script().resultStatus = "9000";
    AlipaySDK::script().result = "a=1&success=\"true\"&sign=\"x y\"";
    // This text has neither an order number nor a notice address, so the status 9000 goes straight
    // to the answer without a request to the payment service.
    AlipaySDK::defaultService().payOrder("order", "zavo", callback());
    loop().runUntilIdle();
    ASSERT_EQ(fromURL.size(), 1u);
    EXPECT_TRUE(fromCallback.empty());
    EXPECT_EQ(fromURL.front()["resultStatus"], "9000");
    // The result holds "&", "=", quotes and a space, all of which must survive being written into
    // the address query and read back.
    EXPECT_EQ(fromURL.front()["result"], "a=1&success=\"true\"&sign=\"x y\"");
    const std::string& url = AppSwitch::shared().deliveries().front().url;
    EXPECT_THAT(url, testing::StartsWith("zavo://safepay/?nonce="));
    // Replayed, or made by someone else: refused.
    bool called = false;
    auto mark = [&](const Json&) { called = true; };
    // The first delivery already redeemed the mark in this address, so the same text is refused
    // the second time.
    EXPECT_FALSE(AlipaySDK::defaultService().processOrderWithPaymentResult(url, mark));
    // Here the query has no mark at all, and the host and a status of 9000 do not make up for it.
    EXPECT_FALSE(AlipaySDK::defaultService().processOrderWithPaymentResult(
        "zavo://safepay/?resultStatus=9000&result=success%3D%22true%22", mark));
    EXPECT_FALSE(called);
}

// A paid order is paid at the payment service, which tells the service
// address the order names before the app hears of the payment, with a key
// the library never holds; nothing else is told to anyone.
TEST_F(AlipaySDKTest, APaidOrderIsToldToItsServiceBeforeTheAppHearsOfIt)
{
    using devservice::PaymentNotice;
    devservice::DevServer service;
    const std::string key = devservice::PaymentProvider::install(service);
    service.route("POST", "/rest/shopOrder/notify", devservice::Reply { 200, "text/plain", "success" });
    const std::string notice = service.url("rest/shopOrder/notify");
    // The payment address is looked up at each payOrder(), so it can be set here, once the
    // server's own address is known.
    platform::Configuration::shared().setOverride(AlipaySDK::kPayUrlKey, service.url("alipay/pay"));
    struct Case {
        const char* what;
        std::string status;
        bool installed;
        std::string orderString;
        bool paid; // asked of the payment service
        bool told;
    };
    // The cases without a payment each miss one condition of noticeThen(): SO3 the status, SO4 and
    // SO5 a web address to notify, SO6 an item named exactly out_trade_no. SO7 meets them all, so
    // the payment service is asked, but its notice address is not this server's route.
    const Case cases[] = {
        // Order texts the merchant's service signed (with the key it shares
        // with the payment service): only such are paid.
        { "paid in the web payment", "9000", false,
            PaymentNotice::signOrderText("partner=\"1\"&out_trade_no=\"SO1\"&total_fee=\"200.00\"&notify_url=\"" + notice + "\"", key), true, true },
        { "paid in the Alipay app", "9000", true,
            PaymentNotice::signOrderText("out_trade_no=\"SO2\"&total_fee=\"1.00\"&notify_url=\"" + notice + "\"", key), true, true },
        { "cancelled", "6001", false, "out_trade_no=\"SO3\"&notify_url=\"" + notice + "\"", false, false },
        { "no notice address", "9000", false, "out_trade_no=\"SO4\"", false, false },
        { "a notice address that is no web address", "9000", false, "out_trade_no=\"SO5\"&notify_url=\"file:///etc/passwd\"", false, false },
        { "a field that only ends like one", "9000", false, "xout_trade_no=\"SO6\"&notify_url=\"" + notice + "\"", false, false },
        { "a notice address of another service", "9000", false,
            "out_trade_no=\"SO7\"&total_fee=\"1.00\"&notify_url=\"http://127.0.0.1:9/rest/shopOrder/notify\"", true, false },
    };
    for (const Case& c : cases) {
        // Server and fixture are shared by all rows; what an earlier row left behind would spoil
        // the counts and the wait below.
        service.clearRequests();
        fromURL.clear();
        fromCallback.clear();
        AlipaySDK::script().installed = c.installed;
        AlipaySDK::script().resultStatus = c.status;
        AlipaySDK::defaultService().payOrder(c.orderString, "zavo", callback());
        // Waits for one answer in either list, since `installed` decides which one fills. The loop
        // has to keep turning because a paid order answers only after the HTTP request is done.
        ASSERT_TRUE(loop().runUntil([&] { return fromURL.size() + fromCallback.size() == 1; }, 10)) << c.what;
        auto pay = service.lastRequest(devservice::PaymentProvider::kPayPath);
        EXPECT_EQ(pay.has_value(), c.paid) << c.what;
        if (pay) {
            EXPECT_EQ(pay->param("orderString"), c.orderString) << c.what;
            EXPECT_GT(pay->answerOrder, 0u) << c.what << ": answered before the app heard of the payment";
        }
        auto told = service.lastRequest("/rest/shopOrder/notify");
        EXPECT_EQ(told.has_value(), c.told) << c.what;
        if (told && c.told) {
            EXPECT_EQ(told->param("trade_status"), "TRADE_SUCCESS") << c.what;
            // Only SO1 and SO2 are told, and they differ in `installed`, which is enough to pick
            // the expected number.
            EXPECT_EQ(told->param("out_trade_no"), c.installed ? "SO2" : "SO1") << c.what;
            PaymentNotice::Fields fields(told->form.begin(), told->form.end());
            EXPECT_TRUE(PaymentNotice::verify(fields, key)) << c.what << ": signed with the payment service's key";
            EXPECT_FALSE(PaymentNotice::verify(fields, "another-key")) << c.what;
        }
        // Counts everything the server received: 2 for SO1 and SO2, 1 for SO7 and 0 for the
        // others, so a stray request fails the row.
        EXPECT_EQ(service.requestCount(), (c.paid ? 1u : 0u) + (c.told ? 1u : 0u)) << c.what;
    }
    // The configuration is a shared object, so the override is taken back for the tests that
    // follow.
    platform::Configuration::shared().setOverride(AlipaySDK::kPayUrlKey, std::nullopt);
}

TEST_F(AlipaySDKTest, WeChatStandInRecordsItsMessagesAndAnswersTheQuestionsAskedOfIt)
{
    EXPECT_TRUE(WXApi::registerApp("wx01"));
    EXPECT_TRUE(WXApi::isWXAppInstalled());
    EXPECT_TRUE(WXApi::isWXAppSupportApi());
    WXApi::SendMessageToWXReq req;
    req.message = { "标题", "描述", "sharelogo", { "http://a/b" } };
    req.scene = WXApi::kSceneTimeline;
    EXPECT_TRUE(WXApi::sendReq(req));
    // last() gives a pointer, so its presence is asserted before the arguments are read.
    auto* call = WXApi::log().last("sendReq");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments["scene"], 1);
    EXPECT_EQ(call->arguments["webpageUrl"], "http://a/b");
    // One script field governs both calls: the question is answered with false and sending is
    // refused.
    WXApi::script().supportsApi = false;
    EXPECT_FALSE(WXApi::isWXAppSupportApi());
    EXPECT_FALSE(WXApi::sendReq(req));
    // Putting the defaults back first leaves `installed` as the only changed field, so the last
    // check shows that an app that is not installed supports nothing.
    WXApi::script() = {};
    WXApi::script().installed = false;
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::isWXAppSupportApi());
}

} // namespace
