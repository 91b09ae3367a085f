// The account area's screens are wired into the app: `zavo --open` makes
// them by name from text arguments, and the router's routes open them.
#include "account/login/ZAVOBindPhoneViewController.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/ui/navigation/NavigationController.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class AppRegistrationAccountTest : public AppRegistrationTestFixture {
};

TEST_F(AppRegistrationAccountTest, TheAccountPagesOpenByName)
{
    std::string message;
    for (const char* name : { "ZAVOMobieRegistViewController", "ZAVOSettingViewController", "ZAVOLoginViewController" }) {
        auto opened = AppLauncher::open(name, message);
        ASSERT_TRUE(opened) << message;
        EXPECT_EQ(opened->screen->className(), name);
    }
    // A number that is none: the page asks nothing of the service.
    auto reset = AppLauncher::open("ZAVOModifyPasswordViewController?phoneNumber=1380013", message);
    ASSERT_TRUE(reset) << message;
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOModifyPasswordViewController>(reset->screen)->phoneNumber(), "1380013");
    auto bind = AppLauncher::open("ZAVOBindPhoneViewController?bindType=3", message);
    ASSERT_TRUE(bind) << message;
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOBindPhoneViewController>(bind->screen)->bindType(), 3);
}

TEST_F(AppRegistrationAccountTest, TheRoutersAccountRoutesOpenTheRealPages)
{
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    struct Case {
        std::function<void()> go;
        const char* screen;
    };
    const Case cases[] = {
        { [&] { router.gotoMobileRegisterViewController(); }, "ZAVOMobieRegistViewController" },
        { [&] { router.gotoModifyPasswordViewControllerWithMobile("1380013"); }, "ZAVOModifyPasswordViewController" },
        { [&] { router.goToSettingViewController(); }, "ZAVOSettingViewController" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        auto shown = pushedBy(c.go);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->className(), c.screen);
        EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
        if (auto reset = std::dynamic_pointer_cast<ZAVOModifyPasswordViewController>(shown)) {
            EXPECT_EQ(reset->phoneNumber(), "1380013");
        }
    }
    window->setRootViewController(nullptr);
}

} // namespace
