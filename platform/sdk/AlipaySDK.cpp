#include "platform/sdk/AlipaySDK.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <memory>
#include "platform/sdk/AlipayOrderString.h"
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
    // Tells the merchant's service of a payment, as the payment service does.
    std::shared_ptr<net::HttpClient> notices;
};


AlipayState& alipayState()
{
    static AlipayState s;
    return s;
}

// The text of one field of an order string ("" when it does not read).
std::string orderStringField(const std::string& orderString, const std::string& key)
{
    return AlipayOrderString::value(orderString, key).value_or("");
}

// A paid order is paid at the payment service (its address is the
// configuration's "sdk_alipay_pay_url"), which tells the merchant's service
// at the order's notice address ("notify_url") before the app hears of the
// payment, with a notice signed by a key only the two hold; `then` runs on
// the main loop once the payment service answered or failed. An order
// without a notice address (or any other outcome than paid) goes straight
// on.
void noticeThen(const std::string& orderString, const AlipaySDK::Script& script, std::function<void()> then)
{
    std::string address = orderStringField(orderString, "notify_url");
    std::string orderId = orderStringField(orderString, "out_trade_no");
    std::string payment = StandInConfiguration::text(AlipaySDK::kPayUrlKey, "");
    if (script.resultStatus != "9000" || orderId.empty() || !Url(address).isWebAddress() || !Url(payment).isWebAddress()) {
        RunLoop::main().post(std::move(then));
        return;
    }
    auto& s = alipayState();
    if (!s.notices)
        s.notices = std::make_shared<net::HttpClient>("");
    s.notices->setResponseSerializer(net::HttpResponseSerializer(net::HttpResponseSerializer::Kind::Data));
    s.log.record("pay", { { "url", payment }, { "orderString", orderString } });
    auto done = std::make_shared<std::function<void()>>(std::move(then));
    s.notices->POST(payment, Json { { "orderString", orderString } }, [done](const auto&, const Json&) { (*done)(); },
        [done](const auto&, const Error&) { (*done)(); });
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
        noticeThen(orderString, script, [script, fromScheme] {
            std::string nonce = alipayState().nonces.issue();
            std::string url = fromScheme + "://safepay/?"
                + queryStringFromItems({ { "nonce", nonce }, { "resultStatus", script.resultStatus },
                    { "result", script.result }, { "memo", script.memo } });
            AppSwitch::shared().openApp(url);
        });
        return;
    }
    noticeThen(orderString, script, [script, callback = std::move(callback)] {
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
