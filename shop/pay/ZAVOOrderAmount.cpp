#include "shop/pay/ZAVOOrderAmount.h"

namespace {

bool allDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::optional<int64_t> ZAVOOrderAmount::fenOfYuanText(std::string_view text)
{
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() || whole.size() > 12 || !allDigits(whole) || !allDigits(fraction) || fraction.size() > 2
        || (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    int64_t fen = 0;
    for (char c : whole)
        fen = fen * 10 + (c - '0');
    fen *= 100;
    if (fraction.size() >= 1)
        fen += (fraction[0] - '0') * 10;
    if (fraction.size() == 2)
        fen += fraction[1] - '0';
    return fen;
}

std::optional<std::string> ZAVOOrderAmount::orderTextValue(std::string_view orderText, std::string_view key)
{
    std::optional<std::string> found;
    size_t start = 0;
    while (start <= orderText.size()) {
        // A quoted value may hold "&": the item ends at the "&" after its
        // closing quote.
        size_t equals = orderText.find('=', start);
        size_t amp = orderText.find('&', start);
        size_t end = amp;
        std::string_view name;
        std::string_view value;
        if (equals != std::string_view::npos && (amp == std::string_view::npos || equals < amp)) {
            name = orderText.substr(start, equals - start);
            size_t v = equals + 1;
            if (v < orderText.size() && orderText[v] == '"') {
                size_t close = orderText.find('"', v + 1);
                if (close == std::string_view::npos)
                    return std::nullopt; // an unclosed quote: no reading of the rest is safe
                value = orderText.substr(v + 1, close - v - 1);
                end = orderText.find('&', close + 1);
            } else {
                value = orderText.substr(v, amp == std::string_view::npos ? std::string_view::npos : amp - v);
            }
        }
        if (!name.empty() && name == key) {
            if (found)
                return std::nullopt;
            found = std::string(value);
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return found;
}

std::optional<int64_t> ZAVOOrderAmount::fenToCharge(std::string_view orderText, int64_t amount)
{
    auto fee = orderTextValue(orderText, "total_fee");
    if (!fee)
        return std::nullopt;
    auto fen = fenOfYuanText(*fee);
    if (!fen || *fen <= 0 || *fen != amount)
        return std::nullopt;
    return fen;
}
