/*
 * Answers WeChat sharing calls from a script and brings each answer back through an app address.
 * sendReq() posts a task that stores the response under a nonce and opens the app with that nonce;
 * handleOpenURL() exchanges the nonce for the response and passes it to the delegate. Script, call
 * log, app id and waiting answers share one process-wide state, and both steps refuse to work
 * until registerApp() has stored a non-empty id.
 */
#include "platform/sdk/WXApi.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/CallbackNonces.h"
#include "platform/sdk/StandInConfiguration.h"

#include <map>

namespace platform::sdk {

namespace {

WXApi::Script wxScriptFromConfiguration()
{
    WXApi::Script script;
    script.installed = StandInConfiguration::flag("sdk_wechat_installed", true);
    using Share = StandInConfiguration::ShareAnswer;
    Share share = StandInConfiguration::shareAnswer("sdk_wechat_share");
    // A setting that is neither success nor failure becomes a cancel, so a script built here
    // always has an answer.
    script.shareAnswer = share == Share::Success ? WXApi::kErrCodeSuccess
        : share == Share::Failure                ? WXApi::kErrCodeCommon
                                                 : WXApi::kErrCodeUserCancel;
    return script;
}

struct WXState {
    WXApi::Script script = wxScriptFromConfiguration();
    SdkCallLog log;
    std::string appId;
    CallbackNonces nonces;
    std::map<std::string, WXApi::SendMessageToWXResp> answers; // by nonce
};


// Created on first use, which is when the configuration is first read.
WXState& wxState()
{
    static WXState s;
    return s;
}

} // namespace

// An empty id is stored as well, which puts the state back to unregistered.
bool WXApi::registerApp(const std::string& appId)
{
    auto& s = wxState();
    s.log.record("registerApp", { { "appId", appId } });
    s.appId = appId;
    return !appId.empty();
}

bool WXApi::isWXAppInstalled()
{
    auto& s = wxState();
    s.log.record("isWXAppInstalled");
    return s.script.installed;
}

bool WXApi::isWXAppSupportApi()
{
    auto& s = wxState();
    s.log.record("isWXAppSupportApi");
    return s.script.installed && s.script.supportsApi;
}

bool WXApi::sendReq(const SendMessageToWXReq& request)
{
    auto& s = wxState();
    // Recorded before the checks, so refused messages appear in the log too.
    s.log.record("sendReq",
        { { "bText", request.bText }, { "title", request.message.title },
            { "description", request.message.description }, { "thumbImage", request.message.thumbImageName },
            { "webpageUrl", request.message.mediaObject.webpageUrl }, { "scene", request.scene } });
    if (s.appId.empty() || !s.script.installed || !s.script.supportsApi || !s.script.sendAccepted)
        return false;
    // The code is copied now; changing the script later does not alter this message's answer.
    if (auto answer = s.script.shareAnswer) {
        SendMessageToWXResp resp { .errCode = *answer, .errStr = {} };
        RunLoop::main().post([resp] {
            auto& s = wxState();
            // The id may have been cleared between posting and running, and without it there is no
            // scheme to open.
            if (s.appId.empty())
                return;
            std::string nonce = s.nonces.keepAnswer(s.answers, resp);
            AppSwitch::shared().openApp(s.appId + "://share?nonce=" + nonce);
        });
    }
    return true;
}

bool WXApi::handleOpenURL(const std::string& url, Delegate* delegate)
{
    auto& s = wxState();
    s.log.record("handleOpenURL", { { "url", url } });
    Url parsed(url);
    if (!parsed.isValid() || s.appId.empty() || parsed.scheme() != s.appId || parsed.host() != "share")
        return false;
    // Redeemed before the delegate is looked at: a null delegate still uses up the answer and gets
    // true.
    auto resp = s.nonces.redeemAnswer(parsed.queryValue("nonce"), s.answers);
    if (!resp)
        return false;
    if (delegate)
        delegate->onResp(*resp);
    return true;
}

WXApi::Script& WXApi::script()
{
    return wxState().script;
}

SdkCallLog& WXApi::log()
{
    return wxState().log;
}

const std::string& WXApi::registeredAppId()
{
    return wxState().appId;
}

void WXApi::resetForTests()
{
    // Assigns in place, so references from script() and log() stay valid, while waiting answers
    // are dropped.
    wxState() = WXState();
}

} // namespace platform::sdk
