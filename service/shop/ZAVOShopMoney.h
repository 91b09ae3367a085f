#pragma once
// Money of the shop: amounts in fen, 64-bit integers from the reply to the
// screen. Shown in yuan with two decimals, exactly as "%.2f" of fen × 0.01
// shows them, worked out in integers so that no amount is ever rounded
// through a double.
#include <cstdint>
#include <optional>
#include <string>

class ZAVOShopMoney {
public:
    ZAVOShopMoney() = delete;

    // "9.90" for 990, "-0.05" for -5, "0.00" for 0; every 64-bit value.
    static std::string yuanText(int64_t fen);
    // fen × count, or nothing when the product does not fit in 64 bits.
    static std::optional<int64_t> total(int64_t fen, int64_t count);
};
