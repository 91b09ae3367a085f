#pragma once
// Base of the tests of the app frame around the router: the frame fixture,
// with the router, the main tab bar, the login prompt and the app delegate
// made afresh for each test, and a current user who is a guest or signed
// in; a tap lets a second pass, for what it brings to show.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"
#include "service/shop/ZAVOTAEManager.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ZAVORouterTestFixture : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        // A tap lets a second pass, for what it brings to show.
        tapSettleSeconds = 1.0;
        resetFrame();
        ui::Application::shared().reset();
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    }
    void TearDown() override
    {
        resetFrame();
        ui::Application::shared().reset();
        ZAVOFrameTestFixture::TearDown();
    }

    static void resetFrame()
    {
        // The push client's answers hold the delegate by pointer, as the
        // platform does: they run before the delegate goes.
        platform::RunLoop::main().runUntilIdle();
        ZAVOPromptLoginView::resetForTests();
        ZAVOTabBarManage::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        AppDelegate::resetForTests();
        ZAVOThirdPartManage::resetForTests();
        ZAVOTAEManager::resetForTests();
        ZAVOWeiboHTTPClient::resetSharedClient();
        platform::sdk::resetStandInsForTests();
    }

    static ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }
    static ZAVOScreenRegistry& registry() { return ZAVOScreenRegistry::shared(); }

    // The main tab bar as the window's root, shown.
    std::shared_ptr<ZAVOUITabBarController> showTabBar()
    {
        auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
        window->setRootViewController(tab);
        settle();
        return tab;
    }

    // The current user: the local guest, or a signed-in user.
    void beGuest()
    {
        platform::store::Context::defaultContext().truncate<Account>();
        Account::makeTempAccount();
    }
    Account::Ptr signIn(int32_t uid = 57)
    {
        auto account = platform::store::Context::defaultContext().insert<Account>();
        account->setUid(uid);
        account->setNickname("小雨妈妈");
        Account::initUserDefaultWithUid(uid, "0123456789abcdef0123456789abcdef");
        return account;
    }

    // The start every screen library's fixture shares: no picture kept or
    // refused from an earlier test, requests counted from here, China's
    // time, and the count poll refused (its sample reply would set the
    // tab counters).
    void prepareScreenTest()
    {
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearFailedURLs();
        noteUndelivered();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
    }
    // A navigation stack without its bar over an empty screen: the window's
    // root and the router's top.
    std::shared_ptr<ui::NavigationController> makeRootStack()
    {
        auto stack = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        stack->setNavigationBarHidden(true);
        window->setRootViewController(stack);
        router().setTopViewController(stack);
        return stack;
    }

    // Replies, pictures and animations all finished.
    void settleAll()
    {
        for (int i = 0; i < 3; ++i) {
            waitDelivered();
            waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; });
            window->layoutForDisplay();
            settle(1);
        }
    }
};
