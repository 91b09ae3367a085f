#pragma once
// The payment service's side of the stand-in, which the app's payment
// library (platform/sdk/AlipaySDK) asks to pay: a POST to kPayPath with the
// order string the merchant's service made ("orderString"). It tells the
// merchant's service of the payment as the payment service does, before it
// answers the payer: a notice of the order's "out_trade_no" and
// "total_fee", signed with a key it agreed with the merchant's service
// (PaymentNotice), posted to the order's "notify_url". The key is made when
// it is installed and given only to the merchant's routes: the app never
// holds it.
//
// It pays only an order string the merchant's service signed with that key
// (PaymentNotice::signOrderText; 403 else). A notice goes only to the
// merchant's notice path on this server (kNoticePath); an order string
// without an order, an amount or that address is refused with 400, and
// nothing is sent. The payer hears what the merchant answered: "success"
// (200) only when the merchant took the notice, 409 when it refused it (an
// order it does not know, paid already), 502 when it did not answer.
#include <string>

namespace devservice {

class DevServer;

class PaymentProvider {
public:
    static constexpr const char* kPayPath = "/alipay/pay";
    static constexpr const char* kNoticePath = "/rest/shopOrder/notify";

    PaymentProvider() = delete;

    // Routes kPayPath on `server`; the result is the key its notices are
    // signed with, for the merchant's routes to verify them.
    static std::string install(DevServer& server);
};

} // namespace devservice
