/*
 * Checks the Weibo authorisation from request to answer, the refusal of addresses that are not
 * outstanding, and the script built from the configuration. The fixture registers an app key and
 * plays the app: its handler notes each opened address and passes it to WeiboSDK::handleOpenURL
 * with the recording delegate. A test therefore scripts an answer, sends a request, runs the loop,
 * and then finds the response in the delegate and the address in `urls`.
 */
#include "platform/sdk/WeiboSDK.h"

#include "platform/foundation/Configuration.h"
#include "platform/sdk/StandInTestSupport.h"
#include "testsupport/ManualClockTest.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;
using namespace platform::sdk;

// Keeps whole responses, so tests can look at status, kind and user information afterwards.
// Incoming requests are ignored.
struct RecordingWeiboDelegate : WeiboSDK::Delegate {
    std::vector<WeiboSDK::Response> responses;
    void didReceiveWeiboRequest(const WeiboSDK::Request&) override { }
    void didReceiveWeiboResponse(const WeiboSDK::Response& response) override { responses.push_back(response); }
};

class WeiboSDKTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        resetStandInsForTests();
        // The address is noted before it is redeemed, which lets a test try the same one again
        // later.
        AppSwitch::shared().setOpenURLHandler([this](const std::string& url) {
            urls.push_back(url);
            return WeiboSDK::handleOpenURL(url, &delegate);
        });
        // Comes after the reset, which would otherwise wipe the key. It also leaves the
        // "registerApp" entry that the last test expects in the log.
        WeiboSDK::registerApp("100000001");
    }
    void TearDown() override
    {
        resetStandInsForTests();
        // Without this, one test's overrides would still apply when the next test rebuilds its
        // script from the configuration.
        platform::Configuration::shared().clearOverrides();
        ManualClockTest::TearDown();
    }
    RecordingWeiboDelegate delegate;
    std::vector<std::string> urls;
};

TEST_F(WeiboSDKTest, AnswersTheAuthorisationThroughTheCallBackAddressAfterTheCallReturned)
{
    struct Case {
        const char* name;
        WeiboSDK::Script::Authorize authorize;
        int status;
        bool hasUid;
        WeiboSDK::Response::Kind kind;
    };
    using A = WeiboSDK::Script::Authorize;
    // Three cases end with kStatusSuccess, so the status alone proves no login. "no uid" lacks the
    // user id, and "other response" is not an authorisation at all.
    const Case cases[] = {
        { "grant", A::Grant, WeiboSDK::kStatusSuccess, true, WeiboSDK::Response::Kind::Authorize },
        { "no uid", A::NoUid, WeiboSDK::kStatusSuccess, false, WeiboSDK::Response::Kind::Authorize },
        { "cancel", A::Cancel, WeiboSDK::kStatusUserCancel, false, WeiboSDK::Response::Kind::Authorize },
        { "refusal", A::Refuse, WeiboSDK::kStatusAuthDeny, false, WeiboSDK::Response::Kind::Authorize },
        { "other response", A::OtherResponse, WeiboSDK::kStatusSuccess, false, WeiboSDK::Response::Kind::SendMessage },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate.responses.clear();
        WeiboSDK::script().authorize = c.authorize;
        // The grant is the same in each case, so a missing uid can only come from the `authorize`
        // choice.
        WeiboSDK::script().grant = { { "uid", "5012345678" }, { "access_token", "2.00abc" } };
        ASSERT_TRUE(WeiboSDK::sendRequest({ "https://api.example/oauth2/default.html", "all", { { "k", 1 } } }));
        EXPECT_TRUE(delegate.responses.empty()); // not before the call returned
        loop().runUntilIdle();
        ASSERT_EQ(delegate.responses.size(), 1u);
        auto& r = delegate.responses.front();
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.statusCode, c.status);
        EXPECT_EQ(!r.userID().empty(), c.hasUid);
        // What the caller put into the request comes back in every case, cancel and refusal
        // included.
        EXPECT_EQ(r.requestUserInfo, Json({ { "k", 1 } }));
        ASSERT_FALSE(urls.empty());
        // The addresses pile up over the cases, so the last one belongs to this case.
        EXPECT_THAT(urls.back(), testing::StartsWith("wb100000001://response?nonce="));
    }
    auto* call = WeiboSDK::log().last("sendRequest");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments["redirectURI"], "https://api.example/oauth2/default.html");
    EXPECT_EQ(call->arguments["scope"], "all");
}

TEST_F(WeiboSDKTest, TakesBackOnlyAddressesItIssuedAndEachOnce)
{
    WeiboSDK::script().authorize = WeiboSDK::Script::Authorize::Grant;
    WeiboSDK::script().grant = { { "uid", "1" }, { "access_token", "t" } };
    WeiboSDK::sendRequest({ "r", "all", nullptr });
    loop().runUntilIdle();
    ASSERT_EQ(delegate.responses.size(), 1u);
    std::string issued = urls.back();
    // The fixture's handler already redeemed this address while the loop ran, so this is its
    // second use.
    EXPECT_FALSE(WeiboSDK::handleOpenURL(issued, &delegate)); // a replay
    // This and the next two have a well-formed nonce that was never issued, no nonce at all, and
    // another library's scheme.
    EXPECT_FALSE(WeiboSDK::handleOpenURL("wb100000001://response?nonce=00112233445566778899aabbccddeeff", &delegate));
    EXPECT_FALSE(WeiboSDK::handleOpenURL("wb100000001://response", &delegate));
    EXPECT_FALSE(WeiboSDK::handleOpenURL("tencent1://response?nonce=x", &delegate));
    EXPECT_EQ(delegate.responses.size(), 1u);
}

TEST_F(WeiboSDKTest, SendsNothingBeforeTheAppIsRegistered)
{
    // Undoes the registration from SetUp() and empties the log, so the single entry counted below
    // is the refused request itself.
    WeiboSDK::resetForTests();
    EXPECT_FALSE(WeiboSDK::sendRequest({ "r", "all", nullptr }));
    loop().runUntilIdle();
    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(WeiboSDK::log().count("sendRequest"), 1u);
}

TEST_F(WeiboSDKTest, InTheAppAUserCancelsUnlessConfiguredToGrant)
{
    EXPECT_EQ(WeiboSDK::script().authorize, WeiboSDK::Script::Authorize::Cancel);
    platform::Configuration::shared().setOverride("sdk_weibo_login", "grant");
    platform::Configuration::shared().setOverride("sdk_weibo_uid", "777");
    // The configuration is read only while a script is being built, so the overrides show only
    // after this reset.
    WeiboSDK::resetForTests();
    EXPECT_EQ(WeiboSDK::script().authorize, WeiboSDK::Script::Authorize::Grant);
    EXPECT_EQ(WeiboSDK::script().grant["uid"], "777");
    // The token is newly issued each time, so the test can only ask that it is not empty.
    EXPECT_FALSE(WeiboSDK::script().grant["access_token"].get<std::string>().empty());
}

TEST_F(WeiboSDKTest, RecordsRegistrationAndSignOut)
{
    WeiboSDK::enableDebugMode(true);
    // With no delegate nothing is posted, so the test need not run the loop.
    WeiboSDK::logOutWithToken("2.00abc", nullptr, "");
    EXPECT_EQ(WeiboSDK::log().names(),
        (std::vector<std::string> { "registerApp", "enableDebugMode", "logOutWithToken" }));
    EXPECT_EQ(WeiboSDK::log().last("logOutWithToken")->arguments["token"], "2.00abc");
    EXPECT_EQ(WeiboSDK::registeredAppKey(), "100000001");
}

} // namespace
