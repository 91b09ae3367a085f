/*
 * Formats fen as yuan text and multiplies amounts with an overflow check, in integer arithmetic
 * throughout.
 */
#include "service/shop/ZAVOShopMoney.h"

std::string ZAVOShopMoney::yuanText(int64_t fen)
{
    // The magnitude as unsigned, so that the smallest value has one too.
    const bool negative = fen < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
    const uint64_t cents = magnitude % 100;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    text += '.';
    // Both digits are written separately to keep the leading zero: 1005 fen leaves 5 cents, giving
    // "10.05".
    text += char('0' + cents / 10);
    text += char('0' + cents % 10);
    return text;
}

std::optional<int64_t> ZAVOShopMoney::total(int64_t fen, int64_t count)
{
    int64_t product = 0;
    // The builtin returns true when the exact product does not fit.
    if (__builtin_mul_overflow(fen, count, &product))
        return std::nullopt;
    return product;
}
