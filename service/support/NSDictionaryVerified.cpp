#include "service/support/NSDictionaryVerified.h"

#include "platform/store/ValueConversion.h"

#include <variant>

namespace NSDictionaryVerified {

const platform::Json* verifiedObjectForKey(const platform::Json& dictionary, std::string_view key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto it = dictionary.find(key);
    if (it == dictionary.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<int64_t> integerValue(const platform::Json& value)
{
    auto v = platform::store::importedValue(platform::store::AttributeType::Int64, value);
    if (!v)
        return std::nullopt;
    if (auto* i = std::get_if<int64_t>(&*v))
        return *i;
    return std::nullopt;
}

} // namespace NSDictionaryVerified
