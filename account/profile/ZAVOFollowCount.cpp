/*
 * Turns a follow-count reply into label updates: the success handler passes the JSON through read,
 * which judges each counter separately, so one bad value does not block the other.
 */
#include "account/profile/ZAVOFollowCount.h"

#include "platform/foundation/Json.h"
#include "service/account/Account.h"

#include <cmath>

namespace {

ZAVOFollowCount::Value counter(const platform::Json& result, const char* key)
{
    if (!result.contains(key))
        return { true, {} };
    const auto& value = result[key];
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Read as uint64_t, because a count above the int64_t maximum would not fit the signed
        // path below.
        if (value.is_number_unsigned())
            return { true, std::to_string(value.get<uint64_t>()) };
        auto n = value.get<int64_t>();
        if (n >= 0)
            return { true, std::to_string(n) };
    }
    // Here apply stays false, so -1 or 2.5 keeps the label's text.
    return {};
}

} // namespace

ZAVOFollowCount::Counts ZAVOFollowCount::read(const platform::Json& result)
{
    // A reply without an object says nothing about either counter.
    if (!result.is_object())
        return {};
    return { counter(result, "fo"), counter(result, "fans") };
}

void ZAVOFollowCount::retrieveWithUid(int64_t uid, Success success, ZAVOFailure failure)
{
    // Neither callback runs for such a uid.
    if (uid < 1)
        return;
    Account::retrieveFollowCountWithUid(
        uid,
        [success](const platform::Json& result) {
            if (success)
                success(read(result));
        },
        std::move(failure));
}
