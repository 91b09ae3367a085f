/*
 * Records each call of the push client in one static state and answers registrations and injected
 * messages by tasks on the main loop. The script is read when registering, the handlers only when
 * the task runs, so a handler may be installed in between.
 */
#include "platform/sdk/MiPushSDK.h"

#include "platform/foundation/RunLoop.h"

namespace platform::sdk {

namespace {

struct PushState {
    MiPushSDK::Script script;
    SdkCallLog log;
    MiPushSDK::DeviceTokenHandler tokenHandler;
    MiPushSDK::NotificationHandler notificationHandler;
};

PushState& pushState()
{
    static PushState s;
    return s;
}

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Read as unsigned so that bytes from 0x80 up do not become negative indexes. The byte 0x1b
    // gives digits 1 and 11, written "1b".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

void MiPushSDK::registerMiPush(Delegate* delegate)
{
    registerMiPush(delegate, kNotificationTypeNone, false);
}

void MiPushSDK::registerMiPush(Delegate* delegate, int type, bool connect)
{
    auto& s = pushState();
    s.log.record("registerMiPush", { { "type", type }, { "connect", connect } });
    // Copied now, so a script changed before the task runs does not alter this registration's
    // outcome.
    bool fails = s.script.registrationFails;
    std::string token = s.script.deviceToken;
    // The task holds the bare delegate pointer: null is allowed, but a delegate must live until
    // the task has run.
    RunLoop::main().post([delegate, fails, token] {
        if (fails) {
            if (delegate)
                delegate->miPushRequestErrWithSelector("registerMiPush:", Error("MiPushErrorDomain", 1, "注册失败"),
                    Json::object());
            // A failed registration hands out no token and reports no success.
            return;
        }
        if (!token.empty() && pushState().tokenHandler) {
            // A copy is called, so the handler may install another one while it runs. It gets the
            // token's raw bytes, and before the delegate hears of the success.
            auto handler = pushState().tokenHandler;
            handler(token);
        }
        // Success is reported even when the token is empty; the "regid" is then just "zavo-".
        if (delegate)
            delegate->miPushRequestSuccWithSelector("registerMiPush:", { { "regid", "zavo-" + hex(token) } });
    });
}

void MiPushSDK::bindDeviceToken(const std::string& deviceToken)
{
    pushState().log.record("bindDeviceToken", { { "deviceToken", hex(deviceToken) } });
}

void MiPushSDK::setAlias(const std::string& alias)
{
    pushState().log.record("setAlias", { { "alias", alias } });
}

void MiPushSDK::subscribe(const std::string& topic)
{
    pushState().log.record("subscribe", { { "topic", topic } });
}

void MiPushSDK::openAppNotify(const std::string& messageId)
{
    pushState().log.record("openAppNotify", { { "messageId", messageId } });
}

void MiPushSDK::setDeviceTokenHandler(DeviceTokenHandler handler)
{
    pushState().tokenHandler = std::move(handler);
}

void MiPushSDK::setNotificationHandler(NotificationHandler handler)
{
    pushState().notificationHandler = std::move(handler);
}

void MiPushSDK::injectPayload(const Json& payload)
{
    RunLoop::main().post([payload] {
        // Without a handler at this moment the message is dropped, not kept for a later one.
        if (auto handler = pushState().notificationHandler)
            handler(payload);
    });
}

MiPushSDK::Script& MiPushSDK::script()
{
    return pushState().script;
}

SdkCallLog& MiPushSDK::log()
{
    return pushState().log;
}

void MiPushSDK::resetForTests()
{
    // Clears handlers, log and script together. Tasks already queued are not withdrawn and will
    // find no handler.
    pushState() = PushState();
}

} // namespace platform::sdk
