// The account area's screens are wired into the app: `zavo --open` makes
// them by name from text arguments, and the router's routes open them.
#include "account/lists/ZAVOAccountTopicReplyViewController.h"
#include "account/lists/ZAVOAccountTopicsViewController.h"
#include "account/login/ZAVOBindPhoneViewController.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class AppRegistrationAccountTest : public AppRegistrationTestFixture {
};

// Opening by name must give a screen whose className() equals the name asked for; the two pages
// with a query must also have taken over their arguments.
TEST_F(AppRegistrationAccountTest, TheAccountPagesOpenByName)
{
    std::string message;
    for (const char* name : { "ZAVOMobieRegistViewController", "ZAVOSettingViewController", "ZAVOLoginViewController" }) {
        auto opened = AppLauncher::open(name, message);
        // ASSERT and not EXPECT, because the next line dereferences the result; message is printed
        // if nothing was opened.
        ASSERT_TRUE(opened) << message;
        EXPECT_EQ(opened->screen->className(), name);
    }
    // A number that is none: the page asks nothing of the service.
    auto reset = AppLauncher::open("ZAVOModifyPasswordViewController?phoneNumber=1380013", message);
    ASSERT_TRUE(reset) << message;
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOModifyPasswordViewController>(reset->screen)->phoneNumber(), "1380013");
    auto bind = AppLauncher::open("ZAVOBindPhoneViewController?bindType=3", message);
    ASSERT_TRUE(bind) << message;
    // The query is text, yet bindType compares equal to the number 3, while phoneNumber above
    // stays a string.
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOBindPhoneViewController>(bind->screen)->bindType(), 3);
}

// Calls the router's own methods and looks at the controller that gets pushed, so a route that
// names the wrong screen, or one that is not registered, fails here.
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
        // Just the password route carries an argument. For the other two pages the cast gives null
        // and the number check is skipped.
        if (auto reset = std::dynamic_pointer_cast<ZAVOModifyPasswordViewController>(shown)) {
            EXPECT_EQ(reset->phoneNumber(), "1380013");
        }
    }
    window->setRootViewController(nullptr);
}

// These pages get a uid and no user, so the title can be completed only when the user's name is
// known. The test covers both sources of it: a profile request when the store lacks the user, and
// the store itself when it has them.
TEST_F(AppRegistrationAccountTest, AUsersListsOpenedByUidFetchTheUserForTheTitle)
{
    server.serveFiles(sampleData());
    struct Case {
        const char* query;
        const char* title; // once the user came
    };
    const Case cases[] = {
        { "ZAVOAccountTopicsViewController?uid=100458", "糖糖麻麻的发帖" },
        { "ZAVOAccountTopicReplyViewController?uid=100458", "糖糖麻麻的回帖" },
    };
    for (const auto& c : cases) {
        // The deletion has to be repeated for each case: the first page's fetch leaves user 100458
        // in the store, and the second page would then send no request and miss the expected count
        // of 1.
        SCOPED_TRACE(c.query);
        // Each from a store that does not hold the user.
        for (auto& stored : platform::store::Context::defaultContext().fetch<Account>(platform::store::key("uid") == 100458))
            platform::store::Context::defaultContext().deleteObject(stored);
        // Starts the count from zero, so the 1 expected below belongs to this page alone.
        server.clearRequests();
        std::string message;
        auto opened = AppLauncher::open(c.query, message);
        ASSERT_TRUE(opened) << message;
        window->setRootViewController(opened->root);
        loop().runUntilIdle();
        // A borrowed pointer: opened owns the screen and lives until the end of this pass of the
        // loop.
        auto* page = dynamic_cast<ZAVOBaseViewController*>(opened->screen.get());
        ASSERT_TRUE(page);
        // The title depends on the server's answer, so it is waited for and not read once. If it
        // never matches, the title reached so far is printed.
        EXPECT_TRUE(settleUntil([&] { return page->titleView()->title() == c.title; })) << page->titleView()->title();
        EXPECT_EQ(server.requestCount("/rest/user/profile/view.json"), 1u);
        window->setRootViewController(nullptr);
    }
    // A stored user is not asked for again.
    server.clearRequests();
    std::string message;
    // Relies on the loop above having left user 100458 in the store, so this part has to stay
    // after it.
    auto opened = AppLauncher::open("ZAVOAccountTopicsViewController?uid=100458", message);
    ASSERT_TRUE(opened) << message;
    window->setRootViewController(opened->root);
    loop().runUntilIdle();
    // Read straight after the loop goes idle, without settleUntil, since no answer from the server
    // is needed for a stored user.
    EXPECT_EQ(dynamic_cast<ZAVOBaseViewController*>(opened->screen.get())->titleView()->title(), "糖糖麻麻的发帖");
    EXPECT_EQ(server.requestCount("/rest/user/profile/view.json"), 0u);
    window->setRootViewController(nullptr);
}

} // namespace
