#pragma once
// The notice the payment service sends to the merchant's service (the
// order's "notify_url") when an order is paid: form fields, signed with a
// key the two agreed and nobody else holds (not the buyer's app), so that
// the merchant's service takes a notice only from the payment service.
//
// The signature is HMAC-SHA256, in lower-case hex, over every field but
// "sign" and "sign_type", ordered by name and written "name=value" joined by
// "&"; "sign_type" names the method.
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
};

} // namespace devservice
