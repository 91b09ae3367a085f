// A login on the login screen is heard by the pages of other areas that
// show the user's own state: home loads its feed again, a question page
// works out its reply bar again, a profile loads again. The notice is one
// constant (frame/core/ZAVONotifications.h) that poster and listeners name,
// so this holds whichever side is renamed.
#include "account/login/ZAVOLoginViewController.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/startup/AppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/TextField.h"
#include "questions/ZAVOQuestionDetailView.h"
#include "questions/ZAVOQuestionDetailViewController.h"
#include "service/account/Account.h"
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
};

TEST_F(AppRegistrationLoginNoticeTest, ALoginIsHeardByHomeAQuestionAndAProfile)
{
    server.serveFiles(sampleData());
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    Account::makeTempAccount();
    // Not the first launch: the login leaves the window's root as it is.
    platform::UserDefaults::standard().setBool(AppDelegate::kNotFirstLaunchKey, true);

    // Home, a question and a profile on one stack, each loaded.
    auto& registry = ZAVOScreenRegistry::shared();
    auto home = registry.makeScreen("ZAVOHomeViewController");
    ASSERT_TRUE(home);
    auto nav = ui::ViewController::make<ui::NavigationController>(home);
    window->setRootViewController(nav);
    ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
    auto question = std::dynamic_pointer_cast<ZAVOQuestionDetailViewController>(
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
    auto barBefore = question->questionDetailView()->enterToReplyView();
    server.clearRequests();

    // The demo account logs in on the login screen.
    auto login = std::dynamic_pointer_cast<ZAVOLoginViewController>(registry.makeScreen("ZAVOLoginViewController"));
    ASSERT_TRUE(login);
    auto loginNav = ui::ViewController::make<ui::NavigationController>(login);
    nav->presentViewController(loginNav, false);
    settle(1);
    replaceText(*login->ueserNameTextField(), "13800138000");
    replaceText(*login->passwordTextField(), "123456");
    login->endEditing();
    settle(0.5);
    tapView(*login->loginButton());
    ASSERT_TRUE(settleUntil([] { auto me = Account::me(); return me && me->uid() != Account::kGuestUid; }, 20));

    EXPECT_TRUE(settleUntil([&] { return requestsFor("/rest/feed/list/v2.json") > 0; })) << "home did not hear the login";
    EXPECT_TRUE(settleUntil([&] { return question->questionDetailView()->enterToReplyView() != barBefore; }))
        << "the question page did not hear the login";
    EXPECT_TRUE(settleUntil([&] { return requestsFor("/rest/user/profile/view.json", "queryUid", std::to_string(kProfileUid)) > 0; }))
        << "the profile did not hear the login";
    settle(3);
}

} // namespace
