#include "platform/sdk/AlipaySDK.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/CallbackNonces.h"
#include "platform/sdk/StandInConfiguration.h"

namespace platform::sdk {

namespace {

AlipaySDK::Script alipayScriptFromConfiguration()
{
    AlipaySDK::Script script;
    script.resultStatus = StandInConfiguration::text("sdk_alipay_status", "6001");
    if (script.resultStatus == "9000")
        script.result = "success=\"true\"";
    return script;
}

struct AlipayState {
    AlipaySDK::Script script = alipayScriptFromConfiguration();
    SdkCallLog log;
    CallbackNonces nonces;
};


AlipayState& alipayState()
{
    static AlipayState s;
    return s;
}

Json resultDictionary(const AlipaySDK::Script& script)
{
    return { { "resultStatus", script.resultStatus }, { "result", script.result }, { "memo", script.memo } };
}

} // namespace

AlipaySDK& AlipaySDK::defaultService()
{
    static AlipaySDK service;
    return service;
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock callback)
{
    auto& s = alipayState();
    s.log.record("payOrder", { { "orderString", orderString }, { "fromScheme", fromScheme } });
    Script script = s.script;
    if (script.installed && !fromScheme.empty()) {
        RunLoop::main().post([script, fromScheme] {
            std::string nonce = alipayState().nonces.issue();
            std::string url = fromScheme + "://safepay/?"
                + queryStringFromItems({ { "nonce", nonce }, { "resultStatus", script.resultStatus },
                    { "result", script.result }, { "memo", script.memo } });
            AppSwitch::shared().openApp(url);
        });
        return;
    }
    RunLoop::main().post([script, callback = std::move(callback)] {
        if (callback)
            callback(resultDictionary(script));
    });
}

bool AlipaySDK::processOrderWithPaymentResult(const std::string& url, CompletionBlock standbyCallback)
{
    auto& s = alipayState();
    s.log.record("processOrderWithPaymentResult", { { "url", url } });
    Url parsed(url);
    if (!parsed.isValid() || parsed.host() != "safepay")
        return false;
    auto nonce = parsed.queryValue("nonce");
    if (!nonce || !s.nonces.redeem(*nonce))
        return false;
    Json result = {
        { "resultStatus", parsed.queryValue("resultStatus").value_or("") },
        { "result", parsed.queryValue("result").value_or("") },
        { "memo", parsed.queryValue("memo").value_or("") },
    };
    if (standbyCallback)
        standbyCallback(result);
    return true;
}

AlipaySDK::Script& AlipaySDK::script()
{
    return alipayState().script;
}

SdkCallLog& AlipaySDK::log()
{
    return alipayState().log;
}

void AlipaySDK::resetForTests()
{
    alipayState() = AlipayState();
}

} // namespace platform::sdk
