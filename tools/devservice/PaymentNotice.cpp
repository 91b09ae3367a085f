/*
 * Signs and checks two kinds of message with one key. For a notice, the fields come out of a map
 * and are therefore already sorted by name before they are joined and hashed. For an order text,
 * signedPart keeps the items as written, so their order and quotes count. Both checks compute the
 * signature again from what arrived and compare it with the one sent.
 */
#include "tools/devservice/PaymentNotice.h"

#include "platform/foundation/Digest.h"
#include "platform/sdk/AlipayOrderString.h"

#include <optional>

namespace devservice {

namespace {

// The items of an order text but "sign" and "sign_type", joined as they are
// written; none when a quote left open makes the text unreadable.
std::optional<std::string> signedPart(std::string_view text)
{
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        size_t equals = text.find('=', start);
        std::string_view name;
        // An "=" beyond the next "&" belongs to a later item, so this item has no name and is kept
        // whole.
        if (equals != std::string_view::npos && (end == std::string_view::npos || equals < end)) {
            name = text.substr(start, equals - start);
            if (equals + 1 < text.size() && text[equals + 1] == '"') {
                // A quoted value may hold "&": the item ends after its closing quote.
                size_t close = text.find('"', equals + 2);
                if (close == std::string_view::npos)
                    return std::nullopt;
                // In body="a&b"&sign="x" the first "&" lies inside the quotes. Searching again
                // after the closing quote makes body="a&b" one item.
                end = text.find('&', close + 1);
            }
        }
        std::string_view item = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Empty items are dropped, so a doubled "&" does not change the signed text.
        if (name != "sign" && name != "sign_type" && !item.empty()) {
            if (!kept.empty())
                kept += '&';
            kept += item;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return kept;
}

} // namespace

std::string PaymentNotice::signature(const Fields& fields, std::string_view key)
{
    std::string text;
    for (const auto& [name, value] : fields) {
        // Lets the same function serve both sides: verify passes fields that already hold a
        // signature, which cannot cover itself.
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

namespace devservice {

std::string PaymentNotice::signOrderText(std::string_view orderText, std::string_view key)
{
    std::string text = signedPart(orderText).value_or(std::string());
    std::string sign = platform::hmacSha256Hex(key, text);
    return text + "&sign=\"" + sign + "\"&sign_type=\"" + kSignType + "\"";
}

bool PaymentNotice::verifyOrderText(std::string_view orderText, std::string_view key)
{
    auto text = signedPart(orderText);
    auto sign = platform::sdk::AlipayOrderString::value(orderText, "sign");
    auto type = platform::sdk::AlipayOrderString::value(orderText, "sign_type");
    // A missing sign_type is an empty optional, which compares unequal to kSignType and is refused
    // too.
    if (key.empty() || !text || !sign || type != kSignType)
        return false;
    return platform::sameText(*sign, platform::hmacSha256Hex(key, *text));
}

} // namespace devservice
