/*
 * Looks a key up in a JSON value, giving null alike for a non-object, a missing key and a null
 * value.
 */
#include "service/NSDictionaryVerified.h"

namespace NSDictionaryVerified {

const platform::Json* verifiedObjectForKey(const platform::Json& dictionary, std::string_view key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || it->is_null())
        return nullptr;
    // Points into the dictionary, so it must not outlive it.
    return &*it;
}

} // namespace NSDictionaryVerified
