/*
 * Drives the login screen through its views against a scripted service and scripted QQ and Weibo
 * clients, then checks what the user, the server and the rest of the app see. A test presents the
 * screen over the tab bar or the launch guide, routes or holds the server's reply, taps or types,
 * and waits on a condition before it reads the outcome. The outcome is collected by the shared
 * fixture: finished has one entry per login notification, performed the screens opened through the
 * router. HUD, router, account, SDK logs and request counts are shared state, so a test that runs
 * several rounds has to clear them in between.
 */
#include "account/login/ZAVOLoginTestFixture.h"
#include "platform/foundation/DeviceProfile.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/client/ZAVONetWorkManage.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "frame/startup/ZAVOLaunchGuideViewController.h"
#include "platform/ui/text/KeyboardAvoidance.h"
#include "testsupport/LogLines.h"

namespace {

using devservice::Reply;
using platform::Json;
using QQLogin = platform::sdk::TencentOAuth::Script::Login;
using WeiboAuthorize = platform::sdk::WeiboSDK::Script::Authorize;

// A service account as the login replies give it; `regTime` absent for an
// account a first social login has just made.
Json accountReply(int uid, bool withRegTime)
{
    // The birthday is what the success test later reads back: 2025-09-01 00:00:00 has to end up in
    // the defaults as 2025年09月01日.
    Json account = { { "uid", uid }, { "nickname", "新用户" + std::to_string(uid) }, { "token", "0a1b2c3d4e5f60718293a4b5c6d7e8f9" },
        { "babyBirthday", "2025-09-01 00:00:00" }, { "babyGender", 1 }, { "city", "浙江省-杭州市-西湖区" } };
    // The key is left out rather than sent empty. Its presence alone decides which ending the
    // tests expect: finishLogin and a dismissed screen with it, finishRegister and the personal
    // data form without it.
    if (withRegTime)
        account["regTime"] = "2025-01-06 19:20:00";
    return account;
}

// Adds a before and after pair for the sign-out check to the login fixture. storeQQLogin plants a
// token directly in the defaults, without going through QQ, and signedOut waits for the logout and
// then asks the share utilities whether a QQ login is left.
class ZAVOLoginViewControllerTest : public ZAVOLoginTestFixture {
protected:
    // A stored QQ login, so that a sign-out has something to end.
    void storeQQLogin() { defaults().setString("qqToken", kQQToken); }
    bool signedOut()
    {
        // The log is compared with exactly one logout, so a test that checks several sign-outs has
        // to call resetClients between them, or the count would run on to two. The second
        // condition covers the stored login itself, not just the call to the SDK.
        return waitSettling([] { return platform::sdk::TencentOAuth::log().count("logout") == 1; }, 5)
            && !ZAVOShareUtilities::isQQLoggedIn();
    }
};

// Covers the checks made before anything is sent. A refusal has to show its message, focus the
// field at fault and leave the request count as it was; whatever passes goes to the service
// exactly as typed.
TEST_F(ZAVOLoginViewControllerTest, OnlyAnEmptyNameAndAShortPasswordAreRefusedHere)
{
    auto login = presentOverTabBar();
    server.route("POST", kLoginPath, entitytest::serviceError(-1011));
    struct Case {
        const char* name;
        const char* password;
        const char* message; // none: sent as typed
        bool nameFocused;
    };
    // Length is counted in characters, not bytes: 密码一二三 is five characters, though fifteen bytes
    // in UTF-8, and is refused, while the six characters of 六个字的密码 pass. The name is only checked
    // for being empty, so abc and even abc with a trailing space go out.
    const Case cases[] = {
        { "", "123456", "输入正确的手机号码或是邮箱地址", true },
        { "abc", "12345", "密码小于6位", false },
        { "abc", "密码一二三", "密码小于6位", false },
        { "abc", "123456", nullptr, false },
        { "abc ", "六个字的密码", nullptr, false },
    };
    // The server's count runs on over the cases, so each case is compared with the number sent so
    // far. The three refused cases leave it at 0 and the last two bring it to 2.
    size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        // Two neighbouring cases expect the same short-password message, so one left over from the
        // case before would let the next pass without showing anything.
        ui::HUD::dismiss();
        logInWithPassword(*login, c.name, c.password);
        if (c.message) {
            EXPECT_EQ(hudText(), c.message);
            auto& focused = c.nameFocused ? login->ueserNameTextField() : login->passwordTextField();
            EXPECT_TRUE(focused->isFirstResponder());
            EXPECT_EQ(server.requestCount(kLoginPath), sent) << "nothing sent";
            continue;
        }
        ++sent;
        // The request reaching the server is not enough: the HUD text below depends on the reply,
        // so the wait also asks for its delivery.
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kLoginPath) == sent && delivered(); }));
        auto request = server.lastRequest(kLoginPath);
        EXPECT_EQ(request->param("username"), c.name) << "sent as typed, untrimmed";
        EXPECT_EQ(request->param("password"), c.password);
        // The routed reply refuses the login, which keeps the screen in place for the next case.
        EXPECT_EQ(hudText(), "登录失败");
    }
}

// Runs the three ways in against first or later launch and existing or new account, twelve
// combinations, and holds them to one set of expectations. Only regTime and firstLaunch change
// what is expected; the way in does not.
TEST_F(ZAVOLoginViewControllerTest, EveryWayInEndsInTheSameSuccessSequence)
{
    enum class Way { Password, QQ, Weibo };
    struct Case {
        Way way;
        bool firstLaunch;
        bool regTime;
    };
    std::vector<Case> cases;
    for (Way way : { Way::Password, Way::QQ, Way::Weibo })
        for (bool firstLaunch : { false, true })
            for (bool regTime : { true, false })
                cases.push_back({ way, firstLaunch, regTime });

    for (const auto& c : cases) {
        const char* wayName = c.way == Way::Password ? "password" : c.way == Way::QQ ? "QQ" : "Weibo";
        SCOPED_TRACE(std::string(wayName) + (c.firstLaunch ? ", first launch" : "") + (c.regTime ? ", existing" : ", new"));
        // Each round starts as a guest with no life stage stored and with emptied logs. Without
        // this the checks for exactly one notification, one event or one configuration request
        // would count earlier rounds, and status_type would be non-zero before the login ran.
        Account::makeTempAccount();
        defaults().removeObjectForKey("status_type");
        resetClients();
        platform::sdk::MobClick::resetForTests();
        performed.clear();
        finished.clear();
        server.clearRequests();
        ui::HUD::dismiss();
        // The case's index in the vector gives each round its own uid, 100500 to 100511, so an
        // account left from an earlier round cannot satisfy the uid check. This relies on c being
        // a reference into cases; with a copy the subtraction would be meaningless.
        const int uid = 100500 + int(&c - cases.data());
        const Reply reply = entitytest::ok(accountReply(uid, c.regTime));
        auto login = c.firstLaunch ? presentOverGuide() : presentOverTabBar();

        switch (c.way) {
        case Way::Password:
            server.route("POST", kLoginPath, reply);
            logInWithPassword(*login, "13800138000", "secret-77");
            break;
        case Way::QQ:
            server.route("POST", kQQLoginPath, reply);
            scriptQQ();
            tapView(*login->qqLoginButton());
            break;
        case Way::Weibo:
            server.route("POST", kWeiboLoginPath, reply);
            scriptWeibo();
            tapView(*login->weiboLoginButton());
            break;
        }
        // Drops the test's own reference before the login completes. The first launch takes the
        // screen off the window in the middle of the sequence, and the sequence has to finish
        // without the test keeping the screen alive.
        login.reset();
        ASSERT_TRUE(waitForOutcome());
        // Lets pending work run before counting, so that a second notification arriving late would
        // show up in the size check.
        settle();

        ASSERT_EQ(finished.size(), 1u) << "\"ZAVOUserLogInFinish\" exactly once";
        // The entry holds what the fixture saw at the moment of the notification. Checking its
        // fields, rather than the state now, proves the order: root, flag, event and form all come
        // before the notification.
        const auto& at = finished.front();
        EXPECT_EQ(Account::me()->uid(), uid);
        EXPECT_TRUE(at.flagSet);
        EXPECT_TRUE(at.tabBarIsRoot);
        EXPECT_EQ(at.finishLogin, c.regTime ? 1u : 0u) << "sent before the notification";
        EXPECT_EQ(at.finishRegister, c.regTime ? 0u : 1u);
        EXPECT_EQ(at.formsOpened, c.regTime ? 0u : 1u) << "the form opens before the notification";
        EXPECT_EQ(defaults().stringForKey("baby_birthday"), "2025年09月01日") << "life stage derived from the account";
        EXPECT_NE(defaults().integerForKey("status_type"), 0);
        auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
        EXPECT_EQ(window->rootViewController(), tab);
        auto forms = performedNamed("ZAVOPersonalDataViewController");
        // An existing account goes through the app reset, which dismisses the screen and asks for
        // the configuration again. A new one skips the reset, so the form request is there and the
        // configuration request is not.
        if (c.regTime) {
            EXPECT_TRUE(forms.empty());
            EXPECT_EQ(tab->presentedViewController(), nullptr) << "the login screen is dismissed";
            EXPECT_EQ(router().topViewController(), tab->selectedViewController()) << "the top controller reset";
            EXPECT_EQ(server.requestCount("/rest/admin/sys/config.json"), 1u) << "the configuration asked again";
        } else {
            ASSERT_EQ(forms.size(), 1u);
            EXPECT_EQ(forms.front().arguments.flag("shouldShowFinishButton"), true);
            EXPECT_EQ(server.requestCount("/rest/admin/sys/config.json"), 0u) << "no initBaseSetting";
            // On a first launch the tab bar has replaced the guide as root, and the login stack
            // went with the guide. Only over the tab bar is there still a stack to look at, with
            // the login screen first and the form second.
            if (!c.firstLaunch) {
                EXPECT_EQ(tab->presentedViewController(), loginNav) << "the login screen stays under the form";
                EXPECT_EQ(loginNav->viewControllers().size(), 2u);
            }
        }
        // Takes the whole hierarchy down, so that the next round presents its screen on a fresh
        // root and not over this round's stack.
        window->setRootViewController(nullptr);
        loginNav.reset();
        guide.reset();
        settle();
    }
}

TEST_F(ZAVOLoginViewControllerTest, APasswordLoginShowsItsSuccessOverTheTabBar)
{
    auto login = presentOverTabBar();
    logInWithPassword(*login, "13800138000", "secret-77");
    // The notification alone does not settle which message is up, so the wait also asks for a HUD
    // in the success style before its text is read. No reply is routed here: the account named
    // below comes from the fixture's standing answer.
    ASSERT_TRUE(waitSettling([&] { return !finished.empty() && ui::HUD::current() && ui::HUD::current()->style() == ui::HUDStyle::Success; }));
    EXPECT_EQ(hudText(), "登录成功");
    EXPECT_EQ(Account::me()->nickname(), "小雨妈妈");
}

TEST_F(ZAVOLoginViewControllerTest, AFailedLoginSaysSoAndSignsTheSocialLoginOut)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    // Three different depths of failure: an error code in a well-formed reply, an HTTP error whose
    // body is not JSON, and a success reply whose account has no uid. The last one must not count
    // as a login although the service reports no error.
    const Case cases[] = {
        { "refused (-1011)", entitytest::serviceError(-1011) },
        { "HTTP 500", Reply(500, "text/plain", "busy") },
        { "a reply naming no user", entitytest::ok(Json { { "nickname", "无名" } }) },
    };
    auto login = presentOverTabBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetClients();
        // Stored again in each round, because the failed login of the round before has signed it
        // out.
        storeQQLogin();
        server.route("POST", kLoginPath, c.reply);
        logInWithPassword(*login, "13800138000", "secret-77");
        ASSERT_TRUE(waitSettling([&] { return delivered() && !login->isLoggingIn(); }));
        EXPECT_EQ(hudText(), "登录失败") << "the last message";
        EXPECT_TRUE(signedOut());
        // The uid in the defaults is still the one from before the attempt, so a failed login has
        // not half written an account, not even from the reply that carried a nickname.
        EXPECT_EQ(defaults().stringForKey("uid"), "1000") << "nothing changed";
        EXPECT_TRUE(finished.empty());
        EXPECT_EQ(ZAVOTabBarManage::sharedInstance().mainViewController()->presentedViewController(), loginNav);
    }
}

// Follows the social failures in three steps: refused by QQ itself, granted by QQ but refused by
// the service, and an outside app that gives no answer at all. They differ in what the HUD shows
// and in what frees the buttons.
TEST_F(ZAVOLoginViewControllerTest, ASocialLoginRefusedShowsNothingAndStopsTheTimer)
{
    auto login = presentOverTabBar();
    // QQ refused: the failure callback without an error.
    storeQQLogin();
    scriptQQ(QQLogin::Cancel);
    tapView(*login->qqLoginButton());
    ASSERT_TRUE(signedOut());
    // QQ's refusal comes without an error, so there is no text to show, and the repeating loading
    // message has to be gone as well.
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(login->timer(), nullptr);
    EXPECT_FALSE(login->isLoggingIn());

    // QQ granted, the service refusing: the error's text, the timer stopped.
    resetClients();
    // From here QQ grants the login, so the request reaches the service and it is the service's
    // error that ends it. The HUD then carries that error's text and not the password login's
    // message.
    scriptQQ();
    server.route("POST", kQQLoginPath, entitytest::serviceError(-1002));
    tapView(*login->qqLoginButton());
    ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount(kQQLoginPath) == 1 && !login->isLoggingIn(); }));
    EXPECT_EQ(login->timer(), nullptr);
    EXPECT_NE(hudText(), "登录失败") << "no \"登录失败\" on the social road";
    EXPECT_NE(hudText(), "");

    // Weibo refused or without a user id: nothing is called; the buttons
    // are free again once the app is active again, or a second later.
    for (auto answer : { WeiboAuthorize::Refuse, WeiboAuthorize::NoUid }) {
        for (bool becomesActive : { true, false }) {
            resetClients();
            ui::HUD::dismiss();
            scriptWeibo(answer);
            tapView(*login->weiboLoginButton());
            // Well short of the one-second limit, so the login must still be running here. The
            // other branch then waits a further second, 1.2 in all, which is past the limit; with
            // the notification the buttons are freed without that wait.
            settle(0.2);
            EXPECT_TRUE(login->isLoggingIn());
            if (becomesActive)
                platform::NotificationCenter::defaultCenter().post(ui::Application::kDidBecomeActiveNotification);
            else
                settle(1);
            EXPECT_FALSE(login->isLoggingIn());
            EXPECT_EQ(server.requestCount(kWeiboLoginPath), 0u);
            EXPECT_EQ(hudText(), "");
        }
    }
    EXPECT_TRUE(finished.empty());
}

// Holding the server's reply keeps the login open for as long as the test needs to watch the HUD.
TEST_F(ZAVOLoginViewControllerTest, QQShowsItsLoadingMessageAgainEveryTenthUntilTheAnswerAndWeiboOnce)
{
    auto login = presentOverTabBar();
    scriptQQ();
    server.hold("POST", kQQLoginPath);
    tapView(*login->qqLoginButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    ASSERT_NE(login->timer(), nullptr);
    // Each round takes the message down and moves the loop on by one interval of 0.1 seconds,
    // after which it has to be back. Three rounds show that the timer repeats and did not fire
    // just once.
    for (int tick = 0; tick < 3; ++tick) {
        ui::HUD::dismiss();
        EXPECT_EQ(hudText(), "");
        loop().advance(ZAVOLoginViewController::kSocialLoadingInterval);
        EXPECT_EQ(hudText(), "登录中");
        EXPECT_EQ(ui::HUD::current()->maskType(), ui::HUDMaskType::Clear) << "the screen takes no touches meanwhile";
    }
    // Held weakly, so that the test does not keep the timer alive itself. Afterwards it may be
    // freed or merely invalidated; both mean that it no longer fires.
    std::weak_ptr<platform::Timer> timer = login->timer();
    server.releaseAll();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
    // Ten timer intervals: a timer still running would have put the loading message back by now.
    settle(1);
    EXPECT_NE(hudText(), "登录中");

    // Weibo: once, no timer.
    window->setRootViewController(nullptr);
    // The first screen has to be gone and the logs cleared, because the second half waits on the
    // same finished list and would otherwise return at once with the QQ login's entry.
    settle();
    finished.clear();
    resetClients();
    login = presentOverTabBar();
    scriptWeibo();
    server.hold("POST", kWeiboLoginPath);
    tapView(*login->weiboLoginButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(hudText(), "登录中");
    EXPECT_EQ(ui::HUD::current()->maskType(), ui::HUDMaskType::Clear);
    EXPECT_EQ(login->timer(), nullptr);
    ui::HUD::dismiss();
    // Five of QQ's intervals pass after the message was taken down, and it stays down, so Weibo
    // has no repeating timer behind it.
    settle(0.5);
    EXPECT_EQ(hudText(), "");
    server.releaseAll();
    ASSERT_TRUE(waitForOutcome());
}

TEST_F(ZAVOLoginViewControllerTest, TheQQTimerEndsWithTheScreen)
{
    // Counted before the screen exists, so the number can be compared after it is gone, whatever
    // other observers are registered.
    const size_t keyboardObservers = platform::NotificationCenter::defaultCenter().observerCount(ui::Keyboard::kWillShowNotification);
    auto login = presentOverTabBar();
    scriptQQ();
    server.hold("POST", kQQLoginPath);
    tapView(*login->qqLoginButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    std::weak_ptr<platform::Timer> timer = login->timer();
    ASSERT_FALSE(timer.expired());
    // The clear mask keeps the user's taps away meanwhile: the screen is
    // closed as its close button would.
    EXPECT_EQ(ui::HUD::current()->maskType(), ui::HUDMaskType::Clear);
    // Only weak references may remain once login and loginNav are reset below; a strong one in the
    // test would hide a leak.
    std::weak_ptr<ZAVOLoginViewController> weak = login;
    login->close();
    login.reset();
    loginNav.reset();
    settle();
    // A repeating timer or a pending request that held the screen strongly would keep it alive
    // here, since the server's reply is still held back.
    EXPECT_TRUE(weak.expired()) << "nothing holds a closed screen, the timer least of all";
    auto& center = platform::NotificationCenter::defaultCenter();
    EXPECT_EQ(center.observerCount(ui::Keyboard::kWillShowNotification), keyboardObservers)
        << "its keyboard registrations ended with it";
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
    // The answer that comes afterwards finds no screen.
    server.releaseAll();
    // The late reply is still delivered to the client. With the screen gone it must not run the
    // success sequence, so no notification is posted.
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    EXPECT_TRUE(finished.empty());
}

// Checks that a running login blocks its own button and the other ways in. The password half taps
// while the reply is held back; the QQ half taps twice in immediate succession.
TEST_F(ZAVOLoginViewControllerTest, ADoubleTapLogsInOnce)
{
    auto login = presentOverTabBar();
    server.hold("POST", kLoginPath);
    replaceText(*login->ueserNameTextField(), "13800138000");
    replaceText(*login->passwordTextField(), "secret-77");
    login->endEditing();
    tapView(*login->loginButton());
    // Once the server holds the request, the login is certainly under way, so the three taps below
    // fall inside it and not before or after.
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*login->loginButton());
    tapView(*login->qqLoginButton());
    tapView(*login->weiboLoginButton());
    server.releaseAll();
    ASSERT_TRUE(waitForOutcome());
    // The counts are read only after things have settled, as a request or an authorisation started
    // late by one of the blocked taps would otherwise be missed.
    settle();
    EXPECT_EQ(server.requestCount(kLoginPath), 1u);
    EXPECT_EQ(platform::sdk::TencentOAuth::log().count("authorize"), 0u);
    EXPECT_EQ(platform::sdk::WeiboSDK::log().count("sendRequest"), 0u);
    EXPECT_EQ(finished.size(), 1u);

    // Two quick taps on QQ ask QQ once.
    window->setRootViewController(nullptr);
    settle();
    finished.clear();
    resetClients();
    login = presentOverTabBar();
    scriptQQ();
    // Both taps go straight to the window with no wait between them, so the guard has to be set by
    // the first tap itself and not by a later answer from QQ.
    window->tap(centreOf(*login->qqLoginButton()));
    window->tap(centreOf(*login->qqLoginButton()));
    ASSERT_TRUE(waitForOutcome());
    settle();
    EXPECT_EQ(platform::sdk::TencentOAuth::log().count("authorize"), 1u);
    EXPECT_EQ(server.requestCount(kQQLoginPath), 1u);
    EXPECT_EQ(finished.size(), 1u);
}

// With QQ missing its button is hidden and the row shifts left, so the two remaining buttons are
// not left off centre beside a gap.
TEST_F(ZAVOLoginViewControllerTest, WithoutQQTheRowMovesByAThirdOfItsWidth)
{
    struct Case {
        double width;
        bool installed;
    };
    auto& profile = platform::DeviceProfile::current();
    // The profile is shared by the whole process, so the width is put back at the end for the
    // tests that follow.
    const double savedWidth = profile.screenWidth;
    for (const auto& c : { Case { 320, true }, Case { 320, false }, Case { 375, true }, Case { 375, false } }) {
        SCOPED_TRACE(std::to_string(int(c.width)) + (c.installed ? " with QQ" : " without QQ"));
        profile.screenWidth = c.width;
        platform::sdk::QQApiInterface::script().installed = c.installed;
        auto login = std::dynamic_pointer_cast<ZAVOLoginViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOLoginViewController"));
        login->loadViewIfNeeded();
        // At a width of 320 without QQ the shift is (320 - 40) * 0.33 = 92.4, giving margins of
        // -72.4 and 112.4; at 375 it is 110.55, giving -90.55 and 130.55. The margins change by
        // opposite amounts, so they still add up to 40 and the row keeps its width.
        const double t = c.installed ? 0 : (c.width - 40) * 0.33;
        EXPECT_DOUBLE_EQ(login->leftMargin(), 20 - t);
        EXPECT_DOUBLE_EQ(login->rightMargin(), 20 + t);
        EXPECT_DOUBLE_EQ(login->quickLoginRow()->left(), 20 - t);
        EXPECT_EQ(login->qqLoginButton()->isHidden(), !c.installed);
        EXPECT_FALSE(login->weiboLoginButton()->isHidden());
        EXPECT_FALSE(login->phoneLoginButton()->isHidden());
    }
    profile.screenWidth = savedWidth;
}

TEST_F(ZAVOLoginViewControllerTest, ReturnMovesTheFocusAndTheKeyboardNeverCoversTheField)
{
    auto login = presentOverTabBar();
    server.route("POST", kLoginPath, entitytest::serviceError(-1011));
    auto& name = *login->ueserNameTextField();
    auto& password = *login->passwordTextField();
    type(name, "abc");
    // The name field gets Return as inserted text and the password field below gets it as a key
    // press, so both forms of it are tried. Neither may leave a line break in the text.
    name.insertText("\n");
    settle(0.5);
    EXPECT_EQ(name.text(), "abc") << "no line break is inserted";
    EXPECT_TRUE(password.isFirstResponder());
    type(password, "123456");
    password.keyReturn();
    settle(0.5);
    EXPECT_EQ(password.text(), "123456");
    EXPECT_EQ(ui::View::currentFirstResponder(), nullptr) << "editing ended";
    EXPECT_EQ(server.requestCount(kLoginPath), 0u) << "Return does not log in";

    // A focused field clears the keyboard; a touch on the background ends
    // editing and the content comes back.
    tapView(password);
    settle(0.5);
    const double keyboardTop = ui::Keyboard::shownFrame().origin.y;
    // Converting to no view gives window coordinates, the ones compared with the keyboard's frame.
    // The field's lower edge may touch the keyboard's top but not pass it; 0.001 allows for
    // rounding.
    EXPECT_LE(password.convertRectTo(password.bounds(), nullptr).maxY(), keyboardTop + 0.001);
    EXPECT_GE(login->keyboardAvoidance()->offset(), 0);
    window->tap({ 187, 200 });
    settle(0.5);
    EXPECT_FALSE(password.isFirstResponder());
    // The avoidance moves the content by the view's bounds origin, so zero means that nothing of
    // the shift is left.
    EXPECT_DOUBLE_EQ(login->view()->bounds().origin.y, 0);
}

TEST_F(ZAVOLoginViewControllerTest, RecoveryPromptAcceptsAPhoneNumberOrAnAddress)
{
    auto login = presentOverTabBar();
    recordScreens({ "ZAVOModifyPasswordViewController" });
    enum Kind { None, Phone, Email };
    struct Case {
        const char* text;
        Kind kind;
    };
    const Case cases[] = {
        { "13800138000", Phone },
        { "a@b.cn", Email },
        { "12345", None },
        { "a@b.abcde", None },
        { "138001380001", None },
        { "１３８００１３８０００", None },
        { "user.name+tag@mail.example.com", Email },
        { "", None },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        performed.clear();
        platform::sdk::MobClick::resetForTests();
        server.clearRequests();
        // Counted before the prompt opens. The prompt watches its field's text to enable the
        // button, and the count has to return to this number however it is closed, or the watches
        // would pile up with each opening.
        const size_t watchers = platform::NotificationCenter::defaultCenter().observerCount(ui::TextField::kTextDidChangeNotification);
        tapView(*login->forgetPasswordButton());
        auto alert = alertOf(*login);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "请输入邮箱或手机号码");
        EXPECT_EQ(alert->actions()[0]->title(), "取消");
        EXPECT_EQ(alert->actions()[1]->title(), "确定");
        ASSERT_EQ(alert->textFields().size(), 1u);
        auto& field = *alert->textFields().front();
        EXPECT_EQ(field.keyboardType(), ui::KeyboardType::EmailAddress);
        // The empty case is reached by typing x and deleting it, so the button is judged after an
        // edit that ends in an empty field and not merely in its initial state.
        replaceText(field, std::string(c.text).empty() ? "x" : c.text);
        if (std::string(c.text).empty())
            field.deleteBackward();
        auto ok = alert->actions()[1];
        EXPECT_EQ(ok->isEnabled(), c.kind != None);
        auto closed = [&] {
            EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(ui::TextField::kTextDidChangeNotification), watchers)
                << "the prompt's watch ends with it";
        };
        // With the confirm button disabled, cancelling is the only way out, and it must neither
        // send mail nor open a screen.
        if (c.kind == None) {
            tapAlertAction(*alert, "取消");
            closed();
            EXPECT_EQ(server.requestCount("/rest/user/password/sendemail.json"), 0u);
            EXPECT_TRUE(performed.empty());
            continue;
        }
        tapAlertAction(*alert, "确定");
        closed();
        if (c.kind == Phone) {
            ASSERT_EQ(performedNamed("ZAVOModifyPasswordViewController").size(), 1u);
            EXPECT_EQ(performed.front().arguments.text("phoneNumber"), c.text);
            EXPECT_EQ(events("retrievePassword"), 1u);
            EXPECT_EQ(loginNav->viewControllers().size(), 2u) << "pushed in the login screen's own stack";
            // Pops the reset page, so that the next round finds the login screen on top again and
            // the stack count of two holds each time.
            loginNav->popViewController(false);
            settle();
        } else {
            ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount("/rest/user/password/sendemail.json") == 1; }));
            EXPECT_EQ(server.lastRequest("/rest/user/password/sendemail.json")->param("email"), c.text);
            EXPECT_EQ(hudText(), "更改密码邮件已发送至该邮箱，请于邮件中打开更改链接");
        }
        ui::HUD::dismiss();
        settle();
    }
}

TEST_F(ZAVOLoginViewControllerTest, RecoveryMailFailuresAndACancelledRequest)
{
    auto login = presentOverTabBar();
    // Opens the prompt, enters the address and confirms. The old HUD is taken down first, so the
    // text checked afterwards belongs to this request.
    auto ask = [&](const std::string& address) {
        ui::HUD::dismiss();
        settle(0.5);
        tapView(*login->forgetPasswordButton());
        auto alert = alertOf(*login);
        ASSERT_TRUE(alert);
        replaceText(*alert->textFields().front(), address);
        tapAlertAction(*alert, "确定");
    };
    server.route("POST", "/rest/user/password/sendemail.json", entitytest::serviceError(-1001));
    ask("a@b.cn");
    ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount("/rest/user/password/sendemail.json") == 1; }));
    EXPECT_EQ(hudText(), "取回密码失败，请重试");

    // A request cancelled (as a logout cancels every request) only takes
    // the HUD down.
    server.hold("POST", "/rest/user/password/sendemail.json");
    ask("a@b.cn");
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    // The test puts up a HUD of its own so that there is something to take down. A cancelled
    // request must end with no HUD at all, whereas one treated as a failure would show the
    // recovery error.
    ui::HUD::showWithStatus("加载中");
    ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->operationQueue().cancelAllOperations();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }, 5));
    EXPECT_FALSE(ui::HUD::isVisible()) << hudText();
    // Lets the held reply go, so that the server is not left with an open request.
    server.releaseAll();
}

// The same button has two meanings. After the first launch closing goes back to the tab bar and
// the router follows; from the guide the app has no tab bar on screen yet, so the router must be
// left as it is.
TEST_F(ZAVOLoginViewControllerTest, CloseResetsTheRouterOnlyAfterTheFirstLaunch)
{
    // After the first launch: the router's top is the tab bar's again.
    auto login = presentOverTabBar();
    EXPECT_EQ(router().topViewController(), loginNav);
    tapView(*login->closeButton());
    settle();
    auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    EXPECT_EQ(tab->presentedViewController(), nullptr);
    EXPECT_EQ(router().topViewController(), tab->selectedViewController());

    // From the guide: only dismissed, back to the guide; the router untouched.
    login = presentOverGuide();
    // Gives the router a known top controller that closing would not choose by itself, so that an
    // unwanted reset would be visible below.
    router().setTopViewController(nav);
    tapView(*login->closeButton());
    settle();
    EXPECT_EQ(guide->presentedViewController(), nullptr);
    EXPECT_EQ(window->rootViewController(), guide);
    EXPECT_EQ(router().topViewController(), nav);
    EXPECT_TRUE(finished.empty());
}

TEST_F(ZAVOLoginViewControllerTest, PhoneOpensRegistrationInTheLoginStack)
{
    auto login = presentOverTabBar();
    tapView(*login->phoneLoginButton());
    settle();
    ASSERT_EQ(loginNav->viewControllers().size(), 2u);
    EXPECT_EQ(loginNav->viewControllers().back()->className(), "ZAVOMobieRegistViewController");
}

// Walks the whole road of a guest who meets a route that needs a login: the route is stopped, the
// prompt appears, its button opens the login screen, and a login by e-mail address ends back at
// the tab bar.
TEST_F(ZAVOLoginViewControllerTest, FromTheLoginPromptBackToTheTabBar)
{
    // Marks the first launch as past. The guest account is then reset and the screen dismissed,
    // instead of the root being swapped.
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    window->setRootViewController(tab);
    router().initTopViewController();
    settle();
    recordScreens({ "ZAVOCollectViewController" });
    // A guest's gated route.
    router().goToCollectViewController();
    settle();
    EXPECT_TRUE(performedNamed("ZAVOCollectViewController").empty());
    auto prompt = ZAVOPromptLoginView::sharedView();
    ASSERT_EQ(prompt->window(), window.get());
    tapAlertControl(*prompt->loginButton());
    settle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_EQ(router().topViewController(), presented) << "the login screen is the top controller";
    auto login = std::dynamic_pointer_cast<ZAVOLoginViewController>(presented->viewControllers().front());
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isViewVisible());

    logInWithPassword(*login, "xiaoyu@example.com", "secret-77");
    ASSERT_TRUE(waitForOutcome());
    settle();
    EXPECT_EQ(tab->presentedViewController(), nullptr);
    EXPECT_EQ(router().topViewController(), tab->selectedViewController());
    EXPECT_FALSE(Account::isGuestAccount());
}

TEST_F(ZAVOLoginViewControllerTest, FromTheGuideToTheTabBar)
{
    // Without this key the app counts as launched for the first time. The login has to set it
    // again, which the check at the end confirms.
    defaults().removeObjectForKey(AppDelegate::kNotFirstLaunchKey);
    auto launchGuide = ZAVOScreenRegistry::shared().makeScreen(AppDelegate::kGuideScreen);
    ASSERT_TRUE(launchGuide);
    window->setRootViewController(launchGuide);
    settle();
    std::static_pointer_cast<ZAVOLaunchGuideViewController>(launchGuide)->leftButtonOnClick();
    settle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(launchGuide->presentedViewController());
    ASSERT_TRUE(presented);
    auto login = std::dynamic_pointer_cast<ZAVOLoginViewController>(presented->viewControllers().front());
    ASSERT_TRUE(login);
    logInWithPassword(*login, "13800138000", "secret-77");
    // Releases the test's references before the login ends, as the root swap then leaves the login
    // sequence alone to keep its screen alive.
    login.reset();
    presented.reset();
    ASSERT_TRUE(waitForOutcome());
    settle();
    EXPECT_EQ(window->rootViewController(), ZAVOTabBarManage::sharedInstance().mainViewController());
    EXPECT_TRUE(defaults().boolForKey(AppDelegate::kNotFirstLaunchKey));
    EXPECT_EQ(events("finishLogin"), 1u);
}

// --- secrecy ----------------------------------------------------------------

TEST_F(ZAVOLoginViewControllerTest, TheLogSeesNeitherThePasswordNorTheWholeName)
{
    testsupport::LogLines::start();
    const std::string password = "Pw-Secret-77";
    auto login = presentOverTabBar();
    // A failure in transport, a refusal, then a login; by number and by
    // address.
    server.route("POST", kLoginPath, std::vector<Reply> { Reply(500, "text/plain", "down"), entitytest::serviceError(-1011),
        Reply::json(R"({"code":0,"result":{"uid":100231,"token":"5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7","regTime":"2025-01-06 19:20:00"}})") });
    // The routed replies are used up in order, so the first number meets the HTTP error, the
    // address the refusal and the second number the login. Each kind of name is thus logged at
    // least once on a failure.
    for (const char* name : { "13912345678", "xiaoyu.mama@example.com", "13912345678" }) {
        logInWithPassword(*login, name, password);
        // The field shows one character for each one typed, twelve here, but not the password
        // itself. Comparing with size() works because this password is plain ASCII, with one byte
        // to a character.
        EXPECT_EQ(platform::utf16Length(login->passwordTextField()->displayText()), password.size());
        EXPECT_EQ(login->passwordTextField()->displayText().find(password), std::string::npos);
        ASSERT_TRUE(waitSettling([&] { return delivered() && !login->isLoggingIn(); }));
    }
    ASSERT_TRUE(waitForOutcome());
    // The hook is taken off before the lines are read, so nothing logged from here on is added to
    // them.
    platform::log::setHook(nullptr);
    bool sawMasked = false, sawDomain = false;
    for (const auto& line : testsupport::LogLines::lines()) {
        // The account's token from the third reply is searched for along with the typed secrets,
        // and for the address the part before the @ counts as secret.
        for (const std::string& secret : { password, std::string("13912345678"), std::string("xiaoyu.mama"),
                 std::string("5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7") })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // The mask keeps the first three and last four digits, so 13912345678 appears as
        // 139****5678; an address is reduced to its domain. Finding both shows that the names were
        // logged in masked form and not simply left out.
        sawMasked |= line.find("139****5678") != std::string::npos;
        sawDomain |= line.find("@example.com") != std::string::npos;
    }
    EXPECT_TRUE(sawMasked);
    EXPECT_TRUE(sawDomain);
}

TEST_F(ZAVOLoginViewControllerTest, EMailPattern)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        { "a@b.cn", true },
        { "x.y_z%+-@mail.example.com", true },
        { "A@B.COM", true },
        { "", false },
        { "a@b", false },
        { "a@b.abcde", false },
        { "a@b.c", false },
        { "a@@b.cn", false },
        { " a@b.cn", false },
        { "a@b.cn\n", false },
        { "张@b.cn", false },
        { "a@b.cn.", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOLoginViewController::checkrEmailAddress(c.text), c.accepted) << c.text;
}

TEST_F(ZAVOLoginViewControllerTest, ScreenshotsWithAndWithoutQQ)
{
    for (bool installed : { true, false }) {
        platform::sdk::QQApiInterface::script().installed = installed;
        auto login = presentOverTabBar();
        replaceText(*login->ueserNameTextField(), "13800138000");
        replaceText(*login->passwordTextField(), "secret-77");
        login->endEditing();
        settle();
        expectScreenshot(installed ? "login" : "login-without-qq");
        // Dismissed without animation, so that the second picture is taken of a newly built screen
        // that reads the changed QQ setting.
        loginNav->dismissViewController(false);
        settle();
    }
}

} // namespace

namespace {

// The sample replies the app is shown with: a refused user name, and a QQ
// user who is new to the service.
TEST_F(ZAVOLoginViewControllerTest, TheSampleRepliesShowBothEndings)
{
    auto login = presentOverTabBar();
    // No reply is routed in this test: the fixture's own sample data refuses this number.
    logInWithPassword(*login, "13900000002", "secret-77");
    ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount(kLoginPath) == 1 && !login->isLoggingIn(); }));
    EXPECT_EQ(hudText(), "登录失败");
    EXPECT_TRUE(Account::isGuestAccount());

    scriptQQ();
    // This openId belongs to the sample user who is new to the service. The reply has to bring uid
    // 100598, and the registration event and the data form follow from the account being new.
    platform::sdk::TencentOAuth::script().openId = "7D2E4C8B0A1F3E5D6C7B8A9F0E1D2C3B";
    tapView(*login->qqLoginButton());
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(Account::me()->uid(), 100598);
    EXPECT_EQ(events("finishRegister"), 1u);
    EXPECT_EQ(performedNamed("ZAVOPersonalDataViewController").size(), 1u);
}

} // namespace
