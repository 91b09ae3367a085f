#include "platform/sdk/AlipaySDK.h"

#include "platform/sdk/StandInTestSupport.h"
#include "testsupport/ManualClockTest.h"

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
    EXPECT_TRUE(fromCallback.empty());
    loop().runUntilIdle();
    ASSERT_EQ(fromCallback.size(), 1u);
    EXPECT_EQ(fromCallback.front()["resultStatus"], "6001");
    EXPECT_TRUE(fromURL.empty());
    auto* call = AlipaySDK::log().last("payOrder");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments, (Json { { "orderString", "partner=1&sign=x" }, { "fromScheme", "zavo" } }));
}

TEST_F(AlipaySDKTest, TheAlipayAppAnswersWithASafepayAddressOnlyOnce)
{
    AlipaySDK::script().installed = true;
    AlipaySDK::script().resultStatus = "9000";
    AlipaySDK::script().result = "a=1&success=\"true\"&sign=\"x y\"";
    AlipaySDK::defaultService().payOrder("order", "zavo", callback());
    loop().runUntilIdle();
    ASSERT_EQ(fromURL.size(), 1u);
    EXPECT_TRUE(fromCallback.empty());
    EXPECT_EQ(fromURL.front()["resultStatus"], "9000");
    EXPECT_EQ(fromURL.front()["result"], "a=1&success=\"true\"&sign=\"x y\"");
    const std::string& url = AppSwitch::shared().deliveries().front().url;
    EXPECT_THAT(url, testing::StartsWith("zavo://safepay/?nonce="));
    // Replayed, or made by someone else: refused.
    bool called = false;
    auto mark = [&](const Json&) { called = true; };
    EXPECT_FALSE(AlipaySDK::defaultService().processOrderWithPaymentResult(url, mark));
    EXPECT_FALSE(AlipaySDK::defaultService().processOrderWithPaymentResult(
        "zavo://safepay/?resultStatus=9000&result=success%3D%22true%22", mark));
    EXPECT_FALSE(called);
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
    auto* call = WXApi::log().last("sendReq");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments["scene"], 1);
    EXPECT_EQ(call->arguments["webpageUrl"], "http://a/b");
    WXApi::script().supportsApi = false;
    EXPECT_FALSE(WXApi::isWXAppSupportApi());
    EXPECT_FALSE(WXApi::sendReq(req));
    WXApi::script() = {};
    WXApi::script().installed = false;
    EXPECT_FALSE(WXApi::isWXAppInstalled());
    EXPECT_FALSE(WXApi::isWXAppSupportApi());
}

} // namespace
