#pragma once
// ZAVOCoinLedger: the rules every change of the gold-coin balance and every
// total of ticked gifts follows. Coins are whole numbers: an amount from
// the service is taken only when it is a whole number (a number or a
// numeric text) in its range, sums are made in 64 bits, and a balance that
// would leave the 32-bit range is refused rather than wrapped. No floating
// point touches coins.
#include "platform/foundation/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Account;
class Gift;

class ZAVOCoinLedger {
public:
    // The largest amount one check-in may grant.
    static constexpr int64_t kMaxCheckInAmount = 100000;

    // A whole number from a JSON number or a decimal text ("12", "-3"):
    // integral numbers only, no exponent, no fraction, no spaces.
    static std::optional<int64_t> wholeNumber(const platform::Json& value);
    // The coins a check-in reply grants: a whole number 0 ... 100000.
    static std::optional<int64_t> checkInAmount(const platform::Json& result);
    // The balance after adding `amount`, or none when it leaves the 32-bit
    // range.
    static std::optional<int32_t> balanceAfter(int32_t coins, int64_t amount);
    // A balance the service reports, when it fits 32 bits.
    static std::optional<int32_t> balanceOf(int64_t coins);

    // A gift can be ticked when its price is there and not negative.
    static bool isTickable(const Gift& gift);
    // The ticked gifts: how many, and their prices summed in 64 bits.
    static int64_t selectedCount(const std::vector<std::shared_ptr<Gift>>& gifts);
    static int64_t totalCoins(const std::vector<std::shared_ptr<Gift>>& gifts);
    // The exchange may go on when something is to be paid and the coins
    // cover it.
    static bool canExchange(int64_t coins, int64_t total) { return total != 0 && coins >= total; }
};
