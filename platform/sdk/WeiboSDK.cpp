/*
 * Plays the Weibo app for authorisation and sign-out, with answers taken from a script.
 * sendRequest() works out the response at once, then a posted task stores it under a nonce and
 * opens the app with an address carrying that nonce. handleOpenURL() checks the address, redeems
 * the nonce and calls the delegate before it returns. All calls work on one process-wide state,
 * and registerApp() must have stored a non-empty key before a request or an address is accepted.
 */
#include "platform/sdk/WeiboSDK.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/CallbackNonces.h"
#include "platform/sdk/StandInConfiguration.h"

#include <map>

namespace platform::sdk {

namespace {

WeiboSDK::Script weiboScriptFromConfiguration()
{
    WeiboSDK::Script script;
    script.installed = StandInConfiguration::flag("sdk_weibo_installed", true);
    // Only the exact text "grant" changes the script; any other value leaves the default, a user
    // who cancels.
    if (StandInConfiguration::text("sdk_weibo_login", "cancel") == "grant") {
        script.authorize = WeiboSDK::Script::Authorize::Grant;
        // The token is issued anew each time a script is built, so it differs between resets and
        // must not be compared with a fixed text.
        script.grant = {
            { "uid", StandInConfiguration::text("sdk_weibo_uid", "5012345678") },
            { "access_token", CallbackNonces().issue() },
            { "expires_in", "157679999" },
        };
    }
    return script;
}

struct WeiboState {
    WeiboSDK::Script script = weiboScriptFromConfiguration();
    SdkCallLog log;
    std::string appKey;
    bool debug = false;
    CallbackNonces nonces;
    std::map<std::string, WeiboSDK::Response> answers; // by nonce
};


WeiboState& weiboState()
{
    static WeiboState s;
    return s;
}

// Reads leniently: a null object, a missing key or a value that is not a string gives an empty
// text. A uid stored as the number 5 therefore reads as "".
std::string textOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Starts from a successful authorisation with null user information and changes only what the
// scripted case needs. OtherResponse, for example, keeps status 0 and differs in its kind alone.
// The request's own user information goes back in every case.
WeiboSDK::Response answerFor(const WeiboSDK::Script& script, const WeiboSDK::AuthorizeRequest& request)
{
    WeiboSDK::Response response;
    response.requestUserInfo = request.userInfo;
    using A = WeiboSDK::Script::Authorize;
    switch (script.authorize) {
    case A::Grant:
        response.userInfo = script.grant;
        break;
    case A::NoUid:
        response.userInfo = script.grant;
        // A test may set the grant to any Json value, and erasing by key throws on one that is not
        // an object.
        if (response.userInfo.is_object())
            response.userInfo.erase("uid");
        break;
    case A::Cancel:
        response.statusCode = WeiboSDK::kStatusUserCancel;
        break;
    case A::Refuse:
        response.statusCode = WeiboSDK::kStatusAuthDeny;
        break;
    case A::OtherResponse:
        response.kind = WeiboSDK::Response::Kind::SendMessage;
        break;
    }
    return response;
}

} // namespace

std::string WeiboSDK::Response::userID() const
{
    return textOf(userInfo, "uid");
}

std::string WeiboSDK::Response::accessToken() const
{
    return textOf(userInfo, "access_token");
}

bool WeiboSDK::registerApp(const std::string& appKey)
{
    auto& s = weiboState();
    s.log.record("registerApp", { { "appKey", appKey } });
    s.appKey = appKey;
    return !appKey.empty();
}

void WeiboSDK::enableDebugMode(bool enabled)
{
    auto& s = weiboState();
    s.log.record("enableDebugMode", { { "enabled", enabled } });
    s.debug = enabled;
}

bool WeiboSDK::isWeiboAppInstalled()
{
    auto& s = weiboState();
    s.log.record("isWeiboAppInstalled");
    return s.script.installed;
}

bool WeiboSDK::sendRequest(const AuthorizeRequest& request)
{
    auto& s = weiboState();
    // Logged before the key is checked, so a refused request is counted too.
    s.log.record("sendRequest",
        { { "redirectURI", request.redirectURI }, { "scope", request.scope }, { "userInfo", request.userInfo } });
    if (s.appKey.empty())
        return false;
    // The answer is fixed here, whereas the app key is read when the task runs. Changing the
    // script in between has no effect on this request.
    Response response = answerFor(s.script, request);
    RunLoop::main().post([response = std::move(response)] {
        auto& s = weiboState();
        // The answer must be stored before the address is opened, because whoever handles that
        // address looks it up by the nonce.
        std::string nonce = s.nonces.keepAnswer(s.answers, response);
        AppSwitch::shared().openApp("wb" + s.appKey + "://response?nonce=" + nonce);
    });
    return true;
}

bool WeiboSDK::handleOpenURL(const std::string& url, Delegate* delegate)
{
    auto& s = weiboState();
    Url parsed(url);
    s.log.record("handleOpenURL", { { "url", url } });
    if (!parsed.isValid() || s.appKey.empty() || parsed.scheme() != "wb" + s.appKey || parsed.host() != "response")
        return false;
    // The answer is used up here even when no delegate is given, and the result is still true.
    auto response = s.nonces.redeemAnswer(parsed.queryValue("nonce"), s.answers);
    if (!response)
        return false;
    if (delegate)
        delegate->didReceiveWeiboResponse(*response);
    return true;
}

// Reports success whatever the token is, and does so from a later turn of the loop. The delegate
// is held as a plain pointer, so it has to stay alive until then; with null nothing is posted.
void WeiboSDK::logOutWithToken(const std::string& token, RequestDelegate* delegate, const std::string& tag)
{
    auto& s = weiboState();
    s.log.record("logOutWithToken", { { "token", token }, { "hasDelegate", delegate != nullptr }, { "tag", tag } });
    if (delegate) {
        RunLoop::main().post([delegate] { delegate->didFinishLoadingWithResult({ { "result", "true" } }); });
    }
}

WeiboSDK::Script& WeiboSDK::script()
{
    return weiboState().script;
}

SdkCallLog& WeiboSDK::log()
{
    return weiboState().log;
}

const std::string& WeiboSDK::registeredAppKey()
{
    return weiboState().appKey;
}

void WeiboSDK::resetForTests()
{
    // Waiting answers go with the old state, so addresses issued before the reset are no longer
    // accepted.
    weiboState() = WeiboState();
}

} // namespace platform::sdk
