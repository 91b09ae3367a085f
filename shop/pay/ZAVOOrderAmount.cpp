/*
 * Reads yuan texts into fen in integers, free of floating-point rounding, and yields a charge only
 * when the order text and the stored amount agree.
 */
#include "shop/pay/ZAVOOrderAmount.h"

#include "platform/sdk/AlipayOrderString.h"

namespace {

// True for an empty text, so the caller checks for an empty whole part itself.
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
    // Twelve digits keep the fen below 10^14, well inside int64_t. "68." is refused.
    if (whole.empty() || whole.size() > 12 || !allDigits(whole) || !allDigits(fraction) || fraction.size() > 2
        || (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    int64_t fen = 0;
    for (char c : whole)
        fen = fen * 10 + (c - '0');
    fen *= 100;
    // The first place counts tens: "9.9" gives 900 + 90 = 990, "9.05" gives 905.
    if (fraction.size() >= 1)
        fen += (fraction[0] - '0') * 10;
    if (fraction.size() == 2)
        fen += fraction[1] - '0';
    return fen;
}

std::optional<int64_t> ZAVOOrderAmount::fenToCharge(std::string_view orderText, int64_t amount)
{
    auto fee = platform::sdk::AlipayOrderString::value(orderText, "total_fee");
    if (!fee)
        return std::nullopt;
    auto fen = fenOfYuanText(*fee);
    if (!fen || *fen <= 0 || *fen != amount)
        return std::nullopt;
    return fen;
}
