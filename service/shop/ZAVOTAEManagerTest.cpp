/*
 * Runs the Taobao kit manager against a scripted kit and a local test server, and checks the
 * settings store, the kit's call log and the requests the server got. A test that needs a certain
 * kit answer sets it in TaeSDK::script() first, then changes the session or calls the manager, and
 * runs the loop until idle, because the kit reports later and not inside the call. The script, the
 * log and the stored keys are shared state, so the fixture resets the kit around each test.
 */
#include "service/shop/ZAVOTAEManager.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/StandInTestSupport.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::UserDefaults;
using platform::sdk::TaeSDK;

class ZAVOTAEManagerTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // The key becomes the tail of the app tag: "tbopen" + "10000001" gives the
        // "tbopen10000001" that the first test expects.
        platform::Configuration::shared().setOverride(platform::Configuration::kTaobaoAppKey, "10000001");
        platform::sdk::resetStandInsForTests();
        // The manager keeps the media service once it has taken it. Without this reset a later
        // test would get the kept one and find no "getService" call in the log.
        ZAVOTAEManager::resetForTests();
        // Storing a logged-in session also posts the binding, so its route is in place before a
        // test changes the session.
        server.route("POST", "/ask/rest/user/taoBind.json", entitytest::ok(nullptr));
    }
    void TearDown() override
    {
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        ZAVOServiceTestFixture::TearDown();
    }
};

TEST_F(ZAVOTAEManagerTest, StartsTheKitWithItsAppTag)
{
    int ok = 0, failed = 0;
    ZAVOTAEManager::initSuccess([&] { ++ok; }, [&](const platform::Error&) { ++failed; });
    loop().runUntilIdle();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(TaeSDK::sharedInstance().appTag(), "tbopen10000001");
    // The second start uses the same kit after a first success, so the failure shows that the
    // script decides each start anew.
    TaeSDK::script().initSucceeds = false;
    ZAVOTAEManager::initSuccess([&] { ++ok; }, [&](const platform::Error&) { ++failed; });
    loop().runUntilIdle();
    EXPECT_EQ(failed, 1);
}

TEST_F(ZAVOTAEManagerTest, TheSessionHandlerKeepsTheTaobaoUserAndBindsIt)
{
    std::vector<bool> reported;
    ZAVOTAEManager::setTaeSessionStateChangedHandler(
        [&](const TaeSDK::Session&, bool isLogin) { reported.push_back(isLogin); });
    // The nick comes first and the avatar address second. The user id is left at the script's
    // default, the 2201234567 expected below.
    TaeSDK::script().user = { "淘气妈妈", "http://img.example/a.jpg" };
    TaeSDK::sharedInstance().changeSession(true);
    loop().runUntilIdle();
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("tae_user_userId"), "2201234567");
    EXPECT_EQ(defaults.stringForKey("tae_user_nick"), "淘气妈妈");
    EXPECT_EQ(defaults.stringForKey("tae_user_avatarUrl"), "http://img.example/a.jpg");
    // The binding is a real request to the test server, so the test waits for its arrival before
    // reading it.
    ASSERT_TRUE(server.waitForRequests(1));
    auto bind = server.lastRequest("/ask/rest/user/taoBind.json");
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->param("taoUserId"), "2201234567");
    EXPECT_EQ(bind->param("nick"), "淘气妈妈");

    TaeSDK::sharedInstance().changeSession(false);
    loop().runUntilIdle();
    // The handler hears the logout as well as the login, in that order.
    EXPECT_EQ(reported, (std::vector<bool> { true, false }));
    EXPECT_FALSE(defaults.hasKey("tae_user_userId"));
    EXPECT_FALSE(defaults.hasKey("tae_user_nick"));

    // The session is already logged out here; this checks only that the manager passes the call on
    // to the kit.
    ZAVOTAEManager::logout();
    EXPECT_EQ(TaeSDK::log().count("logout"), 1u);
}

TEST_F(ZAVOTAEManagerTest, TheMediaServiceIsTakenOnce)
{
    auto& first = ZAVOTAEManager::getTaaMediaEngine();
    auto& second = ZAVOTAEManager::getTaaMediaEngine();
    // Comparing addresses proves that both calls return the one object and not two equal ones.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(TaeSDK::log().count("getService"), 1u);
    EXPECT_EQ(platform::sdk::TaeMediaEngine::log().count("setGlobalNotification"), 1u);
}

TEST_F(ZAVOTAEManagerTest, ASessionWithoutIdsOrAvatarStoresWhatItHas)
{
    auto& defaults = UserDefaults::standard();
    // An id from an earlier user is planted, so that its absence later proves a removal and not
    // merely that nothing was written.
    defaults.setString("tae_user_userId", "1999000111");
    // With no handler of the app's own, the manager must still store and bind the user.
    ZAVOTAEManager::setTaeSessionStateChangedHandler(nullptr);
    TaeSDK::script().userId = "";
    TaeSDK::script().user = { "淘气妈妈", "" };
    TaeSDK::sharedInstance().changeSession(true);
    loop().runUntilIdle();
    EXPECT_FALSE(defaults.hasKey("tae_user_userId")) << "no earlier user's id beside this name";
    // A missing key also reads as "", so hasKey is what tells a stored empty avatar from none.
    EXPECT_TRUE(defaults.hasKey("tae_user_avatarUrl"));
    EXPECT_EQ(defaults.stringForKey("tae_user_avatarUrl"), "");
    ASSERT_TRUE(server.waitForRequests(1));
    auto bind = server.lastRequest("/ask/rest/user/taoBind.json");
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->param("avatarUrl"), "");
    // The binding goes out even when the session has no id, with the parameter empty.
    EXPECT_EQ(bind->param("taoUserId"), "");
    // Written together and saved: a restart reads all three.
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("tae_user_nick"), "淘气妈妈");
    EXPECT_TRUE(defaults.hasKey("tae_user_avatarUrl"));
}

TEST_F(ZAVOTAEManagerTest, TheKitsParametersAreFreshEachTime)
{
    EXPECT_EQ(ZAVOTAEManager::taeParamsDic(), (platform::Json { { "_viewType", "taobaoH5" } }));
    auto params = ZAVOTAEManager::taoKeParams();
    EXPECT_EQ(params.pid, "");
    // Changing this copy must not show up in the next call's result.
    params.pid = "mm_1_2_3";
    EXPECT_EQ(ZAVOTAEManager::taoKeParams().pid, "") << "a new object on every call";
    auto settings = ZAVOTAEManager::taeSetting();
    EXPECT_EQ(settings.backButtonImage, "淘宝回退箭头");
    EXPECT_EQ(settings.closeButtonImage, "淘宝关闭按钮");
}

TEST_F(ZAVOTAEManagerTest, TheAppsLogoutKeepsTheTaobaoUserUntilTheKitReportsIt)
{
    ZAVOTAEManager::setTaeSessionStateChangedHandler(nullptr);
    TaeSDK::sharedInstance().changeSession(true);
    loop().runUntilIdle();
    auto& defaults = UserDefaults::standard();
    ASSERT_EQ(defaults.stringForKey("tae_user_nick"), "淘气妈妈");
    // The logout only asks the kit. The stored user goes when the kit reports the changed session,
    // which needs the loop to run; hence the nick is checked once before and once after it.
    ZAVOTAEManager::logout();
    EXPECT_EQ(defaults.stringForKey("tae_user_nick"), "淘气妈妈") << "until the kit says so";
    loop().runUntilIdle();
    EXPECT_FALSE(defaults.hasKey("tae_user_nick"));
}

// Takes one kit through four states in order: not started, cancelled, granted, already logged in.
// The counters run on across them, so the steps can't be reordered.
TEST_F(ZAVOTAEManagerTest, LoginUsesTheKitsSessionOrItsLoginScreen)
{
    // The kit's login answers through an opened URL, and this handler hands that URL back to the
    // kit.
    platform::sdk::AppSwitch::shared().setOpenURLHandler(
        [](const std::string& url) { return TaeSDK::sharedInstance().handleOpenURL(url); });
    auto& defaults = UserDefaults::standard();
    int succeeded = 0;
    std::vector<std::optional<platform::Error>> failures;
    auto login = [&] {
        // Adding isLogin() counts a success only if the session passed along is really logged in.
        ZAVOTAEManager::loginWithViewController(
            nullptr, [&](const TaeSDK::Session& session) { succeeded += session.isLogin(); },
            [&](const std::optional<platform::Error>& error) { failures.push_back(error); });
        loop().runUntilIdle();
    };
    // The kit has not started: no session, a failure without an error.
    login();
    ASSERT_EQ(failures.size(), 1u);
    // The entry exists but is an empty optional: failure was called, without an error.
    EXPECT_FALSE(failures[0]);
    EXPECT_EQ(TaeSDK::log().count("showLogin"), 0u);

    ZAVOTAEManager::initSuccess(nullptr, nullptr);
    loop().runUntilIdle();
    // Logged out: the kit's login, cancelled.
    login();
    // Nothing has told the script to grant a login, so its default answer is the cancellation.
    ASSERT_EQ(failures.size(), 2u);
    ASSERT_TRUE(failures[1]);
    EXPECT_EQ(failures[1]->code, TaeSDK::kErrorLoginCancelled);
    // Granted: stored and bound, then success.
    TaeSDK::script().login = TaeSDK::Script::Login::Grant;
    login();
    EXPECT_EQ(succeeded, 1);
    EXPECT_EQ(defaults.stringForKey("tae_user_userId"), "2201234567");
    ASSERT_TRUE(server.waitForRequests(1));
    // One request in total also shows that the cancelled login bound nobody.
    EXPECT_EQ(server.requestCount("/ask/rest/user/taoBind.json"), 1u);
    // Logged in already: success at once, the stored keys kept as they are.
    defaults.setString("tae_user_nick", "kept");
    login();
    EXPECT_EQ(succeeded, 2);
    // The two are the cancelled and the granted login; the calls before the start and after the
    // grant opened no login screen.
    EXPECT_EQ(TaeSDK::log().count("showLogin"), 2u);
    EXPECT_EQ(defaults.stringForKey("tae_user_nick"), "kept");
    platform::sdk::AppSwitch::shared().resetForTests();
}

TEST_F(ZAVOTAEManagerTest, APaymentInsideTheKitLogsInByTokenFirst)
{
    struct Case {
        bool tokenLogin;
        size_t payments;
        bool failed;
    };
    for (const auto& c : { Case { true, 1, false }, Case { false, 0, true } }) {
        SCOPED_TRACE(c.tokenLogin);
        // Clearing the log makes the counts and last() speak of this round only.
        TaeSDK::log().clear();
        TaeSDK::script().tokenLoginSucceeds = c.tokenLogin;
        std::optional<platform::Json> result;
        bool failed = false;
        // Only the address matters: the log records whether a parent was given, as true.
        int parent = 0;
        ZAVOTAEManager::showPayOrderWithToken("auth-token", &parent, "8800123", "SO77", "P1", "123.45", "30m",
            [&](const platform::Json& r) { result = r; }, [&](const platform::Error&) { failed = true; });
        loop().runUntilIdle();
        auto* token = TaeSDK::log().last("loginByAuthToken");
        ASSERT_TRUE(token);
        EXPECT_EQ(token->arguments["token"], "auth-token");
        EXPECT_EQ(TaeSDK::log().count("showPayOrder"), c.payments);
        EXPECT_EQ(failed, c.failed);
        // Exactly one of the two call-backs may run: a payment result, or the failure of the token
        // login.
        EXPECT_EQ(bool(result), !c.failed);
        // In the failing round the log holds no payment, so last() gives null and the block is
        // skipped.
        if (auto* pay = TaeSDK::log().last("showPayOrder")) {
            EXPECT_EQ(pay->arguments["orderId"], "8800123");
            EXPECT_EQ(pay->arguments["isvOrderId"], "SO77");
            EXPECT_EQ(pay->arguments["outPayId"], "P1");
            EXPECT_EQ(pay->arguments["amount"], "123.45");
            EXPECT_EQ(pay->arguments["timeout"], "30m");
            EXPECT_EQ(pay->arguments["parentController"], true);
        }
    }
}

} // namespace
