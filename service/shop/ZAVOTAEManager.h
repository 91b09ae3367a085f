#pragma once
// The one place where the app starts the Taobao trade kit, follows its login
// session and keeps the Taobao user in the settings store ("tae_user_userId",
// "tae_user_avatarUrl", "tae_user_nick", bound to the account at the
// service), logs out of it, and takes its media upload service.
//
// Mapping: class operations only, as static members.
#include "platform/foundation/Error.h"
#include "platform/sdk/TaeSDK.h"

#include <functional>

namespace platform::sdk {
class TaeMediaEngine;
}

class ZAVOTAEManager {
public:
    ZAVOTAEManager() = delete;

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
    static void logout();
    // The kit's media upload service, taken once (with a global notification
    // that does nothing) and kept for the run.
    static platform::sdk::TaeMediaEngine& getTaaMediaEngine();
    // Tests: the next getTaaMediaEngine() takes the service again.
    static void resetForTests();
};
