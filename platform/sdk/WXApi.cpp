#include "platform/sdk/WXApi.h"

#include "platform/sdk/StandInConfiguration.h"

namespace platform::sdk {

namespace {

WXApi::Script scriptFromConfiguration()
{
    WXApi::Script script;
    script.installed = StandInConfiguration::flag("sdk_wechat_installed", true);
    return script;
}

struct State {
    WXApi::Script script = scriptFromConfiguration();
    SdkCallLog log;
    std::string appId;
};


State& state()
{
    static State s;
    return s;
}

} // namespace

bool WXApi::registerApp(const std::string& appId)
{
    auto& s = state();
    s.log.record("registerApp", { { "appId", appId } });
    s.appId = appId;
    return !appId.empty();
}

bool WXApi::isWXAppInstalled()
{
    auto& s = state();
    s.log.record("isWXAppInstalled");
    return s.script.installed;
}

bool WXApi::isWXAppSupportApi()
{
    auto& s = state();
    s.log.record("isWXAppSupportApi");
    return s.script.installed && s.script.supportsApi;
}

bool WXApi::sendReq(const SendMessageToWXReq& request)
{
    auto& s = state();
    s.log.record("sendReq",
        { { "bText", request.bText }, { "title", request.message.title },
            { "description", request.message.description }, { "thumbImage", request.message.thumbImageName },
            { "webpageUrl", request.message.mediaObject.webpageUrl }, { "scene", request.scene } });
    return !s.appId.empty() && s.script.installed && s.script.supportsApi && s.script.sendAccepted;
}

WXApi::Script& WXApi::script()
{
    return state().script;
}

SdkCallLog& WXApi::log()
{
    return state().log;
}

const std::string& WXApi::registeredAppId()
{
    return state().appId;
}

void WXApi::resetForTests()
{
    state() = State();
}

} // namespace platform::sdk
