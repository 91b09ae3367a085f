/*
 * Drives the registration page by typed text and taps, and judges it by what reaches the fixture's
 * server, the HUD text, the button titles and the recorded screens. Each test gets a newly opened
 * page from SetUp. Replies arrive through the event loop, so a test waits for them with
 * waitSettling or waitTitle before it asserts, and it moves the loop's clock itself to run the
 * count-down. Where the usual reply will not do, a test holds it back, routes another one or
 * installs a service that remembers its codes.
 */
#include "account/ZAVOAccountTestFixture.h"
#include "account/login/ZAVOMobieRegistViewController.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/WeiboSDK.h"
#include "platform/ui/controls/HUD.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceMemory.h"

#include <cstdio>
#include <set>

namespace {

constexpr const char* kRegisterPath = "/rest/user/phone/reg.json";

// The fixture holds the page strongly, so a test about the page's lifetime has to reset that
// pointer first.
class ZAVOMobieRegistViewControllerTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        // Has to be in place before a registration succeeds: the tests read the opening of this
        // screen from performed and performedNamed.
        recordScreens({ "ZAVOPersonalDataViewController" });
        page = open<ZAVOMobieRegistViewController>("ZAVOMobieRegistViewController");
        // A fatal failure here skips the test body, which uses page without a null check.
        ASSERT_NE(page, nullptr);
    }
    // Goes through the real button, so the page's number check and its guard against a running
    // request take part.
    void requestCode(const std::string& phone)
    {
        replaceText(*page->mobileTextField(), phone);
        tapView(*page->reSendButton());
    }
    // Leaves the phone field alone; a test that cares about the number types it itself.
    void fill(const std::string& code, const std::string& password)
    {
        replaceText(*page->validTextField(), code);
        replaceText(*page->passwordTextField(), password);
    }
    // Says that a registration was sent and answered, not that it succeeded: the refused ones pass
    // here too. It looks for more than zero requests, so a test that registers repeatedly has to
    // compare the count itself.
    bool registered() { return waitSettling([&] { return server.requestCount(kRegisterPath) > 0 && delivered(); }); }

    std::shared_ptr<ZAVOMobieRegistViewController> page;
};

TEST_F(ZAVOMobieRegistViewControllerTest, TheFormAsItOpens)
{
    EXPECT_EQ(page->titleView()->title(), "手机注册");
    EXPECT_TRUE(page->mobileTextField()->isFirstResponder()) << "the phone field has the keyboard";
    EXPECT_EQ(page->reSendButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(page->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(page->mobileTextField()->keyboardType(), ui::KeyboardType::PhonePad);
    EXPECT_EQ(page->validTextField()->keyboardType(), ui::KeyboardType::NumberPad);
    // One opened page counts one event, as viewDidLoad reports it.
    EXPECT_EQ(events("userMobileRegist"), 1u);
    // A touch outside the fields closes the keyboard.
    window->tap({ 200, 400 });
    settle(0.1);
    EXPECT_FALSE(page->mobileTextField()->isFirstResponder());
}

TEST_F(ZAVOMobieRegistViewControllerTest, OnlyElevenAsciiDigitsStartingWithOneAskForACode)
{
    struct Case {
        const char* phone;
        bool sent;
    };
    // The near misses each break one rule: ten digits, a leading 2, a country prefix, spaces
    // between eleven digits. The full-width row has eleven digits too, but each takes three bytes
    // in UTF-8 and none is ASCII.
    const Case cases[] = {
        { "13800138000", true },
        { "1380013800", false },
        { "23800138000", false },
        { "+8613800138000", false },
        { "138 0013 8000", false },
        { "１３８００１３８０００", false },
        { "", false },
        { "13900139000", true },
    };
    // The number of requests expected so far. It grows with the accepted cases only, so a rejected
    // number must leave the server's count where it was.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        // Clears the message of the case before, which would otherwise satisfy the next check by
        // itself.
        ui::HUD::dismiss();
        settle(0.5);
        requestCode(c.phone);
        if (!c.sent) {
            EXPECT_EQ(hudText(), "请输入正确的手机号码");
            // The condition is never true, so this just runs the loop for 0.05 seconds and gives a
            // wrongly sent request time to show up in the count.
            loop().runUntil([] { return false; }, 0.05);
            EXPECT_EQ(server.requestCount(kCodePath), sent);
            continue;
        }
        ++sent;
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kCodePath) == sent && delivered(); }));
        EXPECT_EQ(server.lastRequest(kCodePath)->param("phoneNumber"), c.phone);
        // The count-down starts with the reply's handling, which may come a
        // turn after the reply itself: the clock moves only once it runs.
        ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
        // Ready again for the next case.
        loop().advance(31);
        // The 31 seconds go one past the count of 30; a button still counting would swallow the
        // next case's tap.
        ASSERT_TRUE(waitTitle(*page->reSendButton(), "获取验证码"));
    }
    // A set drops repeats, so its size equals sent only if no id was used twice: two accepted
    // numbers, two ids.
    std::set<std::string> ids;
    for (const auto& request : server.requests(kCodePath)) {
        EXPECT_TRUE(isUuid(request.param("deviceId"))) << request.param("deviceId");
        ids.insert(request.param("deviceId"));
    }
    EXPECT_EQ(ids.size(), sent) << "a fresh device id per request";
}

TEST_F(ZAVOMobieRegistViewControllerTest, TheCodeButtonCountsDownThirtySeconds)
{
    auto& button = *page->reSendButton();
    requestCode("13800138000");
    ASSERT_TRUE(waitTitle(button, "重新发送(30)"));
    EXPECT_FALSE(button.isUserInteractionEnabled());
    EXPECT_FALSE(ui::HUD::isVisible()) << "the loading HUD goes once the count runs";
    // No touches while counting: a tap sends nothing.
    tapView(button);
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(server.requestCount(kCodePath), 1u);
    // Moves one second at a time so that no title can be skipped. The count is padded to two
    // digits: nine seconds left reads 重新发送(09).
    for (int second = 29; second >= 1; --second) {
        loop().advance(1);
        char title[32];
        std::snprintf(title, sizeof title, "重新发送(%02d)", second);
        ASSERT_TRUE(waitTitle(button, title)) << title;
    }
    // The second after 01 brings the ready title back, so the whole count takes 30 steps: 29 in
    // the loop and this one.
    loop().advance(1);
    ASSERT_TRUE(waitTitle(button, "获取验证码"));
    EXPECT_TRUE(button.isUserInteractionEnabled());
}

// The count-down belongs to a successful request. After a refusal the user can correct the number
// and ask again at once.
TEST_F(ZAVOMobieRegistViewControllerTest, AFailedCodeRequestLeavesTheButtonReady)
{
    requestCode("13900000001"); // the sample service: already registered
    ASSERT_TRUE(waitSettling([&] { return hudText() == "该手机号码已经注册过"; }));
    EXPECT_EQ(page->reSendButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(page->reSendButton()->isUserInteractionEnabled());
}

TEST_F(ZAVOMobieRegistViewControllerTest, ADoubleTapSendsOneTextMessage)
{
    // Holding the reply keeps the request running when the second tap lands. That is the stretch
    // before the count-down, where the page relies on isRunning().
    server.hold("POST", kCodePath);
    requestCode("13800138000");
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->reSendButton());
    server.releaseAll();
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    EXPECT_EQ(server.requestCount(kCodePath), 1u);
}

TEST_F(ZAVOMobieRegistViewControllerTest, AClosedPageCountsOn)
{
    std::weak_ptr<ZAVOMobieRegistViewController> weak = page;
    // Keeps the button reachable for its title after the page pointer is gone.
    auto button = page->reSendButton();
    requestCode("13800138000");
    ASSERT_TRUE(waitTitle(*button, "重新发送(30)"));
    nav->popViewController(false);
    // Drops the fixture's own reference; with it the weak pointer could not expire, and the last
    // check would fail.
    page.reset();
    settle();
    loop().advance(1);
    // From 30 to 28 although advance moves a single second: the other one passes in the steps
    // before it, while the page is closed and settles.
    ASSERT_TRUE(waitTitle(*button, "重新发送(28)"));
    EXPECT_FALSE(weak.expired()) << "the count-down keeps the page";
    loop().advance(30);
    ASSERT_TRUE(waitTitle(*button, "获取验证码"));
    EXPECT_TRUE(waitSettling([&] { return weak.expired(); }, 2)) << "and lets go at its end";
}

TEST_F(ZAVOMobieRegistViewControllerTest, TheFormIsCheckedBeforeRegistering)
{
    struct Case {
        const char* code;
        const char* password;
        const char* message; // nullptr: sent
    };
    // The first row breaks both rules and expects the code's message, which fixes the order of the
    // checks. The five Chinese characters are 15 bytes in UTF-8 and still too short, so the length
    // counts characters, not bytes.
    const Case cases[] = {
        { "", "12345", "验证码不能为空" },
        { "", "123456", "验证码不能为空" },
        { "8642", "12345", "密码小于6位" },
        { "8642", "密码五个字", "密码小于6位" },
        { "8642", "123456", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.password);
        fill(c.code, c.password);
        tapView(*page->registerButton());
        if (c.message) {
            EXPECT_EQ(hudText(), c.message);
            EXPECT_EQ(server.requestCount(kRegisterPath), 0u);
        }
    }
    // No number was typed in this test, and the registration goes out all the same, since only the
    // code and the password are checked.
    ASSERT_TRUE(registered());
    auto sent = server.lastRequest(kRegisterPath);
    EXPECT_EQ(sent->param("password"), "123456");
    EXPECT_EQ(sent->param("authcode"), "8642");
    EXPECT_TRUE(isUuid(sent->param("deviceId")));
}

TEST_F(ZAVOMobieRegistViewControllerTest, ARegistrationMakesTheNewUserCurrentAndOpensTheFirstSetup)
{
    // Makes sure the flag starts unset, so that finding it set below is the registration's doing.
    ASSERT_FALSE(defaults().boolForKey(AppDelegate::kNotFirstLaunchKey));
    requestCode("13900139000");
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    // The phone field changed after the code came: the registration goes
    // out with what it holds now.
    replaceText(*page->mobileTextField(), "13900139001");
    fill("8642", "secret1");
    tapView(*page->registerButton());
    ASSERT_TRUE(registered());
    ASSERT_TRUE(waitSettling([&] { return !performedNamed("ZAVOPersonalDataViewController").empty(); }));

    EXPECT_EQ(server.lastRequest(kRegisterPath)->param("phoneNumber"), "13900139001");
    auto me = Account::me();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->uid(), 104550);
    EXPECT_EQ(events("finishRegister"), 1u);
    EXPECT_TRUE(defaults().boolForKey(AppDelegate::kNotFirstLaunchKey));
    EXPECT_EQ(window->rootViewController(), ZAVOTabBarManage::sharedInstance().mainViewController());
    auto setup = performedNamed("ZAVOPersonalDataViewController");
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].arguments.flag("shouldShowFinishButton"), true);

    // The headers were renewed at once: the next request is signed for the
    // new user.
    server.clearRequests();
    // Any request would do here; this one only serves to show the headers that are sent after the
    // registration.
    SysConfig::retrieveSysConfigSuccess([] {});
    ASSERT_TRUE(waitSettling([&] { return server.requestCount("/rest/admin/sys/config.json") > 0; }));
    auto next = server.lastRequest("/rest/admin/sys/config.json");
    // The expected signature is rebuilt from the new user's id, the stored device id or "0" if
    // there is none, and the time taken from the request's own header, which a test cannot know
    // beforehand.
    EXPECT_EQ(next->header("uuToken"),
        ZAVOBaseHttpRequest::signature("104550", defaults().stringForKey("deviceId").empty() ? "0" : defaults().stringForKey("deviceId"),
            next->header("clientTime"), platform::Configuration::shared().signingKey()));
}

TEST_F(ZAVOMobieRegistViewControllerTest, ARefusedRegistrationSaysWhyAndSignsTheSocialLoginOut)
{
    // Stores a Weibo login, so that the sign-out after the failure can be seen in the SDK's log.
    defaults().setObject(ZAVOWeiboHTTPClient::kUserInfoKey, platform::Json { { "access_token", "WB-1" }, { "uid", "5" } });
    server.route("POST", kRegisterPath, devservice::Reply::envelope("null", -1032));
    replaceText(*page->mobileTextField(), "13900139000");
    fill("0000", "123456");
    tapView(*page->registerButton());
    ASSERT_TRUE(registered());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "验证码错误"; }));
    EXPECT_EQ(platform::sdk::WeiboSDK::log().count("logOutWithToken"), 1u);
    // No screen was opened: a refused registration leaves the user on the form.
    EXPECT_TRUE(performed.empty());
    EXPECT_EQ(page->validTextField()->text(), "0000") << "the fields keep their text";
}

// Her code, typed right after her fifth typo killed it, is told as gone
// with a word to ask another, not as one more wrong code.
TEST_F(ZAVOMobieRegistViewControllerTest, HerCodeTypedRightAfterItDiedSaysToAskAnother)
{
    std::shared_ptr<devservice::AccountState> accounts;
    // Replaces the fixed replies with a service that keeps state, as this test needs a code that
    // is really issued and then used up.
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    std::string texted;
    accounts->logins()->setTextMessages([&texted](const std::string&, const std::string& code) { texted = code; });
    requestCode("13900139000");
    ASSERT_TRUE(waitSettling([&] { return !texted.empty() && delivered(); }));
    // Picks a wrong code that cannot equal the issued one, even if that happens to be 111111.
    const std::string typo = texted == "111111" ? "222222" : "111111";
    for (int i = 0; i < devservice::LoginAccounts::kCodeTries; ++i) {
        SCOPED_TRACE(i);
        // Every wrong try gives the same message, so the old one has to go before the next can be
        // told apart from it.
        ui::HUD::dismiss();
        fill(typo, "123456");
        tapView(*page->registerButton());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kRegisterPath) == size_t(i + 1) && hudText() == "验证码错误"; }));
    }
    ui::HUD::dismiss();
    fill(texted, "123456");
    tapView(*page->registerButton());
    // This is the request after the last allowed try. It carries the right code, so the message
    // that follows can only come from the code having expired.
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kRegisterPath) == size_t(devservice::LoginAccounts::kCodeTries + 1) && delivered(); }));
    EXPECT_TRUE(waitSettling([&] { return hudText() == "验证码已失效，请重新获取"; })) << hudText();
    EXPECT_TRUE(performed.empty());
    // The callback refers to the local string texted, so it is taken out before that string goes
    // away.
    accounts->logins()->setTextMessages(nullptr);
}

TEST_F(ZAVOMobieRegistViewControllerTest, AReplyNamingNoUserChangesNothing)
{
    // Signs in user 57 first, so a reply without a user can be seen to leave the current account
    // as it was.
    signIn(57);
    server.route("POST", kRegisterPath, devservice::Reply::envelope(R"({"token":"x"})"));
    replaceText(*page->mobileTextField(), "13900139000");
    fill("8642", "123456");
    tapView(*page->registerButton());
    ASSERT_TRUE(registered());
    EXPECT_EQ(Account::me()->uid(), 57);
    EXPECT_TRUE(performed.empty());
}

TEST_F(ZAVOMobieRegistViewControllerTest, ADoubleTapRegistersOnce)
{
    // With the reply held, the second tap falls while m_registering is still set.
    server.hold("POST", kRegisterPath);
    replaceText(*page->mobileTextField(), "13900139000");
    fill("8642", "123456");
    tapView(*page->registerButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->registerButton());
    server.releaseAll();
    // Waits until the first registration has opened its screen and the replies are delivered, so a
    // second request would be in the count by then.
    ASSERT_TRUE(waitSettling([&] { return !performedNamed("ZAVOPersonalDataViewController").empty() && delivered(); }));
    EXPECT_EQ(server.requestCount(kRegisterPath), 1u);
}

TEST_F(ZAVOMobieRegistViewControllerTest, ScreenshotWithACountingButton)
{
    replaceText(*page->mobileTextField(), "13800138000");
    tapView(*page->reSendButton());
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(30)"));
    // Three seconds into the count give 30 - 3 = 27, a title that does not change until the clock
    // is moved again.
    loop().advance(3);
    ASSERT_TRUE(waitTitle(*page->reSendButton(), "重新发送(27)"));
    fill("8642", "secret1");
    // Ends editing so that no field has the keyboard when the picture is taken.
    page->endEditing();
    settle();
    expectScreenshot("mobile-regist");
}

} // namespace
