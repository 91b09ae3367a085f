#pragma once
// Stand-in of the Alipay payment library: paying an order string the
// service prepared, and reading the result address the Alipay app opens this
// app with ("<scheme>://safepay/?…").
//
// payOrder() is recorded and answered from the script, after it returned:
// with the Alipay app "installed" the app switch opens this app with a
// safepay address carrying a one-time mark, which
// processOrderWithPaymentResult() turns into the result dictionary
// {"resultStatus", "result", "memo"} (values are texts, as the library gives
// them); without it the payment's own callback receives the dictionary. An
// address the library did not issue is refused. In the app the script is a
// user who cancels (6001), or the status "sdk_alipay_status". A payment
// made (9000) is first made at the payment service (kPayUrlKey), which
// tells the merchant's service with a notice signed by a key the library
// never holds.
#include "platform/foundation/Json.h"
#include "platform/sdk/SdkCallLog.h"

#include <functional>
#include <string>

namespace platform::sdk {

class AlipaySDK {
public:
    using CompletionBlock = std::function<void(const Json& resultDic)>;

    // The configuration key of the payment service's address.
    static constexpr const char* kPayUrlKey = "sdk_alipay_pay_url";

    static AlipaySDK& defaultService();

    void payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock callback);
    // True when the address was a result this library issued; the callback
    // then receives the result dictionary before this returns.
    bool processOrderWithPaymentResult(const std::string& url, CompletionBlock standbyCallback);

    // --- stand-in --------------------------------------------------------
    struct Script {
        // The Alipay app answers through the app switch; else the web
        // payment calls the payment's callback.
        bool installed = false;
        std::string resultStatus = "6001";
        std::string result;
        std::string memo;
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();

private:
    AlipaySDK() = default;
};

} // namespace platform::sdk
