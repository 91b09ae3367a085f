#pragma once
// Stand-in of the push client library, together with the platform's side of
// remote notifications that it works with: registering the app, binding the
// device token the platform issued, the push alias and topic, and reporting
// that the user opened a message.
//
// Registering asks the platform for a device token: the scripted token is
// handed to the device-token handler (the app delegate's registration
// call-back) on the main loop, and the delegate hears that the registration
// request succeeded. Push messages arrive only when a test injects one
// (injectPayload), through the notification handler (the app delegate's
// receive call-back). Nothing reaches a push service.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/SdkCallLog.h"

#include <functional>
#include <string>

namespace platform::sdk {

class MiPushSDK {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void miPushRequestSuccWithSelector(const std::string& selector, const Json& data)
        {
            (void)selector, (void)data;
        }
        virtual void miPushRequestErrWithSelector(const std::string& selector, const Error& error, const Json& data)
        {
            (void)selector, (void)error, (void)data;
        }
    };

    // The library's registration types.
    static constexpr int kNotificationTypeNone = 0;

    static void registerMiPush(Delegate* delegate);
    static void registerMiPush(Delegate* delegate, int type, bool connect);
    static void bindDeviceToken(const std::string& deviceToken);
    static void setAlias(const std::string& alias);
    static void subscribe(const std::string& topic);
    static void openAppNotify(const std::string& messageId);

    // The platform's remote-notification call-backs of the app delegate.
    using DeviceTokenHandler = std::function<void(const std::string& deviceToken)>;
    using NotificationHandler = std::function<void(const Json& payload)>;
    static void setDeviceTokenHandler(DeviceTokenHandler handler);
    static void setNotificationHandler(NotificationHandler handler);

    // --- stand-in --------------------------------------------------------
    struct Script {
        // The token the platform issues (bytes); empty: none is issued.
        std::string deviceToken = std::string("\x0a\x1b\x2c\x3d\x4e\x5f\x60\x71", 8);
        bool registrationFails = false;
    };
    static Script& script();
    static SdkCallLog& log();
    // A push message arrives: handed to the notification handler on the
    // main loop.
    static void injectPayload(const Json& payload);
    static void resetForTests();
};

} // namespace platform::sdk
