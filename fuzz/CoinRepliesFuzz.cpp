// The coin replies: any check-in result and any gift page through the
// check-in tile's and the gold market's readers. Coins change only by an
// accepted whole amount 0 ... 100000 and never past the 32-bit range; every
// imported gift either has a price 0 ... 2^31-1 or is marked without one;
// the count, the total and the exchange button agree with the prices of the
// gifts ticked.
//
// Input: a JSON text (an envelope's "result" is taken when it is an
// object with one). The same value is read as a check-in result and as a
// gift page; the bytes of the input choose which gifts are ticked.
#include "fuzz/FuzzSupport.h"
#include "coins/ZAVOCoinLedger.h"
#include "platform/foundation/Json.h"
#include "platform/store/Context.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/coins/Gift.h"
#include "service/support/ZAVOEntityListImport.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::Json;
using platform::store::Context;

namespace {

constexpr int32_t kBalances[] = { 0, 1260, std::numeric_limits<int32_t>::max() - 5, std::numeric_limits<int32_t>::max(),
    std::numeric_limits<int32_t>::min() };

// What a whole amount is, said another way than the reader says it.
bool wholeInRange(const Json& value, int64_t amount)
{
    if (amount < 0 || amount > ZAVOCoinLedger::kMaxCheckInAmount)
        return false;
    if (value.is_number_integer())
        return value.get<int64_t>() == amount;
    if (value.is_number_float())
        return value.get<double>() == double(amount);
    if (value.is_string()) {
        // Decimal digits, leading zeros and a minus before a zero allowed.
        std::string text = value.get<std::string>();
        const bool negative = !text.empty() && text[0] == '-';
        std::string digits = text.substr(negative ? 1 : 0);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        return digits == std::to_string(amount) && (!negative || amount == 0);
    }
    return false;
}

void checkCheckIn(const Json& result)
{
    auto amount = ZAVOCoinLedger::checkInAmount(result);
    if (!amount)
        return;
    FUZZ_CHECK(wholeInRange(result, *amount));
    for (int32_t balance : kBalances) {
        auto after = ZAVOCoinLedger::balanceAfter(balance, *amount);
        int64_t sum = int64_t(balance) + *amount;
        bool fits = sum <= std::numeric_limits<int32_t>::max();
        FUZZ_CHECK(after.has_value() == fits);
        if (after)
            FUZZ_CHECK(*after == sum && *after >= balance);
    }
}

void checkGiftPage(const Json& result, std::string_view ticks)
{
    auto array = ZAVOEntityListImport::pageArray(result);
    if (!array)
        return;
    Context::resetDefaultContext();
    auto gifts = Gift::importList(Context::defaultContext(), *array);
    int64_t count = 0, total = 0;
    for (size_t i = 0; i < gifts.size(); ++i) {
        auto& gift = gifts[i];
        FUZZ_CHECK(gift->price() >= 0 || gift->price() == Gift::kNoPrice);
        FUZZ_CHECK(!gift->isSelected());
        bool wanted = i < ticks.size() && (static_cast<unsigned char>(ticks[i]) & 1);
        // The market ticks only a gift with a price.
        if (wanted && ZAVOCoinLedger::isTickable(*gift)) {
            gift->setIsSelected(true);
            ++count;
            total += gift->price();
        }
        FUZZ_CHECK(!gift->isSelected() || gift->price() >= 0);
    }
    FUZZ_CHECK(ZAVOCoinLedger::selectedCount(gifts) == count);
    FUZZ_CHECK(ZAVOCoinLedger::totalCoins(gifts) == total);
    FUZZ_CHECK(total >= 0);
    for (int32_t coins : kBalances)
        FUZZ_CHECK(ZAVOCoinLedger::canExchange(coins, total) == (total != 0 && int64_t(coins) >= total));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = fuzzsupport::bytes(data, size);
    std::optional<Json> reply = platform::parseJson(bytes);
    if (!reply)
        return 0;
    const Json& result = reply->is_object() && reply->contains("result") ? ZAVOBaseHttpRequest::replyValue(*reply, "result") : *reply;
    checkCheckIn(result);
    checkGiftPage(result, bytes);
    platform::RunLoop::main().runUntilIdle();
    return 0;
}
