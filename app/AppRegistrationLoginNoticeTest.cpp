// A login, on the login screen or by a password reset, is heard by the
// pages of other areas that show the user's own state: home loads its feed
// again, a question page works out its reply bar again, a profile loads
// again. The notice is one
// constant (frame/core/ZAVONotifications.h) that poster and listeners name,
// so this holds whichever side is renamed.
#include "account/login/ZAVOLoginViewController.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/startup/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/TextField.h"
#include "questions/ZAVOQuestionDetailView.h"
#include "questions/ZAVOQuestionDetailViewController.h"
#include "service/account/Account.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kQuestionId = "03A56CC1-057A-40B2-A188-287E8C5C715F";
constexpr int kProfileUid = 103019;

class AppRegistrationLoginNoticeTest : public AppRegistrationTestFixture {
protected:
    void TearDown() override
    {
        window->setRootViewController(nullptr);
        AppDelegate::resetForTests();
        AppRegistrationTestFixture::TearDown();
    }
    size_t requestsFor(const std::string& path, const std::string& param = {}, const std::string& value = {}) const
    {
        size_t n = 0;
        for (const auto& request : server.requests())
            n += request.path == path && (param.empty() || request.param(param) == value);
        return n;
    }
    // A guest with home, a question and a profile open on one stack, each
    // loaded; then the login screen presented over them.
    void openTheThreePagesAndTheLoginScreen()
    {
        server.serveFiles(sampleData());
        devservice::ServiceMemory::install(server, sampleData(), &accounts);
        Account::makeTempAccount();
        // Not the first launch: the login leaves the window's root as it is.
        platform::UserDefaults::standard().setBool(AppDelegate::kNotFirstLaunchKey, true);

        auto& registry = ZAVOScreenRegistry::shared();
        auto home = registry.makeScreen("ZAVOHomeViewController");
        ASSERT_TRUE(home);
        nav = ui::ViewController::make<ui::NavigationController>(home);
        window->setRootViewController(nav);
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
        question = std::dynamic_pointer_cast<ZAVOQuestionDetailViewController>(
            registry.makeScreen("ZAVOQuestionDetailViewController", { { "questionId", std::string(kQuestionId) } }));
        ASSERT_TRUE(question);
        nav->pushViewController(question, false);
        ASSERT_TRUE(settleUntil([&] { return question->hasQuestionDetailView() && question->questionDetailView()->enterToReplyView(); }));
        auto profile = registry.makeScreen("ZAVOAccountProfileViewController", { { "uid", int64_t(kProfileUid) } });
        ASSERT_TRUE(profile);
        nav->pushViewController(profile, false);
        ASSERT_TRUE(settleUntil([&] { return requestsFor("/rest/user/profile/view.json", "queryUid", std::to_string(kProfileUid)) > 0; }));
        // Until the pages' loading form has gone it takes every touch, the
        // login screen's too.
        ASSERT_TRUE(settleUntil([] { return !ui::HUD::isVisible(); }, 30)) << "the pages never finished loading";
        settle(1);
        barBefore = question->questionDetailView()->enterToReplyView();
        server.clearRequests();

        login = std::dynamic_pointer_cast<ZAVOLoginViewController>(registry.makeScreen("ZAVOLoginViewController"));
        ASSERT_TRUE(login);
        nav->presentViewController(ui::ViewController::make<ui::NavigationController>(login), false);
        settle(1);
    }
    void expectTheThreePagesHeardTheLogin()
    {
        ASSERT_TRUE(settleUntil([] { auto me = Account::me(); return me && me->uid() != Account::kGuestUid; }, 20));
        EXPECT_TRUE(settleUntil([&] { return requestsFor("/rest/feed/list/v2.json") > 0; })) << "home did not hear the login";
        EXPECT_TRUE(settleUntil([&] { return question->questionDetailView()->enterToReplyView() != barBefore; }))
            << "the question page did not hear the login";
        EXPECT_TRUE(settleUntil([&] { return requestsFor("/rest/user/profile/view.json", "queryUid", std::to_string(kProfileUid)) > 0; }))
            << "the profile did not hear the login";
        settle(3);
    }
    // The alert on top of the window.
    std::shared_ptr<ui::AlertController> shownAlert()
    {
        auto presented = window->rootViewController();
        while (presented && presented->presentedViewController())
            presented = presented->presentedViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(presented);
    }

    std::shared_ptr<devservice::AccountState> accounts;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ZAVOQuestionDetailViewController> question;
    std::shared_ptr<ZAVOLoginViewController> login;
    std::shared_ptr<ui::View> barBefore;
};

TEST_F(AppRegistrationLoginNoticeTest, ALoginIsHeardByHomeAQuestionAndAProfile)
{
    openTheThreePagesAndTheLoginScreen();
    if (HasFatalFailure())
        return;
    // The demo account logs in on the login screen.
    replaceText(*login->ueserNameTextField(), "13800138000");
    replaceText(*login->passwordTextField(), "123456");
    login->endEditing();
    settle(0.5);
    tapView(*login->loginButton());
    expectTheThreePagesHeardTheLogin();
}

// 忘记密码 with her phone number, the code texted to it and a new
// password: the reset logs her in, and the pages beneath hear it as they
// hear the login screen's login.
TEST_F(AppRegistrationLoginNoticeTest, ResetLoginIsHeardByHomeQuestionAndProfile)
{
    constexpr const char* kHerPhone = "13800138000";
    openTheThreePagesAndTheLoginScreen();
    if (HasFatalFailure())
        return;
    tapView(*login->forgetPasswordButton());
    settle(0.5);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 1u);
    replaceText(*alert->textFields().front(), kHerPhone);
    ui::Button* ok = nullptr;
    for (const auto& action : alert->actions())
        if (action->title() == "确定")
            ok = alert->buttonForAction(*action);
    ASSERT_TRUE(ok);
    tapView(*ok);
    settle(1);
    auto* loginStack = login->navigationController();
    ASSERT_TRUE(loginStack);
    auto reset = std::dynamic_pointer_cast<ZAVOModifyPasswordViewController>(loginStack->viewControllers().back());
    ASSERT_TRUE(reset) << "忘记密码 opens 修改密码";
    auto logins = accounts->logins();
    ASSERT_TRUE(settleUntil([&] { return logins->codeSentTo(kHerPhone).has_value(); })) << "no code texted";
    replaceText(*reset->validTextField(), *logins->codeSentTo(kHerPhone));
    replaceText(*reset->passwordTextField(), "newpass1");
    reset->endEditing();
    settle(0.5);
    tapView(*reset->doneButton());
    expectTheThreePagesHeardTheLogin();
}

} // namespace
