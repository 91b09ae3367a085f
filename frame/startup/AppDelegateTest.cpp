/*
 * Drives the application delegate through launch, push registration, call-back URLs, badge, life
 * stage, login, logout and quitting, against scripted outside SDKs and a scripted server. The
 * tests call the delegate directly or through the application and an app switch, let the main loop
 * run, then read the outcome from shared state: the settings, the keychain, the store, the SDK
 * call logs and the server's request counts. Since that state is shared, settings that steer a
 * launch are written before it, and counts are compared with a baseline where earlier steps
 * already added to them. Results that arrive over the network are waited for before they are read.
 * The quit test stands outside the fixture because it ends its process.
 */
#include "frame/startup/AppDelegate.h"

#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Window.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/questions/Question.h"
#include "service/shop/CateItem.h"
#include "service/support/additions/NSDateISOString.h"
#include "service/system/SysConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using devservice::Reply;
using platform::Json;
using platform::UserDefaults;
using namespace platform::sdk;

// Keys into the scripted server: the tests count requests and read sent parameters by them, and
// for the guest and count paths also set the reply.
const char* const kConfigPath = "/rest/admin/sys/config.json";
const char* const kTokenPath = "/rest/user/deviceToken/update.json";
const char* const kGuestPath = "/rest/guest/reg.json";
const char* const kProfilePath = "/rest/user/profile/set.json";
const char* const kCountPath = "/rest/answer/util/count.json";

// Adds a fixed time zone and short accessors to the router fixture, whose server, loop, screen
// recorder and sign-in helpers the tests use.
class AppDelegateTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        // Pins the device to GMT+8 (28800 seconds), so day texts don't depend on the machine. A
        // service date at 00:00 GMT is then 08:00 on the same day.
        platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
    }
    // The handler and the default time zone are process-wide and would reach the next test if
    // left; they are undone before the base fixture takes its own state down.
    void TearDown() override
    {
        ZAVONetWorkManage::setClearImageCachesHandler(nullptr);
        platform::TimeZone::resetDefault();
        ZAVORouterTestFixture::TearDown();
    }

    // These hand out the shared objects themselves, so a value written here is what the delegate
    // reads.
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static AppDelegate& delegate() { return AppDelegate::shared(); }
    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }

    // Lets the work handed to the global queue and the main loop run.
    void drain()
    {
        // The queue goes first: what its work posts to the main loop is then still run by the next
        // step. The other way round it would be left waiting.
        platform::DispatchQueue::global().drain();
        loop().runUntilIdle();
    }
    // Gives day texts like 2016年01月20日, the form in which the settings keep birthdays and period
    // dates.
    static std::string dateText(platform::Date date) { return NSDateISOString::stringFromDateWithMidYear(date); }

};

// --- launch ----------------------------------------------------------------------

TEST_F(AppDelegateTest, ALaunchAfterTheFirstOpensOnTheTabBar)
{
    // The guide is recorded too, so its absence further down means that the launch did not choose
    // it, not that it could not be built.
    recordScreens({ "ZAVOLaunchGuideViewController", "ZAVOHomeViewController" });
    // This flag is what makes the launch a later one; without it the guide would become the root.
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    EXPECT_TRUE(delegate().didFinishLaunchingWithOptions(std::nullopt));
    auto& appWindow = delegate().window();
    ASSERT_TRUE(appWindow);
    EXPECT_EQ(ui::Window::keyWindow(), appWindow);
    EXPECT_EQ(appWindow->frame(), (ui::Rect { 0, 0, 375, 667 }));
    EXPECT_EQ(appWindow->rootViewController(), ZAVOTabBarManage::sharedInstance().mainViewController());
    // The root is the tab bar's controller, but the router's top is the navigation controller of
    // tab 0, where further screens are pushed.
    EXPECT_EQ(router().topViewController(), ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0));
    EXPECT_FALSE(lastMade("ZAVOLaunchGuideViewController"));
    EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(ui::HUD::defaultBackgroundColor(), ui::Color(229 / 255.0, 229 / 255.0, 229 / 255.0, 0.9));

    // The start-up initialisation: a local guest, headers, configuration.
    auto me = Account::me();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->uid(), Account::kGuestUid);
    EXPECT_FALSE(defaults().stringForKey("deviceId").empty());
    // The configuration comes by a request, so it is waited for; the count after it shows that one
    // request was enough.
    ASSERT_TRUE(wait([&] { return SysConfig::sysConfig() != nullptr; }));
    EXPECT_EQ(server.requestCount(kConfigPath), 1u);
    EXPECT_FALSE(server.lastRequest(kConfigPath)->header("X-APPID").empty());
}

TEST_F(AppDelegateTest, StartUpSetsUpTheOutsidePartiesAndRegistersForPush)
{
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    // In order: the outside libraries, then two push registrations, then the
    // alias of the local guest and its topic.
    std::vector<std::pair<uint64_t, std::string>> calls;
    // Each SDK keeps a log of its own. The calls carry a sequence number that is comparable across
    // the logs, so collecting the pairs and sorting them gives the order over all four.
    for (auto* log : { &TaeSDK::log(), &WXApi::log(), &MobClick::log(), &MiPushSDK::log() })
        for (auto& call : log->calls())
            if (!call.name.ends_with("LogPageView")) // the first tab's page statistics
                calls.emplace_back(call.sequence, call.name);
    // Pairs compare by their first member, so the sequence number decides and the name would
    // matter only on a tie.
    std::sort(calls.begin(), calls.end());
    std::vector<std::string> names;
    for (auto& c : calls)
        names.push_back(c.second);
    EXPECT_EQ(names, (std::vector<std::string> { "setAppTag", "asyncInit", "setSessionStateChangedHandler", "registerApp",
                         "startWithAppkey", "setAppVersion", "registerMiPush", "registerMiPush", "setAlias",
                         "subscribe" }));
    // Entries 0 and 1 are the two registrations because the alias and the topic come after them,
    // as the order above has shown.
    auto& registrations = MiPushSDK::log().calls();
    EXPECT_EQ(registrations[0].arguments["connect"], false);
    EXPECT_EQ(registrations[1].arguments["connect"], true);
    EXPECT_EQ(registrations[1].arguments["type"], 0);
    // The alias is "ask_" and the account's uid: 1000 for the local guest here, 57 for the
    // signed-in user at the end.
    EXPECT_EQ(MiPushSDK::log().last("setAlias")->arguments["alias"], "ask_1000");
    EXPECT_EQ(MiPushSDK::log().last("subscribe")->arguments["topic"], "default_topic");

    // The platform answers the registration with the token: handed to the
    // push client, kept as text and uploaded for the current account.
    loop().runUntilIdle();
    EXPECT_EQ(MiPushSDK::log().count("bindDeviceToken"), 2u) << "one token per registration";
    // The eight token bytes become hex digits in groups of four bytes, with a space between the
    // groups.
    EXPECT_EQ(defaults().stringForKey(AppDelegate::kDeviceTokenKey), "0a1b2c3d 4e5f6071");
    // The mark is set once the upload has gone through, so waiting for it makes sure there is a
    // request to read on the next line.
    ASSERT_TRUE(wait([&] { return defaults().boolForKey("should_not_upload_device_token"); }));
    EXPECT_EQ(server.lastRequest(kTokenPath)->param("deviceToken"), "0a1b2c3d 4e5f6071");

    // A push message arrives: reported as opened with its id, then routed.
    MiPushSDK::injectPayload({ { "_id_", "m-77" }, { "messageType", "104" } });
    loop().runUntilIdle();
    EXPECT_EQ(MiPushSDK::log().last("openAppNotify")->arguments["messageId"], "m-77");
    // Type 104, given as text, raises the mail counter. The first-launch test sends its type as a
    // number, so both forms have to be understood.
    EXPECT_EQ(defaults().integerForKey(ZAVOCountChangeUtilities::kNewMailCount), 1);

    // A signed-in user's alias after login.
    signIn(57);
    // Login does not launch the app again; running the base settings once more is what moves the
    // alias to the new account.
    delegate().initBaseSetting();
    EXPECT_EQ(MiPushSDK::log().last("setAlias")->arguments["alias"], "ask_57");
}

TEST_F(AppDelegateTest, AFirstLaunchOpensOnTheGuideAndStillRoutesItsPush)
{
    recordScreens({ "ZAVOLaunchGuideViewController" });
    // Registers the guide a second time, now as a screen that takes the whole window. The factory
    // has to add its screen to the recorded list itself, or lastMade would not find it.
    registry().registerScreen("ZAVOLaunchGuideViewController", [this](const ZAVOScreenArguments& arguments) {
        auto guide = ui::ViewController::make<ZAVORecordedScreen>("ZAVOLaunchGuideViewController", arguments);
        made.push_back(guide);
        return guide;
    }, { .wholeWindow = true });
    // No first-launch flag is set here, so this is a first launch, and the push that opened the
    // app comes in the launch options.
    Json options { { AppDelegate::kRemoteNotificationLaunchKey, { { "messageType", 2 } } } };
    EXPECT_TRUE(delegate().didFinishLaunchingWithOptions(options));
    EXPECT_EQ(delegate().window()->rootViewController(), lastMade("ZAVOLaunchGuideViewController"));
    // With the guide as root the launch must not even create the tab bar; routing the push has to
    // manage without it.
    EXPECT_FALSE(ZAVOTabBarManage::hasSharedInstance());
    EXPECT_EQ(defaults().integerForKey(ZAVOCountChangeUtilities::kNewAnswerCount), 1) << "the push was routed";

    // Until a guide is built the tab bar stands in.
    resetFrame();
    // Without a registered guide the flag alone cannot bring one up, which leads to the tab bar
    // although this is still a first launch.
    registry().unregister("ZAVOLaunchGuideViewController");
    delegate().didFinishLaunchingWithOptions(Json { { "other", 1 } });
    EXPECT_EQ(delegate().window()->rootViewController(), ZAVOTabBarManage::sharedInstance().mainViewController());
    // Options without the notification key route nothing, so the counter stays at the 1 from the
    // first launch.
    EXPECT_EQ(defaults().integerForKey(ZAVOCountChangeUtilities::kNewAnswerCount), 1);
}

TEST_F(AppDelegateTest, TerminatingSavesTheStore)
{
    // The item is inserted but deliberately not saved. It can be counted after termination only
    // because terminating wrote it to the store.
    auto item = context().insert<CateItem>();
    item->setTitle("婴儿湿巾");
    delegate().applicationWillTerminate();
    EXPECT_EQ(context().count<CateItem>(), 1u) << "the store file is opened again";
}

// --- call-back URLs ----------------------------------------------------------------

TEST_F(AppDelegateTest, CallBackURLsAreHandledByTheirRule)
{
    // Makes "zavo" the scheme for payment results. It has to be set before the URLs are offered,
    // since the payment rule compares against it.
    platform::Configuration::shared().setOverride(AppDelegate::kAlipaySchemeKey, "zavo");
    struct Case {
        std::string url;
        bool handled;
    };
    std::vector<Case> cases {
        { "zavo://safepay/?ResultStatus=9000", true }, // read by the payment library, which refuses it
        { "alipay://safepay/?x=1", false },
        { "zavo://safepayx/?x=1", true }, // a "zavo://" link: handled, nothing done
        { "zavo://dl/welfare/list", true },
        { "tbopen10000001://login?nonce=made-up", false },
        { "tencent100000002://qzapp/mqzone/0?nonce=made-up", false },
        { "wb100000001://response?nonce=made-up", false },
        { "wx0000000000000001://oauth?code=1", false },
        { "http://example.org/", false },
        { "not a url", false },
        { "", false },
        { "zavo:/x", false },
    };
    for (const Case& c : cases) {
        // Both entry points must give the same verdict, so each address is offered twice. That is
        // why the one payment address below leads to two library calls.
        EXPECT_EQ(delegate().handleOpenURL(c.url), c.handled) << c.url;
        EXPECT_EQ(delegate().openURL(c.url, "com.example"), c.handled) << c.url;
    }
    loop().runUntilIdle();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(AlipaySDK::log().count("processOrderWithPaymentResult"), 2u) << "only the right scheme and host";
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

TEST_F(AppDelegateTest, TheOutsideAppsAnswersComeBackThroughTheDelegate)
{
    // The payment in flight is the shop's: the result is handed on by name.
    std::vector<Json> paymentResults;
    // Plays the shop's part and collects what is handed on. A call without a result is stored as a
    // null value, so it would still show in the count.
    registry().registerAction(ZAVOThirdPartManage::kAlipayCallBackAction, [&](const ZAVOScreenArguments& arguments) {
        paymentResults.push_back(arguments.any<Json>("result").value_or(Json()));
    });
    platform::Configuration::shared().setOverride(AppDelegate::kAlipaySchemeKey, "zavo");
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    // The launch comes first because it sets up the outside libraries whose answers are sent back
    // below.
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    settle();
    // A payment an earlier run left is the shop's to look for.
    EXPECT_NE(registry().lastRequest(AppDelegate::kResumePendingPaymentAction), nullptr);

    // A paid order: the payment app opens the app with its result, which
    // goes to the payment in flight.
    AlipaySDK::script().installed = true;
    AlipaySDK::script().resultStatus = "9000";
    AlipaySDK::script().result = "partner=\"2088\"&success=\"true\"&sign_type=\"RSA\"";
    // The block given to the library does nothing, so a result can reach the list only by the
    // address, the delegate and the named action.
    AlipaySDK::defaultService().payOrder("order", "zavo", [](const Json&) {});
    loop().runUntilIdle();
    // Deliveries pile up over the whole test: the payment is number 0, Taobao number 1 and Weibo
    // number 2. The asserted size guards the index that follows.
    ASSERT_EQ(AppSwitch::shared().deliveries().size(), 1u);
    EXPECT_TRUE(AppSwitch::shared().deliveries()[0].handled);
    ASSERT_EQ(paymentResults.size(), 1u);
    EXPECT_EQ(paymentResults[0].value("resultStatus", Json()), Json("9000"));
    EXPECT_EQ(paymentResults[0].value("result", Json()), Json("partner=\"2088\"&success=\"true\"&sign_type=\"RSA\""));
    // Delivered again, the same address is refused by the library.
    EXPECT_TRUE(delegate().handleOpenURL(AppSwitch::shared().deliveries()[0].url));
    EXPECT_EQ(paymentResults.size(), 1u);

    // The Taobao login answer goes to the kit, which takes it once.
    TaeSDK::script().login = TaeSDK::Script::Login::Grant;
    bool loggedIn = false;
    TaeSDK::sharedInstance().showLogin([&](const TaeSDK::Session&) { loggedIn = true; }, nullptr);
    loop().runUntilIdle();
    ASSERT_EQ(AppSwitch::shared().deliveries().size(), 2u);
    EXPECT_TRUE(AppSwitch::shared().deliveries()[1].handled);
    EXPECT_TRUE(loggedIn);
    // Unlike the payment address, a used Taobao answer is reported as not handled, because here
    // the kit's own verdict decides.
    EXPECT_FALSE(delegate().handleOpenURL(AppSwitch::shared().deliveries()[1].url));

    // A cancelled Weibo login goes to the Weibo client.
    WeiboSDK::registerApp("100000001");
    WeiboSDK::sendRequest({ "https://api.weibo.com/oauth2/default.html", "all", nullptr });
    loop().runUntilIdle();
    ASSERT_EQ(AppSwitch::shared().deliveries().size(), 3u);
    EXPECT_TRUE(AppSwitch::shared().deliveries()[2].handled);
}

TEST_F(AppDelegateTest, ASharesOutcomeComesBackFromWeChatOrQQAndIsTold)
{
    // Set ahead of the launch so that the set-up can use it; the same number returns in the
    // tencent scheme below.
    platform::Configuration::shared().setOverride(platform::Configuration::kQQAppId, "100000002");
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    settle();
    // The app id must be known before going on, as it serves as the scheme of a made-up address
    // below.
    ASSERT_FALSE(WXApi::registeredAppId().empty());
    WXApi::SendMessageToWXReq wechat;
    wechat.message.title = "分享";
    // One share and what the user should be told: the function scripts the other app's answer and
    // sends, and the style and text are those expected of the HUD.
    struct Case {
        const char* name;
        std::function<void()> share;
        ui::HUDStyle style;
        const char* told;
    };
    // WeChat, QQ and Qzone lead to the same three messages: success, cancelled as plain
    // information, and failure as an error. The WeChat cases refer to the one message above, which
    // therefore has to outlive the table.
    const Case cases[] = {
        { "WeChat shared", [&] { WXApi::script().shareAnswer = WXApi::kErrCodeSuccess; WXApi::sendReq(wechat); },
            ui::HUDStyle::Success, "分享成功" },
        { "WeChat cancelled", [&] { WXApi::script().shareAnswer = WXApi::kErrCodeUserCancel; WXApi::sendReq(wechat); },
            ui::HUDStyle::Info, "已取消分享" },
        { "WeChat failed", [&] { WXApi::script().shareAnswer = WXApi::kErrCodeCommon; WXApi::sendReq(wechat); },
            ui::HUDStyle::Error, "分享失败" },
        { "QQ shared", [] { QQApiInterface::script().shareAnswer = QQApiInterface::kResultSuccess; QQApiInterface::sendReq({}); },
            ui::HUDStyle::Success, "分享成功" },
        { "Qzone cancelled",
            [] { QQApiInterface::script().shareAnswer = QQApiInterface::kResultCancelled; QQApiInterface::SendReqToQZone({}); },
            ui::HUDStyle::Info, "已取消分享" },
        { "QQ failed", [] { QQApiInterface::script().shareAnswer = QQApiInterface::kResultFailed; QQApiInterface::sendReq({}); },
            ui::HUDStyle::Error, "分享失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the HUD of the round before; otherwise its message could pass for the one of this
        // share.
        ui::HUD::reset();
        // The list of deliveries keeps growing, so the round checks for exactly one more instead
        // of a fixed number.
        const size_t before = AppSwitch::shared().deliveries().size();
        c.share();
        loop().runUntilIdle();
        ASSERT_EQ(AppSwitch::shared().deliveries().size(), before + 1);
        const auto& delivery = AppSwitch::shared().deliveries().back();
        EXPECT_TRUE(delivery.handled) << delivery.url;
        ASSERT_TRUE(ui::HUD::current());
        EXPECT_EQ(ui::HUD::current()->style(), c.style);
        EXPECT_EQ(ui::HUD::current()->status(), c.told);
        // The same answer again, or one made up, is refused.
        EXPECT_FALSE(delegate().handleOpenURL(delivery.url));
    }
    // The scheme is the app's own, yet the answer belongs to no request that was sent, so it is
    // refused.
    EXPECT_FALSE(delegate().handleOpenURL(WXApi::registeredAppId() + "://share?nonce=made-up"));
    EXPECT_FALSE(delegate().handleOpenURL("tencent100000002://response_from_qq?nonce=made-up"));

    // A message WeChat refused, or QQ could not take, brings no answer.
    WXApi::script().sendAccepted = false;
    QQApiInterface::script().sendResult = QQApiInterface::kQQNotInstalled;
    // Taken after both refusals are scripted. An unchanged count after the loop has run shows that
    // neither app switched back.
    const size_t before = AppSwitch::shared().deliveries().size();
    WXApi::sendReq(wechat);
    QQApiInterface::sendReq({});
    loop().runUntilIdle();
    EXPECT_EQ(AppSwitch::shared().deliveries().size(), before);
}

// --- badge and device token ----------------------------------------------------------

TEST_F(AppDelegateTest, TheIconBadgeSumsTheCountersUpTo99)
{
    struct Case {
        std::vector<int64_t> counters;
        bool guest;
        int64_t badge;
    };
    // The first row adds up to 150 and is cut to 99, the second gives 1 + 2 + 1 = 4, and 99 itself
    // stays. For a guest the same 150 shows nothing.
    std::vector<Case> cases {
        { { 100, 20, 10, 10, 5, 5 }, false, 99 },
        { { 1, 0, 2, 0, 0, 1 }, false, 4 },
        { { 0, 0, 0, 0, 0, 99 }, false, 99 },
        { { 100, 20, 10, 10, 5, 5 }, true, 0 },
        { { 0, 0, 0, 0, 0, 0 }, false, 0 },
    };
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    for (const Case& c : cases) {
        if (c.guest)
            beGuest();
        else
            signIn();
        // The counters go by position into the delegate's list of badge keys, so a row must not be
        // longer than that list.
        for (size_t i = 0; i < c.counters.size(); ++i)
            defaults().setInteger(AppDelegate::kBadgeCounters[i], c.counters[i]);
        // The question counter is not part of the sum: if it were, the second row would show 44
        // instead of 4.
        defaults().setInteger(ZAVOCountChangeUtilities::kNewQuestionCount, 40);
        // A leftover 7 makes sure that the rows expecting 0 see a badge that was really cleared.
        ui::Application::shared().setApplicationIconBadgeNumber(7);
        // Going to the background is the moment the badge is worked out; the return to the
        // foreground readies the next row.
        ui::Application::shared().enterBackground();
        EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), c.badge);
        ui::Application::shared().enterForeground();
    }
}

TEST_F(AppDelegateTest, TheDeviceTokenIsStoredAsTextAndUploadedOnce)
{
    EXPECT_EQ(AppDelegate::deviceTokenText(std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8)), "01234567 89abcdef");
    // 32 bytes give 64 digits in eight groups of eight, with seven spaces between them: 71
    // characters.
    EXPECT_EQ(AppDelegate::deviceTokenText(std::string(32, '\xff')).size(), 8u * 8 + 7);
    EXPECT_EQ(AppDelegate::deviceTokenText(""), "");

    signIn();
    // There was no launch in this test, so this call is the first source of a token and the
    // request counts start from zero.
    delegate().didRegisterForRemoteNotificationsWithDeviceToken(std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8));
    EXPECT_EQ(defaults().stringForKey(AppDelegate::kDeviceTokenKey), "01234567 89abcdef");
    ASSERT_TRUE(wait([&] { return defaults().boolForKey("should_not_upload_device_token"); }));
    EXPECT_EQ(server.lastRequest(kTokenPath)->param("deviceToken"), "01234567 89abcdef");

    // Uploaded once: later calls send nothing until logout clears the mark.
    delegate().uploadDeviceToken();
    delegate().initBaseSetting();
    // The configuration request marks that the base settings have run. The token count is read
    // after it, when a second upload would have had its chance.
    ASSERT_TRUE(wait([&] { return server.requestCount(kConfigPath) == 1; }));
    EXPECT_EQ(server.requestCount(kTokenPath), 1u);
}

// --- life stage after login ------------------------------------------------------------

TEST_F(AppDelegateTest, TheLifeStageFollowsTheAccountsBirthday)
{
    // Taken once, so that the birthdays given and the texts expected are measured from the same
    // moment.
    platform::Date now = platform::Date::now();
    // storedStatus is the stage in the settings before the call; the fields after it are what the
    // settings must hold when the call is done.
    struct Case {
        std::string name;
        std::optional<platform::Date> birthday;
        int64_t storedStatus;
        int64_t status;
        int64_t babyGender;
        std::optional<std::string> lastMenses;
    };
    // The last period is the birthday less 280 days: 2023-11-14 gives 2023-02-07, yesterday gives
    // 281 days ago, and 30 days ahead gives 250 days ago. A past birthday means stage 3, a coming
    // one stage 2 and none stage 1. The baby's gender is taken over only once it is born.
    std::vector<Case> cases {
        // A date of the service (00:00 GMT) names that day wherever the
        // device is.
        { "born on a service date", platform::Date(1'699'920'000.0), 0, 3, 2, std::string("2023年02月07日") },
        { "born yesterday", now.addingTimeInterval(-86400), 0, 3, 2, dateText(now.addingTimeInterval(-281 * 86400.0)) },
        { "due in a month", now.addingTimeInterval(30 * 86400), 1, 2, 0, dateText(now.addingTimeInterval(-250 * 86400.0)) },
        { "no birthday", std::nullopt, 0, 1, 0, dateText(now) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case wrote. Its cycle lengths and dates would otherwise count
        // as already set.
        defaults().resetForTests();
        defaults().setInteger("status_type", c.storedStatus);
        auto account = signIn();
        account->setCity("江苏省-南京市");
        account->setBabyBirthday(c.birthday);
        account->setBabyGender(2);
        delegate().handleStautsWithAccount(account);
        EXPECT_EQ(defaults().integerForKey("status_type"), c.status);
        EXPECT_EQ(defaults().integerForKey("baby_gender"), c.babyGender);
        // Nothing was stored for the cycle, so the defaults of 7 and 28 days are filled in.
        EXPECT_EQ(defaults().integerForKey("menses_days"), 7);
        EXPECT_EQ(defaults().integerForKey("menses_period_days"), 28);
        EXPECT_EQ(defaults().optionalStringForKey("last_menses_date"), c.lastMenses);
        EXPECT_EQ(defaults().stringForKey("location"), "江苏省-南京市");
        // The birthday's day of the device's calendar, 280 days after the
        // last period's.
        if (c.birthday) {
            EXPECT_EQ(defaults().stringForKey("baby_birthday"), dateText(*c.birthday));
        }
        EXPECT_EQ(account->babyBirthday(), c.birthday) << "an account without birthday stays so at stage 0";
    }

    // Set cycle lengths stay; a stored stage gives the account its birthday
    // and the baby's gender.
    defaults().resetForTests();
    // Now the settings lead and the account follows. The stored dates fit the same rule:
    // 2015-04-15 and 280 days is 2016-01-20.
    defaults().setInteger("status_type", 2);
    defaults().setInteger("menses_days", 5);
    defaults().setString("baby_birthday", "2016年01月20日");
    defaults().setString("last_menses_date", "2015年04月15日");
    defaults().setInteger("baby_gender", 1);
    auto account = signIn();
    delegate().handleStautsWithAccount(account);
    EXPECT_EQ(account->formattedBirthday(), "2016年01月20日");
    EXPECT_EQ(account->babyGender(), 1);
    // The stage stays 2 although the stored birthday is long past: it is taken as stored, not
    // worked out again.
    EXPECT_EQ(defaults().integerForKey("status_type"), 2);
    EXPECT_EQ(defaults().integerForKey("menses_days"), 5);
    EXPECT_EQ(defaults().stringForKey("last_menses_date"), "2015年04月15日");

    // Stage set, no stored birthday: today.
    defaults().removeObjectForKey("baby_birthday");
    // The call before gave the account a birthday, so it is cleared together with the stored one;
    // both must be missing for today to be used.
    account->setBabyBirthday(std::nullopt);
    delegate().handleStautsWithAccount(account);
    EXPECT_EQ(account->formattedBirthday(), dateText(now));
}

TEST_F(AppDelegateTest, TheCityGoesWhereItIsMissing)
{
    // The account lacks a city the device knows: the account takes it and,
    // unless it is the local guest, uploads its profile.
    defaults().setString("location", "四川省-成都市-武侯区");
    auto account = signIn();
    delegate().handleStautsWithAccount(account);
    EXPECT_EQ(account->city(), "四川省-成都市-武侯区");
    // The account takes the city at once, but the upload is a request and has to be waited for.
    ASSERT_TRUE(wait([&] { return server.requestCount(kProfilePath) == 1; }));
    EXPECT_EQ(server.lastRequest(kProfilePath)->param("city"), "四川省-成都市-武侯区");

    beGuest();
    auto guest = Account::me();
    // Emptied so that the guest, too, lacks a city and goes down the same path as the user did.
    guest->setCity(std::nullopt);
    delegate().handleStautsWithAccount(guest);
    EXPECT_EQ(guest->city(), "四川省-成都市-武侯区");
    // A request that must not come cannot be waited for. The loop runs for a short while instead,
    // and the count has to stay at the user's one.
    loop().runFor(0.3);
    EXPECT_EQ(server.requestCount(kProfilePath), 1u) << "the guest uploads nothing";

    // Neither has one: the default city.
    defaults().removeObjectForKey("location");
    // The step before gave the guest a city, so both sides are emptied to reach the default.
    guest->setCity(std::nullopt);
    delegate().handleStautsWithAccount(guest);
    EXPECT_EQ(defaults().stringForKey("location"), "浙江省-杭州市-西湖区");
}

// --- after login -----------------------------------------------------------------------

TEST_F(AppDelegateTest, AfterLoginTheTabBarIsTheTopAgainAndTheLoginScreenCloses)
{
    recordScreens({ "ZAVOLoginViewController" });
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    window = delegate().window();
    auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    settle();
    // Asking for login first shows a prompt; the login screen is presented when its button is
    // tapped.
    router().gotoLogin();
    tapAlertControl(*ZAVOPromptLoginView::sharedView()->loginButton());
    ASSERT_TRUE(tab->presentedViewController());
    // Checks that the login screen has really taken over the top, or the checks after login would
    // pass without anything having changed.
    ASSERT_NE(router().topViewController(), ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0));

    signIn();
    // The launch has already asked for the configuration, so the request after login is counted on
    // top of that.
    size_t configs = server.requestCount(kConfigPath);
    delegate().initBaseSetting();
    settle();
    EXPECT_FALSE(tab->presentedViewController());
    EXPECT_EQ(router().topViewController(), ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0));
    ASSERT_TRUE(wait([&] { return server.requestCount(kConfigPath) == configs + 1; }));
}

TEST_F(AppDelegateTest, AfterLoginOnTheGuideOnlyTheTabSelectionResets)
{
    recordScreens({ "ZAVOLaunchGuideViewController" });
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    auto guide = lastMade("ZAVOLaunchGuideViewController");
    // Picks a tab other than the first, so that the index 0 at the end can only come from the
    // reset.
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(3);
    delegate().initBaseSetting();
    // The guide has to stay the root: finishing a login must not pull the tab bar into the window
    // under a user still on the guide.
    EXPECT_EQ(delegate().window()->rootViewController(), guide);
    EXPECT_EQ(ZAVOTabBarManage::sharedInstance().mainViewController()->selectedIndex(), 0u);
}

// --- logout -----------------------------------------------------------------------------

TEST_F(AppDelegateTest, LogoutKeepsOnlyTheKeepListSettings)
{
    for (const char* key : AppDelegate::kKeepList)
        defaults().setString(key, "kept");
    // Some of these lie close to kept names. Keys are compared exactly: "new_login" goes while the
    // kept key of that name has a space in front.
    for (const char* key : { "uid", "token", "newAnswerCount", "FLAG_TAE_SHOPCAR_PROMPT", "should_not_upload_device_token",
             "qqToken", "qqOpenID", "KAppUserInfoKey", "new_login", "device" })
        defaults().setString(key, "gone");
    platform::Keychain::shared().setString(ZAVOSettingsKeys::kDeviceId, "DEV-1");
    delegate().resetDefaults();

    auto keys = defaults().allKeys();
    // Comparing whole sets checks both directions, that nothing on the list was lost and that
    // nothing else was left.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
        std::set<std::string>(AppDelegate::kKeepList.begin(), AppDelegate::kKeepList.end()));
    EXPECT_EQ(defaults().stringForKey(" new_login"), "kept");
    for (const auto& key : platform::Keychain::shared().allKeys())
        EXPECT_EQ(key, ZAVOSettingsKeys::kDeviceId) << "secrets leave the keychain";
    // The loop above would also pass on an empty keychain, so the device id is checked by itself.
    EXPECT_EQ(platform::Keychain::shared().stringForKey(ZAVOSettingsKeys::kDeviceId), std::optional<std::string>("DEV-1"));

    // Written to the settings file as well.
    defaults().reload();
    // Reading the settings anew shows that the removal reached the file; otherwise the removed
    // keys would return with the next start.
    keys = defaults().allKeys();
    EXPECT_EQ(keys.size(), AppDelegate::kKeepList.size());
}

TEST_F(AppDelegateTest, LogoutResetsTheAppToOneFreshGuest)
{
    std::vector<std::string> steps;
    // Notes the pause in the same list as the handler's call, so that their order can be compared.
    registry().registerAction(ZAVOFeatureActions::kPauseSound, [&](const ZAVOScreenArguments&) { steps.push_back("pause"); });
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    defaults().setInteger("baby_gender", 2);
    defaults().setString("baby_birthday", "2016年01月20日");
    defaults().setInteger("status_type", 3);
    defaults().setString(AppDelegate::kDeviceTokenKey, "01234567 89abcdef");
    // The same bytes as the stored text above, so registering for push during the launch leaves
    // the stored token unchanged.
    MiPushSDK::script().deviceToken = std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);
    platform::Keychain::shared().setString(ZAVOSettingsKeys::kDeviceId, "DEV-1");
    delegate().didFinishLaunchingWithOptions(std::nullopt);
    // The launch's own requests have to finish first. A late token upload would otherwise be taken
    // for one caused by the logout.
    ASSERT_TRUE(wait([&] { return SysConfig::sysConfig() != nullptr; }));
    ASSERT_TRUE(wait([&] { return defaults().boolForKey("should_not_upload_device_token"); })) << "the launch's upload";

    // A signed-in user with cached content, counters and an uploaded token.
    signIn();
    defaults().setString("qqToken", "secret-qq");
    defaults().setInteger("newAnswerCount", 5);
    defaults().setBool("should_not_upload_device_token", true);
    // A setting outside the keep list; its removal is checked below by key, since a read of 0
    // could not tell removed from reset.
    defaults().setInteger(ZAVOViewControllerTransManage::kShopCarPromptFlag, -1);
    // One record of a kept kind and one of a kind that is cleared, both saved, so that the logout
    // has to tell them apart.
    auto item = context().insert<CateItem>();
    item->setTitle("婴儿湿巾");
    context().insert<Question>()->setQuestionId("q1");
    context().save();
    platform::store::FetchedResultsController::deleteCacheWithName("");
    ui::Application::shared().setApplicationIconBadgeNumber(5);
    server.route("GET", kCountPath, Reply::envelope("{}"));
    ZAVONetWorkManage::sharedInstance().checkCount();
    drain();
    ASSERT_TRUE(wait([&] { return server.requestCount(kCountPath) == 1; }));
    // The baseline for the upload expected after logout, which clears the mark that holds uploads
    // back.
    size_t tokenUploads = server.requestCount(kTokenPath);

    // The reply says babyGender 0 while the device has 2, so the value found at the end shows
    // which side won. The gender of 1 has no rival and must come through.
    server.route("POST", kGuestPath, Reply::envelope(R"({"uid":230871,"token":"5f0c2b9e7d1a4c3e8b6f2a9d0e7c4b1a",
        "nickname":"游客230871","isGuest":1,"gender":1,"babyGender":0,"city":"","babyBirthday":"2016-01-20"})"));
    // Holding the reply opens the time between logout and registration, in which the local guest
    // is in place, for the checks below.
    server.hold("POST", kGuestPath);
    bool done = false;
    delegate().logoutWithHandlerBlock([&] {
        steps.push_back("callback");
        done = true;
    });
    // A second logout straight after the first, without a handler, must not start a second
    // registration.
    delegate().logoutWithHandlerBlock(nullptr);
    drain();
    ASSERT_TRUE(server.waitForHeld(1));

    // Done, badge cleared, before the registration answered; out of Taobao,
    // the kit started again.
    EXPECT_TRUE(done);
    EXPECT_EQ(TaeSDK::log().count("logout"), 2u);
    // One start from the launch and one from each of the two logouts.
    EXPECT_EQ(TaeSDK::log().count("asyncInit"), 3u);
    // The handler of the first logout is called after the second one's pause, so it runs later
    // from the loop and not inside the call.
    EXPECT_EQ(steps, (std::vector<std::string> { "pause", "pause", "callback" }));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(delegate().isRegisteringGuest());
    EXPECT_EQ(server.lastRequest(kGuestPath)->param("deviceId"), "DEV-1");

    // Settings: the user's are gone, the keep-list's stay.
    EXPECT_TRUE(defaults().boolForKey(AppDelegate::kNotFirstLaunchKey));
    EXPECT_EQ(defaults().stringForKey(AppDelegate::kDeviceTokenKey), "01234567 89abcdef");
    EXPECT_EQ(defaults().integerForKey("baby_gender"), 2);
    // (the restarted count poll may have written its own zero already)
    EXPECT_EQ(defaults().integerForKey("newAnswerCount"), 0);
    EXPECT_FALSE(defaults().hasKey(ZAVOViewControllerTransManage::kShopCarPromptFlag));
    EXPECT_FALSE(defaults().hasKey("qqToken"));
    // A secret setting is kept in the keychain under its key with "defaults." in front, so
    // removing it from the settings has to clear that entry as well.
    EXPECT_FALSE(platform::Keychain::shared().stringForKey("defaults.qqToken"));
    EXPECT_EQ(platform::Keychain::shared().stringForKey(ZAVOSettingsKeys::kDeviceId), std::optional<std::string>("DEV-1"));
    // Until the registration answers, the app runs as the local guest with uid 1000.
    EXPECT_EQ(defaults().stringForKey("uid"), "1000");

    // The store: the kept kinds stay, one local guest.
    EXPECT_EQ(context().count<CateItem>(), 1u);
    EXPECT_EQ(context().count<Question>(), 0u);
    EXPECT_TRUE(SysConfig::sysConfig());
    EXPECT_EQ(context().count<Account>(), 1u);
    EXPECT_EQ(Account::me()->uid(), Account::kGuestUid);

    // The count poll runs again, and the token is uploaded again.
    drain();
    ASSERT_TRUE(wait([&] { return server.requestCount(kCountPath) >= 2; }));
    // (each of the two logouts may send it, depending on which answers first)
    ASSERT_TRUE(wait([&] { return server.requestCount(kTokenPath) > tokenUploads; }));

    // The registration answers: the registered guest takes the device's life
    // stage; the user's own gender stays.
    server.releaseAll();
    // The flag falls once the answer has been dealt with, so the account read next is the
    // registered guest.
    ASSERT_TRUE(wait([&] { return !delegate().isRegisteringGuest(); }));
    auto me = Account::me();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->uid(), 230871);
    EXPECT_EQ(me->babyGender(), 2);
    EXPECT_EQ(me->gender(), 1);
    EXPECT_EQ(me->formattedBirthday(), "2016年01月20日");
    // The registered guest takes the local guest's place; a second account record would make it
    // unclear who is current.
    EXPECT_EQ(context().count<Account>(), 1u);
    EXPECT_EQ(server.requestCount(kGuestPath), 1u) << "one registration at a time";
}

// --- quitting -------------------------------------------------------------------

// A view that removes its animations as it goes, as the app's animated
// views do (the video shooting's focus square).
class RemovesItsAnimations : public ui::View {
public:
    using ui::View::View;
    // The destructor calls the animator, so a view that goes late, while statics are being
    // destroyed, still reaches for the animator's state.
    ~RemovesItsAnimations() override { ui::Animator::removeAllAnimations(this); }
};

// As the app runs: the delegate is made before the animator first runs, a
// view in its window and one kept by a static of the app's are animating,
// and the app quits while they still are.
[[noreturn]] void quitWithAnimationsRunning()
{
    // Statics are destroyed in the reverse order of their making. Touching the delegate first
    // means that what the animator sets up on first use would go before the delegate and its
    // window.
    auto& app = AppDelegate::shared();
    app.setWindow(std::make_shared<ui::Window>());
    auto inWindow = ui::View::make<RemovesItsAnimations>(ui::Rect { 0, 0, 100, 100 });
    app.window()->addSubview(inWindow);
    // Also made before the first animation is added, so this view, too, can outlast the animator's
    // state.
    static std::shared_ptr<RemovesItsAnimations> keptByAStatic;
    keptByAStatic = ui::View::make<RemovesItsAnimations>(ui::Rect { 0, 0, 50, 50 });
    app.window()->addSubview(keptByAStatic);
    ui::BasicAnimation zoom;
    zoom.property = ui::AnimatedProperty::Scale;
    zoom.from = { 1.0, 1.0 };
    zoom.to = { 1.2, 1.2 };
    // Five seconds is far longer than the rest of the function takes, so the animations are still
    // running when the app quits.
    zoom.duration = 5;
    ui::Animator::add(inWindow, "zoom", zoom);
    ui::Animator::add(keptByAStatic, "zoom", zoom);
    // std::exit does not destroy local variables. A reference left here would keep the view alive
    // for good, and its destructor, the point of the test, would not run.
    inWindow.reset();
    bool running = ui::Animator::hasAnimation(app.window()->subviews().front().get(), "zoom");
    AppDelegate::quit();
    // Exiting this way runs the destructors of statics. Code 3 reports that no animation was
    // running, so the test cannot pass without having tried the case.
    std::exit(running ? 0 : 3);
}

// Quitting is for good, so it is tried in a process of its own; run under
// the sanitizers, a read of the animator's state after it went fails it.
TEST(AppDelegateDeathTest, AQuitWithAnAnimationRunningExitsCleanly)
{
    // This style starts the test program afresh for the child, so no singleton made by an earlier
    // test upsets the order of construction the case relies on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quitWithAnimationsRunning(), ::testing::ExitedWithCode(0), "");
}

} // namespace
