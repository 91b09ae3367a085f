#include "service/shop/ZAVOTAEManager.h"

#include "platform/foundation/UserDefaults.h"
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
        platform::Configuration::shared().setOverride(platform::Configuration::kTaobaoAppKey, "10000001");
        platform::sdk::resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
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
    TaeSDK::script().user = { "淘气妈妈", "http://img.example/a.jpg" };
    TaeSDK::sharedInstance().changeSession(true);
    loop().runUntilIdle();
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("tae_user_userId"), "2201234567");
    EXPECT_EQ(defaults.stringForKey("tae_user_nick"), "淘气妈妈");
    EXPECT_EQ(defaults.stringForKey("tae_user_avatarUrl"), "http://img.example/a.jpg");
    ASSERT_TRUE(server.waitForRequests(1));
    auto bind = server.lastRequest("/ask/rest/user/taoBind.json");
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->param("taoUserId"), "2201234567");
    EXPECT_EQ(bind->param("nick"), "淘气妈妈");

    TaeSDK::sharedInstance().changeSession(false);
    loop().runUntilIdle();
    EXPECT_EQ(reported, (std::vector<bool> { true, false }));
    EXPECT_FALSE(defaults.hasKey("tae_user_userId"));
    EXPECT_FALSE(defaults.hasKey("tae_user_nick"));

    ZAVOTAEManager::logout();
    EXPECT_EQ(TaeSDK::log().count("logout"), 1u);
}

TEST_F(ZAVOTAEManagerTest, TheMediaServiceIsTakenOnce)
{
    auto& first = ZAVOTAEManager::getTaaMediaEngine();
    auto& second = ZAVOTAEManager::getTaaMediaEngine();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(TaeSDK::log().count("getService"), 1u);
    EXPECT_EQ(platform::sdk::TaeMediaEngine::log().count("setGlobalNotification"), 1u);
}

} // namespace
