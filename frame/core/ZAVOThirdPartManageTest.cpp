#include "frame/core/ZAVOThirdPartManage.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/store/Context.h"
#include "service/shop/ZAVOTAEManager.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform::sdk;

class ZAVOThirdPartManageTest : public testsupport::ManualClockTest {
protected:
    // The overrides must be set before a test first asks for sharedInstance(), because the
    // constructor reads the keys at once.
    void SetUp() override
    {
        ManualClockTest::SetUp();
        resetStandInsForTests();
        ZAVOTAEManager::resetForTests();
        ZAVOThirdPartManage::resetForTests();
        auto& config = platform::Configuration::shared();
        config.setOverride(platform::Configuration::kWeChatAppId, "wx0000000000000001");
        config.setOverride(platform::Configuration::kIflytekAppId, "00000001");
        config.setOverride(platform::Configuration::kUmengAppKey, "000000000000000000000001");
        config.setOverride(platform::Configuration::kTaobaoAppKey, "10000001");
    }
    // Configuration, registry and store context are shared by the whole process, so whatever a
    // test changed is put back for the next one.
    void TearDown() override
    {
        ZAVOThirdPartManage::resetForTests();
        ZAVOTAEManager::resetForTests();
        resetStandInsForTests();
        platform::Configuration::shared().clearOverrides();
        ZAVOScreenRegistry::reset();
        platform::store::Context::resetDefaultContext();
        ManualClockTest::TearDown();
    }
};

TEST_F(ZAVOThirdPartManageTest, SetsTheLibrariesUpInOrderOnFirstUse)
{
    auto& manage = ZAVOThirdPartManage::sharedInstance();
    EXPECT_EQ(&manage, &ZAVOThirdPartManage::sharedInstance());
    // Each library keeps its own log. The sequence number puts the calls of all four into one
    // order; sorting the pairs compares that number first.
    std::vector<std::pair<uint64_t, std::string>> calls;
    for (auto* log : { &TaeSDK::log(), &WXApi::log(), &IFlySpeechUtility::log(), &MobClick::log() })
        for (auto& call : log->calls())
            calls.emplace_back(call.sequence, call.name);
    std::sort(calls.begin(), calls.end());
    std::vector<std::string> names;
    for (auto& c : calls)
        names.push_back(c.second);
    // The logger and the object store write to none of these logs, so the list begins with the
    // Taobao kit.
    EXPECT_EQ(names, (std::vector<std::string> { "setAppTag", "asyncInit", "setSessionStateChangedHandler",
                         "registerApp", "createUtility", "startWithAppkey", "setAppVersion" }));
    EXPECT_EQ(TaeSDK::sharedInstance().appTag(), "tbopen10000001");
    EXPECT_EQ(WXApi::registeredAppId(), "wx0000000000000001");
    EXPECT_EQ(IFlySpeechUtility::log().last("createUtility")->arguments["params"], "appid=00000001");
    EXPECT_EQ(MobClick::log().last("startWithAppkey")->arguments["appKey"], "000000000000000000000001");
    EXPECT_EQ(MobClick::log().last("setAppVersion")->arguments["version"],
        platform::Bundle::main().shortVersionString());

    // The app's logout: out of Taobao, then the kit is started again.
    manage.logout();
    manage.initTaeEvents();
    EXPECT_EQ(TaeSDK::log().count("logout"), 1u);
    // One start from the constructor and one from the call after logout.
    EXPECT_EQ(TaeSDK::log().count("asyncInit"), 2u);
    // Lets work still queued on the loop finish before TearDown() resets the objects it may use.
    loop().runUntilIdle();
}

TEST_F(ZAVOThirdPartManageTest, PageStatisticsAreNamedActionsOfTheRegistry)
{
    // Starting from an empty registry, a true result from perform() can only come from what
    // registerAll() added.
    ZAVOScreenRegistry::reset();
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    auto& registry = ZAVOScreenRegistry::shared();
    EXPECT_TRUE(registry.perform(ZAVOFrameActions::kPageBegin, { { "title", std::string("问答详情") } }));
    EXPECT_TRUE(registry.perform(ZAVOFrameActions::kPageEnd, { { "title", std::string("问答详情") } }));
    EXPECT_EQ(MobClick::log().names(), (std::vector<std::string> { "beginLogPageView", "endLogPageView" }));
    EXPECT_EQ(MobClick::log().last("endLogPageView")->arguments["pageName"], "问答详情");
}

} // namespace
