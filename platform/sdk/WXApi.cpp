#include "platform/sdk/WXApi.h"

#include "platform/sdk/StandInConfiguration.h"

namespace platform::sdk {

namespace {

WXApi::Script wxScriptFromConfiguration()
{
    WXApi::Script script;
    script.installed = StandInConfiguration::flag("sdk_wechat_installed", true);
    return script;
}

struct WXState {
    WXApi::Script script = wxScriptFromConfiguration();
    SdkCallLog log;
    std::string appId;
};


WXState& wxState()
{
    static WXState s;
    return s;
}

} // namespace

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
    s.log.record("sendReq",
        { { "bText", request.bText }, { "title", request.message.title },
            { "description", request.message.description }, { "thumbImage", request.message.thumbImageName },
            { "webpageUrl", request.message.mediaObject.webpageUrl }, { "scene", request.scene } });
    return !s.appId.empty() && s.script.installed && s.script.supportsApi && s.script.sendAccepted;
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
    wxState() = WXState();
}

} // namespace platform::sdk
