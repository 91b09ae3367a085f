/*
 * Turns raw distances and prices into display text, or into nullopt, which the caller must test
 * for.
 */
#include "shop/market/ZAVOShopFigures.h"

#include "service/shop/ZAVOShopMoney.h"

#include <cmath>
#include <cstdio>

std::optional<std::string> ZAVOShopFigures::kilometres(double metres, const std::string& unit)
{
    // NaN < 0 is false, so the sign test alone would let NaN through.
    if (!std::isfinite(metres) || metres < 0)
        return std::nullopt;
    // A negative zero (a service's "-0") would print as "-0.00".
    if (metres == 0)
        metres = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", metres * 0.001);
    return std::string(text) + unit;
}

std::optional<std::string> ZAVOShopFigures::yuan(int64_t fen)
{
    if (fen < 0)
        return std::nullopt;
    return ZAVOShopMoney::yuanText(fen);
}
