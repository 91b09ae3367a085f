#pragma once
// Reading the dictionaries of service replies: a key that is absent and a key
// whose value is the JSON null both mean "no value", so callers test one
// thing instead of two.
//
// Mapping: `-[NSDictionary verifiedObjectForKey:]` ->
// verifiedObjectForKey(dictionary, key).
#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace NSDictionaryVerified {

// The value under `key`; nullptr when `dictionary` is not an object, the key
// is absent or its value is null. The pointer lives as long as `dictionary`.
const platform::Json* verifiedObjectForKey(const platform::Json& dictionary, std::string_view key);

// An integer from a number or a numeric text, as the service sends either and
// as the store's import converts it; nullopt for anything else.
std::optional<int64_t> integerValue(const platform::Json& value);

// A text from a text or a number written in decimal, as the store's import
// converts it; nullopt for anything else.
std::optional<std::string> textValue(const platform::Json& value);

// A text as it came; an object or an array as its compact JSON text (the
// service sends some "referObj" values as objects, kept as text); nullopt
// for anything else.
std::optional<std::string> compactText(const platform::Json& value);

} // namespace NSDictionaryVerified
