#include "platform/sdk/TencentOAuth.h"

#include "platform/sdk/StandInTestSupport.h"
#include "testsupport/ManualClockTest.h"

#include <gmock/gmock.h>

namespace {

using namespace platform::sdk;

// Turns each callback into a short text, so that one vector comparison checks the calls, their
// order and that no others came.
struct RecordingOAuthDelegate : TencentOAuth::Delegate {
    std::vector<std::string> events;
    bool performIncremental = true;
    void tencentDidLogin() override { events.push_back("login"); }
    void tencentDidNotLogin(bool cancelled) override { events.push_back(cancelled ? "not login, cancelled" : "not login"); }
    void tencentDidNotNetWork() override { events.push_back("no network"); }
    // Agreeing means calling incrAuthWithPermissions() from inside this callback and then
    // returning true. With performIncremental false it makes no call and returns false.
    bool tencentNeedPerformIncrAuth(TencentOAuth& oauth, const std::vector<std::string>& permissions) override
    {
        events.push_back("need incremental");
        if (performIncremental)
            oauth.incrAuthWithPermissions(permissions);
        return performIncremental;
    }
    // Reads the token during the callback, so "updated T2" also shows that the new token was in
    // place before the delegate was told.
    void tencentDidUpdate(TencentOAuth& oauth) override { events.push_back("updated " + oauth.accessToken()); }
    void tencentFailedUpdate(int reason) override { events.push_back("update failed " + std::to_string(reason)); }
};

class TencentOAuthTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        resetStandInsForTests();
        // Set after the reset, so that the reset cannot undo it.
        AppSwitch::shared().setOpenURLHandler([](const std::string& url) { return TencentOAuth::HandleOpenURL(url); });
    }
    void TearDown() override
    {
        resetStandInsForTests();
        ManualClockTest::TearDown();
    }
    RecordingOAuthDelegate delegate;
};

TEST_F(TencentOAuthTest, LoginAnswersFromTheScriptAfterTheCallReturned)
{
    struct Case {
        const char* name;
        TencentOAuth::Script::Login login;
        std::vector<std::string> events;
        std::string token;
        bool switchedApps;
    };
    using L = TencentOAuth::Script::Login;
    // An empty token is still reported as "login"; only accessToken() tells it from a grant. No
    // network is the one case that expects no app switch.
    const Case cases[] = {
        { "grant", L::Grant, { "login" }, "T0KEN", true },
        { "empty token", L::EmptyToken, { "login" }, "", true },
        { "cancel", L::Cancel, { "not login, cancelled" }, "", true },
        { "no network", L::NoNetwork, { "no network" }, "", false },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with no deliveries, so the count below is 0 or 1 for this case and not
        // a running total. The handler is then set again.
        AppSwitch::shared().resetForTests();
        AppSwitch::shared().setOpenURLHandler([](const std::string& url) { return TencentOAuth::HandleOpenURL(url); });
        TencentOAuth oauth("100000002", &delegate);
        delegate.events.clear();
        TencentOAuth::script() = {};
        TencentOAuth::script().login = c.login;
        TencentOAuth::script().token = "T0KEN";
        TencentOAuth::script().openId = "OPENID";
        oauth.authorize({ "get_simple_userinfo", "add_share" }, false);
        // The answer must not arrive while authorize() is still running; it may come only from the
        // loop.
        EXPECT_TRUE(delegate.events.empty());
        loop().runUntilIdle();
        EXPECT_EQ(delegate.events, c.events);
        EXPECT_EQ(oauth.accessToken(), c.token);
        EXPECT_EQ(AppSwitch::shared().deliveries().size(), c.switchedApps ? 1u : 0u);
        if (c.switchedApps) {
            EXPECT_THAT(AppSwitch::shared().deliveries().front().url, testing::StartsWith("tencent100000002://"));
        }
    }
}

TEST_F(TencentOAuthTest, IncrementalAuthorisationAndTheLibrarysOwnLogout)
{
    TencentOAuth oauth("100000002", &delegate);
    auto& script = TencentOAuth::script();
    script.login = TencentOAuth::Script::Login::Grant;
    script.token = "T1";
    script.openId = "O1";
    script.incrementalToken = "T2";
    oauth.authorize({ "get_simple_userinfo" }, false);
    loop().runUntilIdle();
    // The delegate is asked first, its own call starts the authorisation, and the update follows
    // from the loop.
    EXPECT_TRUE(oauth.requestIncrementalAuthorisation({ "upload_pic" }));
    loop().runUntilIdle();
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "login", "need incremental", "updated T2" }));

    // The second round replaces the new token with failure reason 3. The delegate is asked again,
    // but then hears "update failed 3".
    TencentOAuth::script().incrementalToken.reset();
    TencentOAuth::script().incrementalFailReason = 3;
    delegate.events.clear();
    oauth.requestIncrementalAuthorisation({ "get_vip_info" });
    loop().runUntilIdle();
    EXPECT_EQ(delegate.events, (std::vector<std::string> { "need incremental", "update failed 3" }));

    // Token and open id are expected to be empty at once, without another run of the loop.
    oauth.logout(nullptr);
    EXPECT_EQ(oauth.accessToken(), "");
    EXPECT_EQ(oauth.openId(), "");
    // Both rounds recorded this call. Finding "get_vip_info" and not "upload_pic" shows that
    // last() gives the newer one.
    EXPECT_EQ(TencentOAuth::log().last("incrAuthWithPermissions")->arguments["permissions"],
        platform::Json::array({ "get_vip_info" }));
}

TEST_F(TencentOAuthTest, ForeignOrReplayedAddressesAndGoneObjectsAreRefused)
{
    std::string issued;
    // Replaces the fixture's handler: the address is kept but not redeemed, so it is still
    // outstanding when it is tried after the block.
    AppSwitch::shared().setOpenURLHandler([&](const std::string& url) {
        issued = url;
        return false; // the app did not pass it on
    });
    {
        // Lives only inside this block, so it is destroyed while its answer is still waiting.
        TencentOAuth oauth("100000002", &delegate);
        TencentOAuth::script().login = TencentOAuth::Script::Login::Grant;
        oauth.authorize({}, false);
        loop().runUntilIdle();
        ASSERT_FALSE(issued.empty());
        // The first address has this app's scheme but is not the issued one, the second has
        // another scheme. Both are refused while the object still exists.
        EXPECT_FALSE(TencentOAuth::HandleOpenURL("tencent100000002://qzapp/mqzone/0?nonce=abc"));
        EXPECT_FALSE(TencentOAuth::HandleOpenURL("wb1://response?nonce=x"));
    }
    // The object that asked is gone: nothing is called.
    EXPECT_FALSE(TencentOAuth::HandleOpenURL(issued));
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(TencentOAuthTest, QQInstalledAndNewsMessagesWithTheirSendResult)
{
    EXPECT_TRUE(TencentOAuth::iphoneQQInstalled());
    QQApiInterface::NewsObject news { "http://a/1.html", "标题", "描述", "http://a/p.jpg" };
    EXPECT_EQ(QQApiInterface::sendReq(news), QQApiInterface::kSendSuccess);
    QQApiInterface::script().sendResult = QQApiInterface::kAppShareAsync;
    EXPECT_EQ(QQApiInterface::SendReqToQZone(news), QQApiInterface::kAppShareAsync);
    // Drops the scripted kAppShareAsync first, so that the next result depends on `installed`
    // alone.
    QQApiInterface::script() = {};
    QQApiInterface::script().installed = false;
    EXPECT_FALSE(QQApiInterface::isQQInstalled());
    EXPECT_EQ(QQApiInterface::sendReq(news), QQApiInterface::kQQNotInstalled);
    // The log is separate from the script: the call made before the script was replaced is still
    // found.
    auto* call = QQApiInterface::log().last("SendReqToQZone");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->arguments,
        (platform::Json { { "url", "http://a/1.html" }, { "title", "标题" }, { "description", "描述" },
            { "previewImageURL", "http://a/p.jpg" } }));
}

} // namespace
