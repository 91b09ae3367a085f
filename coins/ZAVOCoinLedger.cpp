#include "coins/ZAVOCoinLedger.h"

#include "service/coins/Gift.h"

#include <charconv>
#include <cmath>
#include <limits>

std::optional<int64_t> ZAVOCoinLedger::wholeNumber(const platform::Json& value)
{
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_unsigned())
        return std::nullopt; // beyond int64
    if (value.is_number_float()) {
        double d = value.get<double>();
        // Integral and well inside int64 (2^62): 5.0 is 5, 5.5 is no amount.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 4.611686018427388e18)
            return static_cast<int64_t>(d);
        return std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty())
        return std::nullopt;
    const char* first = text.data();
    const char* last = first + text.size();
    if (*first == '+')
        return std::nullopt;
    int64_t out = 0;
    auto [end, error] = std::from_chars(first, last, out);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return out;
}

std::optional<int64_t> ZAVOCoinLedger::checkInAmount(const platform::Json& result)
{
    auto amount = wholeNumber(result);
    if (!amount || *amount < 0 || *amount > kMaxCheckInAmount)
        return std::nullopt;
    return amount;
}

std::optional<int32_t> ZAVOCoinLedger::balanceAfter(int32_t coins, int64_t amount)
{
    // Amounts reach us already bounded; keep the sum itself from overflowing.
    if (amount > std::numeric_limits<int64_t>::max() / 2 || amount < std::numeric_limits<int64_t>::min() / 2)
        return std::nullopt;
    return balanceOf(int64_t(coins) + amount);
}

std::optional<int32_t> ZAVOCoinLedger::balanceOf(int64_t coins)
{
    if (coins < std::numeric_limits<int32_t>::min() || coins > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(coins);
}

bool ZAVOCoinLedger::isTickable(const Gift& gift)
{
    // The import marks a missing or unusable price as negative.
    return gift.price() >= 0;
}

int64_t ZAVOCoinLedger::selectedCount(const std::vector<std::shared_ptr<Gift>>& gifts)
{
    int64_t count = 0;
    for (const auto& gift : gifts)
        count += gift && gift->isSelected() ? 1 : 0;
    return count;
}

int64_t ZAVOCoinLedger::totalCoins(const std::vector<std::shared_ptr<Gift>>& gifts)
{
    // At most 2^31 per gift: a 64-bit sum cannot overflow for any list
    // that fits in memory.
    int64_t total = 0;
    for (const auto& gift : gifts)
        if (gift && gift->isSelected())
            total += gift->price();
    return total;
}
