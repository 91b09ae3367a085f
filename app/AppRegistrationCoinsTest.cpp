// The coin pages are wired into the app: `zavo --open` makes them by name,
// and the router's routes, the trial navigation's "我的福利" and the app
// link open the real pages for a signed-in user.
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/router/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOSystemHandle.h"
#include "platform/store/Context.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class AppRegistrationCoinsTest : public AppRegistrationTestFixture {
};

TEST_F(AppRegistrationCoinsTest, TheCoinPagesOpenByName)
{
    std::string message;
    for (const char* name : { "ZAVOWelfareViewController", "ZAVOGoldMissionViewController", "ZAVOGoldMarketViewController",
             "ZAVOMyWelfareViewController" }) {
        auto opened = AppLauncher::open(name, message);
        ASSERT_TRUE(opened) << message;
        EXPECT_EQ(opened->screen->className(), name);
    }
}

TEST_F(AppRegistrationCoinsTest, RoutesAndTheLinkOpenTheRealPages)
{
    auto account = platform::store::Context::defaultContext().insert<Account>();
    account->setUid(103001);
    Account::initUserDefaultWithUid(103001, "0123456789abcdef0123456789abcdef");
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    struct Case {
        std::function<void()> go;
        const char* screen;
    };
    const Case cases[] = {
        { [&] { router.goToWelfareViewController(); }, "ZAVOWelfareViewController" },
        { [&] { router.goToGoldMissionViewController(); }, "ZAVOGoldMissionViewController" },
        { [] { ZAVOScreenRegistry::shared().perform("goToGoldMissionViewController"); }, "ZAVOGoldMissionViewController" },
        { [&] { router.goToGoldCoinMarketViewController(); }, "ZAVOGoldMarketViewController" },
        { [] { ZAVOScreenRegistry::shared().perform("ZAVOTryItemAction.goToMyWelfare"); }, "ZAVOMyWelfareViewController" },
        { [] { ZAVOSystemHandle::zavoURLSchemeHandle("zavo://dl/welfare/list"); }, "ZAVOMyWelfareViewController" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto shown = pushedBy(c.go);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->className(), c.screen);
        EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    }
    window->setRootViewController(nullptr);
}

} // namespace
