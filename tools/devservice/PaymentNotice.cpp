#include "tools/devservice/PaymentNotice.h"

#include "platform/foundation/Digest.h"

namespace devservice {

std::string PaymentNotice::signature(const Fields& fields, std::string_view key)
{
    std::string text;
    for (const auto& [name, value] : fields) {
        if (name == "sign" || name == "sign_type")
            continue;
        if (!text.empty())
            text += '&';
        text += name + "=" + value;
    }
    return platform::hmacSha256Hex(key, text);
}

PaymentNotice::Fields PaymentNotice::sign(Fields fields, std::string_view key)
{
    fields["sign_type"] = kSignType;
    fields["sign"] = signature(fields, key);
    return fields;
}

bool PaymentNotice::verify(const Fields& fields, std::string_view key)
{
    if (key.empty())
        return false;
    auto type = fields.find("sign_type");
    auto sent = fields.find("sign");
    if (type == fields.end() || type->second != kSignType || sent == fields.end())
        return false;
    return platform::sameText(sent->second, signature(fields, key));
}

} // namespace devservice
