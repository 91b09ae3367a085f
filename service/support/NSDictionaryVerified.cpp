/*
 * Looks up members of parsed service replies and reads them as optional integers or texts. The
 * integer and text readers go through the store's import conversion, so a value read directly and
 * one imported into a row follow the same rules; compactText does not.
 */
#include "service/support/NSDictionaryVerified.h"

#include "platform/store/ValueConversion.h"

#include <variant>

namespace NSDictionaryVerified {

const platform::Json* verifiedObjectForKey(const platform::Json& dictionary, std::string_view key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto it = dictionary.find(key);
    // The end test comes first, since the end iterator must not be dereferenced.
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

std::optional<std::string> textValue(const platform::Json& value)
{
    auto v = platform::store::importedValue(platform::store::AttributeType::Text, value);
    if (!v)
        return std::nullopt;
    if (auto* text = std::get_if<std::string>(&*v))
        return *text;
    return std::nullopt;
}

std::optional<std::string> compactText(const platform::Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // With the replace handler, bytes that are not UTF-8 do not make dump throw.
    if (value.is_object() || value.is_array())
        return value.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
    return std::nullopt;
}

} // namespace NSDictionaryVerified
