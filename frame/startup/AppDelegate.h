#pragma once
// AppDelegate: the application's delegate, the one object the platform
// calls when the app starts, changes activity, terminates, is opened
// through a call-back URL, registers for push messages or receives one. It
// owns the window, chooses the first screen (the first-launch guide, or the
// main tab bar once "user_notFirstLaunch" is set), runs the start-up
// initialisation the other parts rely on, answers the call-backs of the
// payment, commerce, QQ and Weibo apps, registers with the push service,
// keeps the icon badge, and resets the app at logout.
//
// The account screens call four of its operations on the shared delegate:
// setHttpHeaderMD5, initBaseSetting, handleStautsWithAccount and
// logoutWithHandlerBlock.
//
// Logout runs on the main loop, step by step in order: network, player,
// Taobao, settings (all but the keep-list, keychain-held secrets included;
// the keychain's device id stays), the object store (all but `Board`,
// `CateItem` and `SysConfig`), the start-up initialisation (which restarts
// the count poll), one local guest, then one guest registration at a time;
// then the app leaves the old session: every tab's stack goes back to its
// root (the pages that needed her login go; a guest reaches them through
// the login), the 消息 badge is cleared and kUserLogOutFinish tells the
// pages left, so each offers the login as it does to a guest. A composer
// presented over the tabs stays with her words (it sends them under her
// name alone: ZAVOSendPipeline). The icon badge is cleared and the
// caller's callback runs right after, without waiting for the
// registration.
//
// A guest whose registration ran out of tries (Account::
// isGuestRegistrationOwed) is registered again, one registration at a
// time, once a request of any kind is answered with success.
//
// Call-back URLs, push payloads and the device token are never logged
// whole: scheme and host, message type, length only.
//
// Mapping: the platform's `application:…` call-backs become members named
// by what they report (`application:didFinishLaunchingWithOptions:` ->
// didFinishLaunchingWithOptions(options)); the app's own operations keep
// their first keyword.
//
// One shared instance; main loop only.
#include "frame/core/ZAVOFeatureActions.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/MiPushSDK.h"
#include "service/community/Board.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/messages/ZAVOUnreadConversations.h"
#include "service/shop/CateItem.h"
#include "service/system/SysConfig.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Window;
}

class Account;

class AppDelegate : public std::enable_shared_from_this<AppDelegate>, public platform::sdk::MiPushSDK::Delegate {
public:
    static constexpr const char* kNotFirstLaunchKey = ZAVOLifeStageSettings::kNotFirstLaunchKey;
    static constexpr const char* kDeviceTokenKey = ZAVOSettingsKeys::kDeviceToken;
    // The launch option holding a push payload.
    static constexpr const char* kRemoteNotificationLaunchKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kGuideScreen = "ZAVOLaunchGuideViewController";
    // Configuration key of the scheme the payment app calls back with.
    static constexpr const char* kAlipaySchemeKey = "alipay_callback_scheme";
    // A payment the last run left is the shop's to look for, by name.
    static constexpr const char* kResumePendingPaymentAction = ZAVOFeatureActions::kResumePendingPayment;
    // The settings that survive logout (" new_login" begins with a blank).
    // The private-mail marks stay: they name their owner, and her next login
    // finds what she read (another user's are ignored).
    static constexpr std::array<const char*, 22> kKeepList { {
        ZAVOLifeStageSettings::kNotFirstLaunchKey, ZAVOLifeStageSettings::kStatusTypeKey,
        ZAVOLifeStageSettings::kLastMensesDateKey, ZAVOLifeStageSettings::kMensesDaysKey,
        ZAVOLifeStageSettings::kMensesPeriodDaysKey, ZAVOLifeStageSettings::kBabyBirthdayKey,
        ZAVOLifeStageSettings::kBabyGenderKey, ZAVOSettingsKeys::kLocation, ZAVOSettingsKeys::kLocationX,
        ZAVOSettingsKeys::kLocationY, ZAVOSettingsKeys::kLocationZ, ZAVOSettingsKeys::kLocationCity,
        ZAVOSettingsKeys::kAskForLocationDate, ZAVOSettingsKeys::kTaeUserId, ZAVOSettingsKeys::kTaeUserAvatarUrl,
        ZAVOSettingsKeys::kTaeUserNick, ZAVOSettingsKeys::kDeviceToken, ZAVOSettingsKeys::kCateItemUrlPath,
        ZAVOSettingsKeys::kNewLogin, ZAVOSettingsKeys::kRecommendUser, ZAVOUnreadConversations::kSettingsKey,
        ZAVOSettingsKeys::kTalentOfferedUids,
    } };
    // The entity kinds that survive logout, by each entity's own name, so a
    // renamed entity is still kept.
    static constexpr std::array<const char*, 3> kKeptEntities { { Board::kEntityName, CateItem::kEntityName,
        SysConfig::kEntityName } };
    // The counters summed into the icon badge.
    static constexpr std::array<const char*, 6> kBadgeCounters { {
        ZAVOCountChangeUtilities::kNewAnswerCount, ZAVOCountChangeUtilities::kNewAppreciationCount,
        ZAVOCountChangeUtilities::kNewAcceptedAnswerCount, ZAVOCountChangeUtilities::kNewMessageCount,
        ZAVOCountChangeUtilities::kNewTopicReplyCount, ZAVOCountChangeUtilities::kNewMailCount,
    } };

    static AppDelegate& shared();
    static std::shared_ptr<AppDelegate> sharedPointer();
    // Tests: the next use makes a new delegate (no window).
    static void resetForTests();
    // The app's way out, last thing before main returns (the window's quit
    // and the end of --screenshot alike): the delegate terminates
    // (applicationWillTerminate), every thread the app started ends (the
    // music player's decoding, the worker queues, the network thread), and
    // then the delegate, its window and every screen in it go while the
    // platform state they use is whole (views remove their animations and
    // observers as they go); the statics go after, in whatever order. A web
    // page's worker ends with its page, and what it reaches is never
    // destroyed.
    static void quit();

    AppDelegate();
    ~AppDelegate();

    const std::shared_ptr<ui::Window>& window() const { return m_window; }
    void setWindow(std::shared_ptr<ui::Window> window) { m_window = std::move(window); }

    // --- the platform's call-backs -------------------------------------------
    // Start-up; the options may hold a push payload under
    // kRemoteNotificationLaunchKey. Answers true. Installs the delegate's
    // open-URL, device-token and push call-backs with the platform.
    bool didFinishLaunchingWithOptions(const std::optional<platform::Json>& launchOptions);
    void applicationWillResignActive();
    void applicationDidEnterBackground() {}
    void applicationWillEnterForeground();
    void applicationDidBecomeActive() {}
    // Saves the object store and lets it go.
    void applicationWillTerminate();
    bool openURL(const std::string& url, const std::string& sourceApplication) { (void)sourceApplication; return handleLoginUrl(url); }
    bool handleOpenURL(const std::string& url) { return handleLoginUrl(url); }
    // `token` is the token's bytes.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token);
    void didFailToRegisterForRemoteNotificationsWithError(const platform::Error& error);
    void didRegisterUserNotificationSettings();
    // Reports the opened message ("_id_") to the push client, then routes it.
    void didReceiveRemoteNotification(const platform::Json& userInfo);
    // The push client's request call-backs: nothing.
    void miPushRequestSuccWithSelector(const std::string&, const platform::Json&) override {}
    void miPushRequestErrWithSelector(const std::string&, const platform::Error&, const platform::Json&) override {}

    // --- the app's own -------------------------------------------------------
    // Whether a call-back URL was handled: the payment result ("safepay" on
    // the payment scheme, read by the payment library and shown or opened
    // by ZAVOThirdPartManage), then what the Taobao, QQ and Weibo libraries
    // answer, then "zavo://" (handled, nothing to do); anything else, or a
    // URL that does not parse, is not. WeChat's call-backs are not routed.
    bool handleLoginUrl(const std::string& url);
    // The outside libraries (first use), network monitor, location, a local
    // guest, headers, configuration, push registration, token and alias.
    void appInit();
    // Push alias "ask_<uid>" and the topic "default_topic".
    void uploadAlias();
    void uploadDeviceToken();
    void setHttpHeaderMD5();
    void initBaseSetting();
    // Brings the life-stage settings and the account into agreement after
    // a login or a registration.
    void handleStautsWithAccount(const std::shared_ptr<Account>& account);
    void logoutWithHandlerBlock(std::function<void()> block);
    // A session the service ended (ZAVOBaseHttpRequest's -403 to her
    // token, installed at start-up): the logout above runs and she is told
    // once, last. More such replies meanwhile add nothing.
    void endSessionTheServiceEnded();
    static constexpr const char* kSessionEndedMessage = "登录已失效，请重新登录";
    // Removes every setting not on the keep-list and saves.
    void resetDefaults();
    // The end of a first launch (a first login, registration or stage
    // choice): sets "user_notFirstLaunch" and makes the main tab bar the
    // root of the delegate's window (else the key window), which takes the
    // guide and the screens it presented off the window. Nothing when the
    // flag is set already.
    void finishFirstLaunch();

    // The token's text form: hexadecimal in groups of four bytes separated
    // by single blanks.
    static std::string deviceTokenText(const std::string& token);
    // 0 for a guest, else the six counters' sum, at most 99.
    static int64_t iconBadgeNumber();
    // Whether a guest registration started by logout is still trying.
    bool isRegisteringGuest() const { return m_registeringGuest; }

private:
    void observeApplication();
    // The logout's ending, as the header says.
    void leaveTheOldSession();
    void installPlatformCallbacks();
    void registerGuest();

    std::shared_ptr<ui::Window> m_window;
    bool m_observing = false;
    bool m_registeringGuest = false;
    bool m_endingSession = false;
};
