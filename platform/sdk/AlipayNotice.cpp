/*
 * Signs a notice's fields with HMAC-SHA256 and checks such signatures. sign() and verify() share
 * signature(), so both build the same text from the same fields.
 */
#include "platform/sdk/AlipayNotice.h"

#include "platform/foundation/Digest.h"

namespace platform::sdk {

std::string AlipayNotice::signature(const Fields& fields, std::string_view key)
{
    std::string text;
    for (const auto& [name, value] : fields) {
        // The signature cannot cover itself. sign_type is left out too, so verify() checks it
        // separately. Other fields join up as "a=1&b=2".
        if (name == "sign" || name == "sign_type")
            continue;
        if (!text.empty())
            text += '&';
        text += name + "=" + value;
    }
    return hmacSha256Hex(key, text);
}

AlipayNotice::Fields AlipayNotice::sign(Fields fields, std::string_view key)
{
    fields["sign_type"] = kSignType;
    fields["sign"] = signature(fields, key);
    return fields;
}

bool AlipayNotice::verify(const Fields& fields, std::string_view key)
{
    if (key.empty())
        return false;
    auto type = fields.find("sign_type");
    auto sent = fields.find("sign");
    if (type == fields.end() || type->second != kSignType || sent == fields.end())
        return false;
    return sameText(sent->second, signature(fields, key));
}

} // namespace platform::sdk
