/*
 * Connects the app to the Taobao SDK: start, login, payment, media upload and the stored copy of
 * the Taobao user. Session reports and logins both end in writeTaobaoUserInfoWithSession, which
 * stores id, avatar and nick in the user defaults and then starts the account binding. A report
 * without a login clears the same three keys. The SDK's shared instance holds the session; this
 * code keeps only a pointer to its media engine.
 */
#include "service/shop/ZAVOTAEManager.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/TaeMediaEngine.h"
#include "service/account/Account.h"
#include "service/client/ZAVOSettingsKeys.h"

using platform::sdk::TaeMediaEngine;
using platform::sdk::TaeSDK;

namespace {
// Belongs to the SDK and is never deleted here. Null means that the notification callbacks have
// not been set yet.
TaeMediaEngine* g_mediaEngine = nullptr;
} // namespace

void ZAVOTAEManager::initSuccess(std::function<void()> success, std::function<void(const platform::Error&)> failure)
{
    auto& kit = TaeSDK::sharedInstance();
    // The tag is "tbopen" followed by the configured app key, and is set before the SDK starts.
    kit.setAppTag("tbopen" + platform::Configuration::shared().string(platform::Configuration::kTaobaoAppKey));
    kit.asyncInit(std::move(success), std::move(failure));
}

void ZAVOTAEManager::setTaeSessionStateChangedHandler(SessionHandler handler)
{
    TaeSDK::sharedInstance().setSessionStateChangedHandler([handler = std::move(handler)](const TaeSDK::Session& session) {
        // The handler runs before the stored keys change, so one that reads the defaults still
        // sees the previous user. It should take what it needs from the session it is given.
        bool loggedIn = session.isLogin();
        if (handler)
            handler(session, loggedIn);
        if (loggedIn)
            writeTaobaoUserInfoWithSession(session);
        else
            clearTaobaoUserInfo();
    });
}

// A missing id removes its key, while a missing user stores empty texts for avatar and nick.
// Readers therefore have to expect an absent id but empty strings for the other two.
void ZAVOTAEManager::writeTaobaoUserInfoWithSession(const TaeSDK::Session& session)
{
    auto& defaults = platform::UserDefaults::standard();
    // An id of an earlier Taobao user must not stay beside this one's name.
    if (session.getUserId().empty())
        defaults.removeObjectForKey(ZAVOSettingsKeys::kTaeUserId);
    else
        defaults.setString(ZAVOSettingsKeys::kTaeUserId, session.getUserId());
    auto user = session.getUser();
    defaults.setString(ZAVOSettingsKeys::kTaeUserAvatarUrl, user ? user->iconUrl : std::string());
    defaults.setString(ZAVOSettingsKeys::kTaeUserNick, user ? user->nick : std::string());
    defaults.synchronize();
    // Comes last, when the new values are already in the defaults. No callbacks are passed, so the
    // outcome of the binding is not reported here.
    Account::bindTaobaoUserInfoSuccess(nullptr, nullptr);
}

// Ends in one of three ways: no shared session calls failure without an error, a session already
// logged in calls success at once, and otherwise the SDK's login decides. The first two call back
// before this method returns, so callers must be ready for that.
void ZAVOTAEManager::loginWithViewController(const void* viewController, LoginSuccess success, LoginFailure failure)
{
    auto& kit = TaeSDK::sharedInstance();
    const TaeSDK::Session* shared = kit.sharedSession();
    if (!shared) {
        if (failure)
            failure(std::nullopt);
        return;
    }
    if (shared->isLogin()) {
        // The stored keys came from this session's report: kept.
        if (success)
            success(*shared);
        return;
    }
    (void)viewController; // the stand-in's login shows no screen
    kit.showLogin(
        [success = std::move(success)](const TaeSDK::Session& session) {
            // Here the keys are written first, so the success callback can read the new user from
            // the defaults. This is the opposite order from the session state handler.
            writeTaobaoUserInfoWithSession(session);
            if (success)
                success(session);
        },
        [failure](const platform::Error& error) {
            if (failure)
                failure(error);
        });
}

// Works in two steps: log in with the token, then show the order. The two callbacks cover
// different steps: failure hears of a failed login, and callback is handed to the payment and is
// not called when the login fails.
void ZAVOTAEManager::showPayOrderWithToken(const std::string& token, const void* parentController,
    const platform::Json& orderId, const platform::Json& isvOrderId, const platform::Json& outPayId,
    const platform::Json& amount, const platform::Json& timeout, TaeSDK::TradeService::PayCallback callback,
    std::function<void(const platform::Error&)> failure)
{
    auto& kit = TaeSDK::sharedInstance();
    kit.accountService().loginByAuthToken(
        token,
        [parentController, orderId, isvOrderId, outPayId, amount, timeout, callback](const TaeSDK::Session&) {
            TaeSDK::sharedInstance().tradeService().showPayOrder(parentController, orderId, isvOrderId, outPayId, amount,
                timeout, callback);
        },
        [failure = std::move(failure)](const platform::Error& error) {
            if (failure)
                failure(error);
        });
}

void ZAVOTAEManager::clearTaobaoUserInfo()
{
    auto& defaults = platform::UserDefaults::standard();
    for (const char* key : { ZAVOSettingsKeys::kTaeUserId, ZAVOSettingsKeys::kTaeUserAvatarUrl, ZAVOSettingsKeys::kTaeUserNick })
        defaults.removeObjectForKey(key);
    defaults.synchronize();
}

// Does not touch the stored keys itself. They are cleared when the session state handler receives
// a session that is not logged in, so that handler has to be installed for a logout to remove
// them.
void ZAVOTAEManager::logout()
{
    TaeSDK::sharedInstance().logout();
}

ZAVOTAEManager::TaeWebViewUISettings ZAVOTAEManager::taeSetting()
{
    return {};
}

ZAVOTAEManager::TaeTaokeParams ZAVOTAEManager::taoKeParams()
{
    return {};
}

platform::Json ZAVOTAEManager::taeParamsDic()
{
    return { { "_viewType", "taobaoH5" } };
}

TaeMediaEngine& ZAVOTAEManager::getTaaMediaEngine()
{
    // Runs on the first call, and again after resetForTests. The three notification callbacks do
    // nothing; later calls return the same engine without setting them again.
    if (!g_mediaEngine) {
        g_mediaEngine = &TaeSDK::sharedInstance().mediaService();
        g_mediaEngine->setGlobalNotification({ [](unsigned long) {}, [](const TaeMediaEngine::UploadSession&,
                                                                         const std::string&) {},
            [](const platform::Error&) {} });
    }
    return *g_mediaEngine;
}

// Forgets the pointer but leaves the engine as it is; the next getTaaMediaEngine fetches it and
// sets the callbacks anew.
void ZAVOTAEManager::resetForTests()
{
    g_mediaEngine = nullptr;
}
