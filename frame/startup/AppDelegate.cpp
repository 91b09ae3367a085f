#include "frame/startup/AppDelegate.h"

#include "frame/base/ZAVOSendViewController.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOThirdPartManage.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOLaunchGuideViewController.h"
#include "frame/startup/ZAVOSystemHandle.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOShareOutcome.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkThread.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/TaeSDK.h"
#include "platform/sdk/TencentOAuth.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WeiboSDK.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBarController.h"
#include "service/account/Account.h"
#include "service/client/ZAVOAppDelegateServices.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/support/additions/NSDateZAVOAdditions.h"
#include "service/system/SysConfig.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <utility>

using platform::Json;
using platform::sdk::MiPushSDK;

namespace {

std::shared_ptr<AppDelegate>& sharedDelegate()
{
    // Made first, so they outlive the window, the screens and the
    // observers the delegate lets go at exit.
    platform::NotificationCenter::defaultCenter();
    (void)ui::Window::allWindows();
    static std::shared_ptr<AppDelegate> delegate;
    return delegate;
}

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// The settings a login or start-up derives from the account: set one by
// one, written to the file once when the whole state has been set.
void store(const char* key, const std::string& value) { defaults().setString(key, value); }

} // namespace

AppDelegate& AppDelegate::shared() { return *sharedPointer(); }

std::shared_ptr<AppDelegate> AppDelegate::sharedPointer()
{
    auto& delegate = sharedDelegate();
    if (!delegate) {
        delegate = std::make_shared<AppDelegate>();
        // The router shows the launch advertisement over this window.
        ZAVOViewControllerTransManage::setAppWindowSource([]() -> std::shared_ptr<ui::Window> {
            auto& current = sharedDelegate();
            return current ? current->window() : nullptr;
        });
    }
    return delegate;
}

void AppDelegate::resetForTests() { sharedDelegate().reset(); }

void AppDelegate::quit()
{
    // Each step's time is logged, so that a slow quit says where it went.
    auto last = std::chrono::steady_clock::now();
    auto step = [&last](const char* what) {
        auto now = std::chrono::steady_clock::now();
        platform::log::info("quit: {} in {:.1f} ms", what, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    if (auto& delegate = sharedDelegate())
        delegate->applicationWillTerminate();
    step("the store saved");
    // Every thread the app started ends before main returns, so that none
    // runs on into the statics exit destroys, nor reaches the screens that
    // go below: a song's decoding, the work off the main loop (a blur, a
    // picture being decoded), the web pages' workers (and the spare web-
    // content process, which none will take now), then the network thread,
    // whose transfers end unanswered.
    ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kEndSoundAtQuit);
    platform::DispatchQueue::stopWorkers();
    ui::WebContentProcess::setKeepsSpare(false);
    ui::WebContentProcess::stopWorkers();
    platform::net::NetworkThread::stopShared();
    step("the threads ended");
    // The delegate is a static made before much of the platform's state (the
    // animator's is made at the first animation), so it would go after that
    // state at exit, and its screens with it.
    auto going = std::move(sharedDelegate());
    going.reset();
    step("the window and its screens gone");
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    if (m_observing)
        platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- the platform's call-backs -----------------------------------------------

bool AppDelegate::didFinishLaunchingWithOptions(const std::optional<Json>& launchOptions)
{
    // The guide's first picture is decoded beside the rest of the launch.
    if (!defaults().boolForKey(kNotFirstLaunchKey))
        ZAVOLaunchGuideViewController::decodeFirstPictureAhead();
    // The text tint of every text input (caret and selection), before any
    // screen exists.
    ZAVOSendViewController::load();
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    installPlatformCallbacks();
    ZAVONetWorkManage::setClearImageCachesHandler([] {
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearDisk();
    });
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    ZAVOBaseHttpRequest::setSessionEndedHandler([weak] {
        if (auto self = weak.lock())
            self->endSessionTheServiceEnded();
    });
    // A guest whose registration ran out of tries (a launch or a logout
    // on a service down or never answering) is registered once the
    // service answers again, as at a launch that went well.
    ZAVOBaseHttpRequest::setServiceAnsweredHandler([weak] {
        auto self = weak.lock();
        if (self && Account::isGuestRegistrationOwed())
            self->registerGuest();
    });
    observeApplication();
    // What start-up asks the service for (home's feed, day card and talents,
    // the launch picture, a pending payment) is background work: on a slow
    // service it leaves a slot for the page opened at launch.
    std::optional<ZAVOBaseHttpRequest::BackgroundScope> startUp(std::in_place);
    appInit();

    m_window = ui::View::make<ui::Window>(ui::Screen::main().bounds());
    m_window->setBackgroundColor(ui::Color::whiteColor());
    std::shared_ptr<ui::ViewController> root;
    if (defaults().boolForKey(kNotFirstLaunchKey)) {
        root = ZAVOTabBarManage::sharedInstance().mainViewController();
    } else {
        root = ZAVOScreenRegistry::shared().makeScreen(kGuideScreen);
        if (!root) {
            platform::log::info("launch: no first-launch guide yet, the main tab bar instead");
            root = ZAVOTabBarManage::sharedInstance().mainViewController();
        }
    }
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();
    // The screens were made before their window was key.
    root->setNeedsStatusBarAppearanceUpdate();

    if (launchOptions && launchOptions->is_object()) {
        // The page a push opens is the one in view: its requests are its own.
        startUp.reset();
        if (auto payload = launchOptions->find(kRemoteNotificationLaunchKey); payload != launchOptions->end())
            ZAVOSystemHandle::handlePushMessageWithUserInfo(*payload);
        startUp.emplace();
    }
    // A payment the last run left with the payment app: its result can no
    // longer arrive, so the service is asked where the order stands.
    ZAVOScreenRegistry::shared().perform(kResumePendingPaymentAction);
    return true;
}

void AppDelegate::installPlatformCallbacks()
{
    // The delegate outlives the process's run; tests make a new one and
    // install again.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::sdk::AppSwitch::shared().setOpenURLHandler([weak](const std::string& url) {
        auto self = weak.lock();
        return self && self->handleOpenURL(url);
    });
    MiPushSDK::setDeviceTokenHandler([weak](const std::string& token) {
        if (auto self = weak.lock())
            self->didRegisterForRemoteNotificationsWithDeviceToken(token);
    });
    MiPushSDK::setNotificationHandler([weak](const Json& payload) {
        if (auto self = weak.lock())
            self->didReceiveRemoteNotification(payload);
    });
}

void AppDelegate::observeApplication()
{
    if (m_observing)
        return;
    m_observing = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Removed in the destructor, so the delegate may be held plainly.
    center.addObserver(this, ui::Application::kWillResignActiveNotification,
        [this](const platform::Notification&) { applicationWillResignActive(); });
    center.addObserver(this, ui::Application::kWillEnterForegroundNotification,
        [this](const platform::Notification&) { applicationWillEnterForeground(); });
}

int64_t AppDelegate::iconBadgeNumber()
{
    if (Account::isGuestAccount())
        return 0;
    int64_t sum = 0;
    for (const char* key : kBadgeCounters)
        sum += std::max<int64_t>(0, defaults().integerForKey(key));
    return std::min<int64_t>(sum, 99);
}

void AppDelegate::applicationWillResignActive()
{
    ui::Application::shared().setApplicationIconBadgeNumber(iconBadgeNumber());
}

void AppDelegate::applicationWillEnterForeground()
{
    ZAVOScreenRegistry::shared().perform("ZAVOLocationManager.startLocationManage");
}

void AppDelegate::applicationWillTerminate()
{
    auto& context = platform::store::Context::defaultContext();
    platform::Error error;
    if (!context.save(&error))
        platform::log::error("terminate: the store was not saved: {}", error.description());
    platform::store::Context::resetDefaultContext();
}

std::string AppDelegate::deviceTokenText(const std::string& token)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text += ' ';
        auto byte = static_cast<unsigned char>(token[i]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token)
{
    std::string text = deviceTokenText(token);
    MiPushSDK::bindDeviceToken(token);
    platform::log::debug("push: device token of {} bytes", token.size());
    store(kDeviceTokenKey, text);
    defaults().synchronize();
    uploadDeviceToken();
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error)
{
    platform::log::debug("push: registration failed: {}", error.localizedDescription());
}

void AppDelegate::didRegisterUserNotificationSettings()
{
    ui::Application::shared().registerForRemoteNotifications();
}

void AppDelegate::didReceiveRemoteNotification(const Json& userInfo)
{
    platform::log::debug("push: message of type {}", ZAVOSystemHandle::messageType(userInfo));
    std::string messageId;
    if (userInfo.is_object()) {
        if (auto id = userInfo.find("_id_"); id != userInfo.end() && id->is_string())
            messageId = id->get<std::string>();
    }
    MiPushSDK::openAppNotify(messageId);
    ZAVOSystemHandle::handlePushMessageWithUserInfo(userInfo);
}

// --- the app's own -----------------------------------------------------------

bool AppDelegate::handleLoginUrl(const std::string& text)
{
    platform::Url url(text);
    if (!url.isValid()) {
        platform::log::debug("call-back: not a URL");
        return false;
    }
    platform::log::debug("call-back: {}://{}", url.scheme(), url.host());
    std::string alipayScheme = platform::Configuration::shared().string(kAlipaySchemeKey);
    if (url.host() == "safepay" && !alipayScheme.empty() && url.scheme() == alipayScheme) {
        platform::sdk::AlipaySDK::defaultService().processOrderWithPaymentResult(text,
            [](const Json& result) { ZAVOThirdPartManage::sharedInstance().alipayCallBack(result); });
        return true;
    }
    if (text.starts_with("tbopen"))
        return platform::sdk::TaeSDK::sharedInstance().handleOpenURL(text);
    std::string wechatAppId = platform::Configuration::shared().string(platform::Configuration::kWeChatAppId);
    if (!wechatAppId.empty() && url.scheme() == wechatAppId)
        return platform::sdk::WXApi::handleOpenURL(text, &ZAVOShareOutcome::shared());
    if (text.starts_with("tencent"))
        return platform::sdk::QQApiInterface::handleOpenURL(text, &ZAVOShareOutcome::shared())
            || platform::sdk::TencentOAuth::HandleOpenURL(text);
    if (text.starts_with("wb"))
        return platform::sdk::WeiboSDK::handleOpenURL(text, &ZAVOWeiboHTTPClient::sharedClient());
    return text.starts_with("zavo://");
}

void AppDelegate::appInit()
{
    // Its steps each save the settings they set (a fresh folder's guest
    // account, the request headers, the device id): one write at the end.
    platform::UserDefaults::Batch settingsWrittenOnce;
    ui::HUD::setBackgroundColorForAll(ui::Color(229 / 255.0, 229 / 255.0, 229 / 255.0, 0.9));
    ZAVOThirdPartManage::sharedInstance();
    auto& network = ZAVONetWorkManage::sharedInstance();
    network.startNetWorkMonitor();
    ZAVOScreenRegistry::shared().perform("ZAVOLocationManager.startLocationManage");
    if (!Account::me())
        Account::makeTempAccount();
    network.InitHttpHeadValues();
    SysConfig::retrieveSysConfigSuccess([] {}, nullptr);
    MiPushSDK::registerMiPush(this);
    MiPushSDK::registerMiPush(this, MiPushSDK::kNotificationTypeNone, true);
    uploadDeviceToken();
    uploadAlias();
}

void AppDelegate::uploadAlias()
{
    if (!Account::me())
        Account::makeTempAccount();
    auto me = Account::me();
    if (!me)
        return;
    MiPushSDK::setAlias("ask_" + std::to_string(me->uid()));
    MiPushSDK::subscribe("default_topic");
}

void AppDelegate::uploadDeviceToken()
{
    ZAVOAppDelegateServices::uploadDeviceToken();
}

void AppDelegate::setHttpHeaderMD5()
{
    ZAVONetWorkManage::sharedInstance().InitHttpHeadValues();
}

void AppDelegate::finishFirstLaunch()
{
    if (ZAVOLifeStageSettings::notFirstLaunch())
        return;
    ZAVOLifeStageSettings::setNotFirstLaunch(true);
    auto window = m_window ? m_window : ui::Window::keyWindow();
    if (window)
        window->setRootViewController(ZAVOTabBarManage::sharedInstance().mainViewController());
}

void AppDelegate::initBaseSetting()
{
    setHttpHeaderMD5();
    auto root = m_window ? m_window->rootViewController() : nullptr;
    if (dynamic_cast<ui::TabBarController*>(root.get())) {
        auto& router = ZAVOViewControllerTransManage::sharedInstance();
        // The login flow's own navigation while it shows (gotoLogin).
        auto login = router.topViewController();
        const bool overAScreen = login && login->isViewLoaded()
            && login->view()->associatedValue(ZAVOPromptLoginView::kLoginOverAScreenKey);
        auto* under = overAScreen ? login->presentingViewController() : nullptr;
        router.initTopViewController();
        if (under) {
            // The login came over a screen presented over the tabs (her
            // composer, her session having ended behind it): only the
            // login goes, and she is back on her words.
            under->dismissViewController(true);
        } else if (root->presentedViewController()) {
            root->dismissViewController(true);
        }
    } else {
        ZAVOTabBarManage::sharedInstance().mainViewController()->setSelectedIndex(0);
    }
    SysConfig::retrieveSysConfigSuccess([] {}, [](const platform::Error&) {});
    uploadDeviceToken();
    uploadAlias();
}

void AppDelegate::handleStautsWithAccount(const std::shared_ptr<Account>& account)
{
    if (!account)
        return;
    // One change of state, one write of the settings file.
    using Stage = ZAVOLifeStageSettings;
    Stage::Batch written;

    std::string location = defaults().stringForKey(ZAVOSettingsKeys::kLocation);
    if (account->city().empty() && !location.empty()) {
        account->setCity(location);
        auto me = Account::me();
        if (!(me && me->uid() == Account::kGuestUid))
            account->syncUpdateWithSuccessBlock(nullptr, nullptr);
    } else {
        store(ZAVOSettingsKeys::kLocation, account->city().empty() ? std::string("浙江省-杭州市-西湖区") : account->city());
    }

    if (auto birthday = account->babyBirthday()) {
        if (NSDateZAVOAdditions::isBabyBirthed(*birthday)) {
            Stage::setStatusType(3);
            Stage::setBabyGender(account->babyGender());
        } else {
            Stage::setStatusType(2);
        }
        Stage::setMensesDaysWhereUnset(7);
        Stage::setMensesPeriodDaysWhereUnset(28);
        // The day the account names, and 280 days of the calendar before it.
        platform::Date day = Stage::calendarDayOf(*birthday);
        Stage::setBabyBirthday(day);
        Stage::setLastMensesDate(platform::Calendar::current().dateByAddingDays(day, -280));
        return;
    }

    if (Stage::statusType() != 0) {
        bool stored = !defaults().stringForKey(Stage::kBabyBirthdayKey).empty();
        account->setBabyBirthday(stored ? Stage::babyBirthday() : std::optional<platform::Date>(NSDateZAVOAdditions::today()));
        if (int64_t gender = Stage::babyGender(); gender != 0)
            account->setBabyGender(static_cast<int16_t>(gender));
    }
    Stage::setStatusTypeWhereUnset(1);
    Stage::setMensesDaysWhereUnset(7);
    Stage::setMensesPeriodDaysWhereUnset(28);
    if (!Stage::lastMensesDateText() || Stage::lastMensesDateText()->empty())
        Stage::setLastMensesDate(NSDateZAVOAdditions::today());
}

void AppDelegate::resetDefaults()
{
    std::set<std::string> keep(kKeepList.begin(), kKeepList.end());
    for (const std::string& key : defaults().allKeys()) {
        if (!keep.count(key))
            defaults().removeObjectForKey(key);
    }
    defaults().synchronize();
}

void AppDelegate::logoutWithHandlerBlock(std::function<void()> block)
{
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    auto& loop = platform::RunLoop::main();
    loop.post([weak, block = std::move(block)] {
        auto self = weak.lock();
        if (!self)
            return;
        ZAVONetWorkManage::sharedInstance().logout();
        ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kPauseSound);
        ZAVOThirdPartManage::sharedInstance().logout();
        ZAVOThirdPartManage::sharedInstance().initTaeEvents();
        self->resetDefaults();
        platform::store::FetchedResultsController::deleteCacheWithName("");
        auto& context = platform::store::Context::defaultContext();
        context.truncateAllExcept(std::set<std::string>(kKeptEntities.begin(), kKeptEntities.end()));
        platform::Error error;
        if (!context.save(&error))
            platform::log::error("logout: the store was not saved: {}", error.description());
        self->appInit();
        // appInit made the local guest already; one is enough.
        if (!Account::me())
            Account::makeTempAccount();
        self->registerGuest();
        platform::RunLoop::main().post([weak, block] {
            ui::Application::shared().setApplicationIconBadgeNumber(0);
            if (auto self = weak.lock())
                self->leaveTheOldSession();
            if (block)
                block();
        });
    });
}

void AppDelegate::endSessionTheServiceEnded()
{
    if (m_endingSession)
        return;
    m_endingSession = true;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    logoutWithHandlerBlock([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_endingSession = false;
        // Last, so that no failure of a request the logout cancelled, nor the
        // refusal's own message, takes its place.
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kSessionEndedMessage);
    });
}

void AppDelegate::leaveTheOldSession()
{
    auto& tabs = ZAVOTabBarManage::sharedInstance();
    for (size_t tab = 0; tab < ZAVOTabBarManage::kTabs.size(); ++tab) {
        if (auto nav = tabs.navigationControllerOfTab(tab))
            nav->popToRootViewController(false);
    }
    tabs.setMessageBadgeCount(std::nullopt);
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogOutFinish);
}

void AppDelegate::registerGuest()
{
    if (m_registeringGuest)
        return;
    m_registeringGuest = true;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    Account::getGuestAccountWithDeviceId(platform::Keychain::shared().stringForKey(ZAVOSettingsKeys::kDeviceId),
        [weak](const std::shared_ptr<Account>& account) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_registeringGuest = false;
            self->setHttpHeaderMD5();
            if (!account)
                return;
            if (account->babyBirthday()) {
                account->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
            }
            if (int64_t gender = ZAVOLifeStageSettings::babyGender(); gender != 0)
                account->setBabyGender(static_cast<int16_t>(gender));
            auto me = Account::me();
            if (!account->city().empty() && !(me && me->uid() == Account::kGuestUid))
                account->syncUpdateWithSuccessBlock(nullptr, nullptr);
        },
        [](const platform::Error&) {});
}
