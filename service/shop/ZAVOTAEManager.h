#pragma once
// The one place where the app starts the Taobao trade kit, follows its login
// session and keeps the Taobao user in the settings store ("tae_user_userId",
// "tae_user_avatarUrl", "tae_user_nick", bound to the account at the
// service), logs out of it, and takes its media upload service; and the
// two operations no screen calls yet: the Taobao login and a payment inside
// the kit.
//
// The three keys are written together and saved once. A session without a
// user id removes a stored one, so no earlier user's id stays beside this
// user's name. A login while the kit's session is already logged in keeps
// the stored keys as they are (they came from that session's report).
//
// Mapping: class operations only, as static members.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/TaeSDK.h"

#include <functional>
#include <optional>
#include <string>

namespace platform::sdk {
class TaeMediaEngine;
}

class ZAVOTAEManager {
public:
    ZAVOTAEManager() = delete;

    // The display settings of the kit's screens: the title (the router sets
    // the goods' title), the bar patterned with the home header picture,
    // and the app's own back and close buttons (45 x 40).
    struct TaeWebViewUISettings {
        std::string title;
        double titleFontSize = 14;
        std::string barTintPatternImage = "首页头部背景";
        std::string backButtonImage = "淘宝回退箭头";
        std::string closeButtonImage = "淘宝关闭按钮";
    };
    // The rebate parameters of a rebate-tracked item page: the partner id.
    struct TaeTaokeParams {
        std::string pid;
    };

    using SessionHandler = std::function<void(const platform::sdk::TaeSDK::Session& session, bool isLogin)>;

    // The app tag "tbopen" + the Taobao app key, then the kit's
    // asynchronous set-up: success, or failure with the kit's error.
    static void initSuccess(std::function<void()> success, std::function<void(const platform::Error&)> failure);
    // For every session change the kit reports: `handler` with the session
    // and whether it is logged in, then the Taobao user stored (and bound)
    // or removed.
    static void setTaeSessionStateChangedHandler(SessionHandler handler);
    static void writeTaobaoUserInfoWithSession(const platform::sdk::TaeSDK::Session& session);
    static void clearTaobaoUserInfo();

    using LoginSuccess = std::function<void(const platform::sdk::TaeSDK::Session& session)>;
    // The kit's error, or none when the kit has no session at all.
    using LoginFailure = std::function<void(const std::optional<platform::Error>& error)>;
    // Logged in already: success with the kit's session. No session (the
    // kit has not started): failure without an error. Otherwise the kit's
    // login over `viewController`; its session is stored and bound before
    // success.
    static void loginWithViewController(const void* viewController, LoginSuccess success, LoginFailure failure);
    // A login by `token` through the account service, then the trade
    // service pays the order inside the kit (`callback` gets its result);
    // a failed login gives `failure` the kit's error.
    static void showPayOrderWithToken(const std::string& token, const void* parentController,
        const platform::Json& orderId, const platform::Json& isvOrderId, const platform::Json& outPayId,
        const platform::Json& amount, const platform::Json& timeout,
        platform::sdk::TaeSDK::TradeService::PayCallback callback, std::function<void(const platform::Error&)> failure);
    static void logout();
    // A new settings object on every call.
    static TaeWebViewUISettings taeSetting();
    // New and empty; the caller sets the partner id.
    static TaeTaokeParams taoKeParams();
    // The extra parameters of the kit's item pages: {"_viewType": "taobaoH5"}.
    static platform::Json taeParamsDic();
    // The kit's media upload service, taken once (with a global notification
    // that does nothing) and kept for the run.
    static platform::sdk::TaeMediaEngine& getTaaMediaEngine();
    // Tests: the next getTaaMediaEngine() takes the service again.
    static void resetForTests();
};
