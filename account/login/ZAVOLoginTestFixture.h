#pragma once
// Base of the login screen's tests: the account fixture with the social
// networks' interfaces on the service stand-in ("weibo/", "qq/"), the app
// delegate answering the outside apps' call-backs as it does at launch,
// fresh social clients, and the login screen presented as the router's
// login route presents it (over the main tab bar) or as the first-launch
// guide does (over the guide, before the first login).
#include "account/ZAVOAccountTestFixture.h"
#include "account/login/ZAVOLoginViewController.h"
#include "account/login/ZAVOQuickLoginButton.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "platform/sdk/TencentOAuth.h"
#include "platform/sdk/WeiboSDK.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOWeiboHTTPClient.h"

class ZAVOLoginTestFixture : public ZAVOAccountTestFixture {
protected:
    static constexpr const char* kLoginPath = "/rest/user/login.json";
    static constexpr const char* kQQLoginPath = "/rest/user/login/qq.json";
    static constexpr const char* kWeiboLoginPath = "/rest/user/login/weibo.json";
    static constexpr const char* kQQToken = "QQSECRETTOKEN0123456789ABCDEF";
    static constexpr const char* kOpenId = "6C1F3B7A9E2D4F5A8B0C1D2E3F4A5B6C";

    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        auto& config = platform::Configuration::shared();
        config.setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, server.url("weibo/"));
        config.setOverride(platform::Configuration::kWeiboAppKey, "100000001");
        config.setOverride(platform::Configuration::kQQAppId, "100000002");
        resetClients();
        Account::makeTempAccount();
        recordScreens({ "ZAVOPersonalDataViewController" });
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONotifications::kUserLogInFinish,
            [this](const platform::Notification&) { onLogInFinish(); });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ZAVOAccountTestFixture::TearDown();
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        platform::sdk::resetStandInsForTests();
    }
    static void resetClients()
    {
        ZAVOWeiboHTTPClient::resetSharedClient();
        ZAVOQQHTTPClient::resetSharedClient();
        platform::sdk::resetStandInsForTests();
        // As the app delegate installs itself at launch.
        platform::sdk::AppSwitch::shared().setOpenURLHandler(
            [](const std::string& url) { return AppDelegate::shared().handleOpenURL(url); });
    }

    // What the app looked like when "ZAVOUserLogInFinish" was posted.
    struct AtFinish {
        bool tabBarIsRoot = false;
        bool flagSet = false;
        size_t finishLogin = 0, finishRegister = 0;
        size_t formsOpened = 0;
    };
    virtual void onLogInFinish()
    {
        AtFinish at;
        at.tabBarIsRoot = std::dynamic_pointer_cast<ZAVOUITabBarController>(window->rootViewController()) != nullptr;
        at.flagSet = defaults().boolForKey(AppDelegate::kNotFirstLaunchKey);
        at.finishLogin = events("finishLogin");
        at.finishRegister = events("finishRegister");
        at.formsOpened = performedNamed("ZAVOPersonalDataViewController").size();
        finished.push_back(at);
    }

    // --- the screen as the app shows it -------------------------------------
    // The router's way: the login screen in a navigation controller of its
    // own, presented over the main tab bar and made the router's top.
    std::shared_ptr<ZAVOLoginViewController> presentOverTabBar()
    {
        defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
        auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
        window->setRootViewController(tab);
        router().initTopViewController();
        settle();
        return presentFrom(*tab, true);
    }
    // The first-launch guide's way: the flag unset, the login screen over a
    // screen standing for the guide, the router untouched.
    std::shared_ptr<ZAVOLoginViewController> presentOverGuide()
    {
        defaults().removeObjectForKey(AppDelegate::kNotFirstLaunchKey);
        // The main tab bar is made by the first login.
        ZAVOTabBarManage::resetForTests();
        guide = ui::ViewController::make<ZAVOBaseViewController>();
        window->setRootViewController(guide);
        router().setTopViewController(nullptr);
        settle();
        return presentFrom(*guide, false);
    }
    std::shared_ptr<ZAVOLoginViewController> presentFrom(ui::ViewController& presenter, bool becomesTop)
    {
        auto login = std::dynamic_pointer_cast<ZAVOLoginViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOLoginViewController"));
        loginNav = ui::ViewController::make<ui::NavigationController>(login);
        loginNav->setNavigationBarHidden(true);
        presenter.presentViewController(loginNav, true);
        if (becomesTop)
            router().setTopViewController(loginNav);
        settle();
        return login;
    }

    // --- what a user does ----------------------------------------------------
    // (A message of the last attempt goes first: the HUD's panel lies over
    // the fields and takes their taps while it shows.)
    void logInWithPassword(ZAVOLoginViewController& login, const std::string& name, const std::string& password)
    {
        ui::HUD::dismiss();
        settle(0.5);
        replaceText(*login.ueserNameTextField(), name);
        replaceText(*login.passwordTextField(), password);
        login.endEditing();
        settle(0.5);
        tapView(*login.loginButton());
    }
    void scriptQQ(platform::sdk::TencentOAuth::Script::Login answer = platform::sdk::TencentOAuth::Script::Login::Grant)
    {
        auto& script = platform::sdk::TencentOAuth::script();
        script.login = answer;
        script.token = kQQToken;
        script.openId = kOpenId;
    }
    void scriptWeibo(platform::sdk::WeiboSDK::Script::Authorize answer = platform::sdk::WeiboSDK::Script::Authorize::Grant)
    {
        platform::sdk::WeiboSDK::script().authorize = answer;
        platform::sdk::WeiboSDK::script().grant = { { "uid", "5012345678" }, { "access_token", "2.00WbSecretTokenZ9" },
            { "expires_in", "157679999" } };
    }
    // Waits until the login has ended one way or the other.
    bool waitForOutcome(size_t finishedBefore = 0)
    {
        return waitSettling([&] { return finished.size() > finishedBefore && delivered(); });
    }

    std::shared_ptr<ui::NavigationController> loginNav;
    std::shared_ptr<ui::ViewController> guide;
    std::vector<AtFinish> finished;
};
