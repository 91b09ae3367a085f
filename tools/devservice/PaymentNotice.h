#pragma once
// The notice the payment service sends to the merchant's service (the
// order's "notify_url") when an order is paid: form fields, signed with a
// key the two agreed and nobody else holds (not the buyer's app), so that
// the merchant's service takes a notice only from the payment service.
//
// The signature is HMAC-SHA256, in lower-case hex, over every field but
// "sign" and "sign_type", ordered by name and written "name=value" joined by
// "&"; "sign_type" names the method.
//
// The order text the merchant's service hands the payer (key="value" items
// joined by "&", as platform::sdk::AlipayOrderString reads them) is signed
// with the same key and method, so that the payment service pays only what
// the merchant made: the signature covers the text's items but "sign" and
// "sign_type", as written and in their order.
#include <map>
#include <string>
#include <string_view>

namespace devservice {

class PaymentNotice {
public:
    using Fields = std::map<std::string, std::string>;

    static constexpr const char* kSignType = "HMAC-SHA256";

    PaymentNotice() = delete;

    // The signature of `fields` under `key`.
    static std::string signature(const Fields& fields, std::string_view key);
    // `fields` with "sign_type" and "sign" added.
    static Fields sign(Fields fields, std::string_view key);
    // Whether `fields` carry the signature `key` makes over them. With no
    // key nothing is signed, so nothing verifies.
    static bool verify(const Fields& fields, std::string_view key);

    // `orderText` with its "sign" and "sign_type" items replaced by the
    // ones `key` makes.
    static std::string signOrderText(std::string_view orderText, std::string_view key);
    // Whether `orderText` carries the signature `key` makes over it (not
    // for a text that does not read, or with a signature twice).
    static bool verifyOrderText(std::string_view orderText, std::string_view key);
};

} // namespace devservice
