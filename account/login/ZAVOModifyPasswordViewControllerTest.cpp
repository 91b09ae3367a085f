/*
 * Drives the password page against a fake server, by taps and typed text, and checks the requests,
 * HUD messages, events and notifications that follow. openFor is enough for most cases;
 * openOverTabBar builds the presented login stack where its closing matters. Opening the page
 * already sends a code request, so tests with a valid number first wait for the count on the
 * resend button before they go on.
 */
#include "account/ZAVOAccountTestFixture.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"

namespace {

constexpr const char* kResetPath = "/rest/user/phone/password.json";

class ZAVOModifyPasswordViewControllerTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONotifications::kLoginFinishNotify,
            [this](const platform::Notification&) { ++loginFinished; });
    }
    void TearDown() override
    {
        // The observer captures this fixture, so it is removed before the base class takes the
        // rest down.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ZAVOAccountTestFixture::TearDown();
    }
    std::shared_ptr<ZAVOModifyPasswordViewController> openFor(const std::string& phone)
    {
        return open<ZAVOModifyPasswordViewController>("ZAVOModifyPasswordViewController", { { "phoneNumber", phone } });
    }
    // The login screens presented over the tab bar, the reset page on top,
    // as the login screen leaves them.
    std::shared_ptr<ZAVOModifyPasswordViewController> openOverTabBar(const std::string& phone)
    {
        defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
        auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
        window->setRootViewController(tab);
        settle();
        // A plain base controller fills the login screen's place, since only the presented stack
        // around the reset page matters.
        auto login = ui::ViewController::make<ZAVOBaseViewController>();
        loginStack = ui::ViewController::make<ui::NavigationController>(login);
        loginStack->setNavigationBarHidden(true);
        tab->presentViewController(loginStack, false);
        settle();
        auto page = ZAVOScreenRegistry::shared().makeScreen("ZAVOModifyPasswordViewController", { { "phoneNumber", phone } });
        loginStack->pushViewController(page, false);
        settle();
        return std::dynamic_pointer_cast<ZAVOModifyPasswordViewController>(page);
    }
    void fill(ZAVOModifyPasswordViewController& page, const std::string& code, const std::string& password)
    {
        replaceText(*page.validTextField(), code);
        replaceText(*page.passwordTextField(), password);
        page.endEditing();
    }

    // Counts the posts rather than noting that one came, so a login told twice fails the tests
    // that expect exactly 1.
    int loginFinished = 0;
    std::shared_ptr<ui::NavigationController> loginStack;
};

TEST_F(ZAVOModifyPasswordViewControllerTest, OpeningAsksForTheCodeAtOnce)
{
    auto page = openFor("13800138000");
    EXPECT_EQ(page->titleView()->title(), "修改密码");
    EXPECT_EQ(events("userMobileLogin"), 1u);
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    auto sent = server.lastRequest(kCodePath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("phoneNumber"), "13800138000");
    EXPECT_TRUE(isUuid(sent->param("deviceId")));
    // The count starts at 30, so 30 seconds run it out and the title changes; the button is then
    // ready for another request.
    loop().advance(30);
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "获取验证码"));
    // Every tap asks again, with a new device id.
    tapView(*page->reSendButton());
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    auto requests = server.requests(kCodePath);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].param("deviceId"), requests[1].param("deviceId"));
}

TEST_F(ZAVOModifyPasswordViewControllerTest, AMalformedNumberIsNeverSent)
{
    // Ten digits instead of eleven, nothing at all, a trailing space, and full-width digits that
    // look right but are not ASCII.
    for (const char* phone : { "1380013800", "", "13800138000 ", "１３８００１３８０００" }) {
        SCOPED_TRACE(phone);
        auto page = openFor(phone);
        EXPECT_EQ(hudText(), "请输入正确的手机号码");
        EXPECT_EQ(page->reSendButton()->currentTitle(), "重新发送");
        // Clears the message from opening, so the next one read can only come from the tap.
        ui::HUD::dismiss();
        settle(0.5);
        tapView(*page->reSendButton());
        EXPECT_EQ(hudText(), "请输入正确的手机号码") << "on every tap too";
        nav->popViewController(false);
        settle();
    }
    // The condition is never true, so the loop runs its full 0.05 seconds and a request wrongly
    // sent would have time to arrive before the count is read.
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(server.requestCount(kCodePath), 0u);
}

TEST_F(ZAVOModifyPasswordViewControllerTest, AnyPasswordOfSixOrMoreIsSent)
{
    auto page = openFor("13800138000");
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    // Each reset fails with a service error, so the page stays open and one page serves all the
    // rows.
    server.route("POST", kResetPath, entitytest::serviceError(-1032));
    struct Case {
        const char* code;
        const char* password;
        const char* message;
    };
    // A null message marks a row that passes the check and is sent. The last two rows show that
    // symbols pass, and so do 21 characters.
    const Case cases[] = {
        { "", "123456", "验证码不能为空" },
        { "8642", "12345", "密码小于6位" },
        { "8642", "abc!@#", nullptr },
        { "8642", "abcdefghij0123456789x", nullptr },
    };
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        fill(*page, c.code, c.password);
        tapView(*page->doneButton());
        if (c.message) {
            EXPECT_EQ(hudText(), c.message);
            continue;
        }
        // Only rows that reach the server count. The second of them also proves that the failure
        // before it released the page for another try; otherwise its tap would send nothing and
        // the wait would fail.
        ++sent;
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kResetPath) == sent && delivered(); }));
        EXPECT_EQ(server.lastRequest(kResetPath)->param("password"), c.password);
        EXPECT_EQ(hudText(), "验证码错误");
    }
    EXPECT_EQ(loginFinished, 0);
}

TEST_F(ZAVOModifyPasswordViewControllerTest, AResetLogsInAndClosesTheLoginScreens)
{
    // Needs the tab bar underneath, because the closing of the login screens shows only as a
    // presented controller that is gone.
    auto page = openOverTabBar("13800138000");
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    fill(*page, "8642", "newpass1");
    tapView(*page->doneButton());
    // This notification is the last step of finishLogin, so once it is counted the settings,
    // events and HUD are done as well.
    ASSERT_TRUE(waitSettling([&] { return loginFinished > 0 && delivered(); }));
    settle();
    EXPECT_EQ(Account::me()->uid(), 100231) << "the reply's account is the current user";
    EXPECT_EQ(events("finishRetrievePassword"), 1u);
    EXPECT_EQ(events("finishLogin"), 1u);
    EXPECT_EQ(ZAVOTabBarManage::sharedInstance().mainViewController()->presentedViewController(), nullptr)
        << "the login screens are gone";
    EXPECT_EQ(loginFinished, 1);
    EXPECT_FALSE(ui::HUD::isVisible());
    auto sent = server.lastRequest(kResetPath);
    EXPECT_EQ(sent->param("phoneNumber"), "13800138000");
    EXPECT_EQ(sent->param("authcode"), "8642");
}

TEST_F(ZAVOModifyPasswordViewControllerTest, ADoubleTapResetsOnce)
{
    auto page = openFor("13800138000");
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    // Holding the reply keeps the first reset running while the second tap comes. Waiting for one
    // held request makes sure of that order; a quick reply could end the reset before the second
    // tap.
    server.hold("POST", kResetPath);
    fill(*page, "8642", "newpass1");
    tapView(*page->doneButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->doneButton());
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return loginFinished > 0 && delivered(); }));
    EXPECT_EQ(server.requestCount(kResetPath), 1u);
    EXPECT_EQ(loginFinished, 1);
}

TEST_F(ZAVOModifyPasswordViewControllerTest, Screenshot)
{
    auto page = openFor("13800138000");
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    fill(*page, "8642", "newpass1");
    settle();
    expectScreenshot("modify-password");
}

} // namespace
