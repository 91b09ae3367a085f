/*
 * Checks the scripted kits through their public calls, with the run loop driven by hand. The tests
 * follow one pattern: make a call, run the loop until idle, then compare the recorded outcomes;
 * several also check that nothing arrived before the loop ran. The fixture links app opening to
 * handleOpenURL, so a login makes its whole round trip inside one loop run. Callbacks capture
 * locals by reference, which is why the loop has to run before a test ends.
 */
#include "platform/sdk/TaeSDK.h"

#include "platform/sdk/StandInTestSupport.h"
#include "testsupport/ManualClockTest.h"

namespace {

using namespace platform::sdk;

// Collects session reports as text, "in 2201234567" or "out", so that a test can compare their
// order and number in one expectation.
class TaeSDKTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // Comes before the set-up below, because a reset of the kit clears the app tag and the
        // session handler.
        resetStandInsForTests();
        // Without this link the address opened by showLogin would not reach the kit, and no login
        // callback would fire.
        AppSwitch::shared().setOpenURLHandler(
            [](const std::string& url) { return TaeSDK::sharedInstance().handleOpenURL(url); });
        kit().setAppTag("tbopen10000001");
        kit().setSessionStateChangedHandler([this](const TaeSDK::Session& s) {
            sessions.push_back(s.isLogin() ? "in " + s.getUserId() : "out");
        });
    }
    void TearDown() override
    {
        // The session handler captures this fixture, so it is reset while the fixture still
        // exists.
        resetStandInsForTests();
        ManualClockTest::TearDown();
    }
    static TaeSDK& kit() { return TaeSDK::sharedInstance(); }
    std::vector<std::string> sessions;
};

TEST_F(TaeSDKTest, InitAnswersAfterTheCall)
{
    int ok = 0, failed = 0;
    kit().asyncInit([&] { ++ok; }, [&](const platform::Error&) { ++failed; });
    // Neither callback may run inside asyncInit itself.
    EXPECT_EQ(ok + failed, 0);
    loop().runUntilIdle();
    EXPECT_EQ(ok, 1);
    // The outcome is fixed when asyncInit is called, so the script has to change before the second
    // call.
    TaeSDK::script().initSucceeds = false;
    kit().asyncInit([&] { ++ok; }, [&](const platform::Error& e) {
        ++failed;
        EXPECT_EQ(e.code, TaeSDK::kErrorInitFailed);
    });
    loop().runUntilIdle();
    EXPECT_EQ(failed, 1);
}

TEST_F(TaeSDKTest, LoginThroughTheTaobaoAppReportsTheSession)
{
    std::vector<std::string> outcomes;
    auto login = [&] {
        kit().showLogin([&](const TaeSDK::Session& s) { outcomes.push_back("ok " + s.getUser()->nick); },
            [&](const platform::Error& e) { outcomes.push_back("failed " + std::to_string(e.code)); });
        // One run covers the whole trip: the posted task opens the address, and the handler
        // completes the login.
        loop().runUntilIdle();
    };
    login(); // the default: cancelled
    TaeSDK::script().login = TaeSDK::Script::Login::Grant;
    login();
    EXPECT_EQ(outcomes, (std::vector<std::string> { "failed 1002", "ok 淘气妈妈" }));
    // One entry only: the cancelled login didn't reach the session handler.
    EXPECT_EQ(sessions, (std::vector<std::string> { "in 2201234567" }));
    EXPECT_TRUE(kit().session().isLogin());
    kit().logout();
    // logout clears the session at once, but its report is posted and needs another run.
    loop().runUntilIdle();
    EXPECT_FALSE(kit().session().isLogin());
    EXPECT_EQ(sessions.back(), "out");
    // A tbopen address the kit did not issue.
    EXPECT_FALSE(kit().handleOpenURL("tbopen10000001://login?nonce=0123"));
}

TEST_F(TaeSDKTest, TradeScreensReportTheirOutcome)
{
    struct Case {
        TaeSDK::Script::Trade trade;
        std::string outcome;
    };
    // Each screen outcome is paired with its callback text; closing and failing both use the
    // failure callback and differ only by code.
    const Case cases[] = {
        { TaeSDK::Script::Trade::Closed, "failed 1004" },
        { TaeSDK::Script::Trade::Failure, "failed 1005" },
        { TaeSDK::Script::Trade::Success, "paid 1234567890123" },
    };
    for (auto& c : cases) {
        TaeSDK::script().trade = c.trade;
        std::string outcome;
        TaeSDK::Screen screen;
        screen.itemId = "520013";
        screen.taokePid = "mm_1_2_3";
        kit().showTaoKeItemDetail(screen,
            [&](const TaeSDK::TradeResult& r) { outcome = "paid " + r.paySuccessOrders.front(); },
            [&](const platform::Error& e) { outcome = "failed " + std::to_string(e.code); });
        // Shows that the screen call returned before its result was delivered.
        EXPECT_TRUE(outcome.empty());
        loop().runUntilIdle();
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(TaeSDK::log().last("showTaoKeItemDetail")->arguments["taokePid"], "mm_1_2_3");
    // Calls are logged whatever their outcome, hence one entry for each of the three cases.
    EXPECT_EQ(TaeSDK::log().count("showTaoKeItemDetail"), 3u);
}

TEST_F(TaeSDKTest, PushRegistrationHandsOverTheDeviceTokenAndInjectedMessages)
{
    // The delegate is passed by address and lives on the stack, so the loop is run before the test
    // leaves its scope.
    struct Delegate : MiPushSDK::Delegate {
        std::string selector;
        void miPushRequestSuccWithSelector(const std::string& s, const platform::Json&) override { selector = s; }
    } delegate;
    std::string token;
    std::vector<platform::Json> payloads;
    // Both handlers are installed before registration, so they are in place when the loop delivers
    // the token.
    MiPushSDK::setDeviceTokenHandler([&](const std::string& t) { token = t; });
    MiPushSDK::setNotificationHandler([&](const platform::Json& p) { payloads.push_back(p); });
    MiPushSDK::registerMiPush(&delegate, 0, true);
    EXPECT_TRUE(token.empty());
    loop().runUntilIdle();
    EXPECT_EQ(token, MiPushSDK::script().deviceToken);
    EXPECT_EQ(delegate.selector, "registerMiPush:");
    MiPushSDK::bindDeviceToken(token);
    MiPushSDK::setAlias("ask_1000");
    MiPushSDK::subscribe("default_topic");
    MiPushSDK::injectPayload({ { "messageType", 2 }, { "_id_", "m1" } });
    loop().runUntilIdle();
    ASSERT_EQ(payloads.size(), 1u);
    MiPushSDK::openAppNotify("m1");
    // The list is compared exactly: installing the handlers and injecting a payload must leave no
    // log entry, and the order must match the calls.
    EXPECT_EQ(MiPushSDK::log().names(), (std::vector<std::string> { "registerMiPush", "bindDeviceToken", "setAlias",
                                            "subscribe", "openAppNotify" }));
    EXPECT_EQ(MiPushSDK::log().last("bindDeviceToken")->arguments["deviceToken"], "0a1b2c3d4e5f6071");
}

} // namespace
