#pragma once
// The foundation's JSON value: what the platform's JSON parser and its
// dictionaries/arrays are to the app. Keys keep their order of insertion only
// where it matters to a peer (request bodies); everywhere else order is free.
//
// Text from outside (service replies, push payloads, settings and keychain
// files) is read with parseJson, never Json::parse: a text nested deeper than
// kMaxJsonDepth is refused before it is parsed, since copying, comparing or
// writing out such a value recurses once per level and would overflow the
// stack.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Far beyond any reply or file the app reads (they nest a handful of levels).
inline constexpr size_t kMaxJsonDepth = 512;

// The deepest nesting of arrays and objects in a JSON text, strings skipped
// (a top-level object is 1); counting stops once it passes `limit`. Exact
// for a valid text; for any other never less than what a parser would reach
// before it fails.
size_t jsonNestingDepth(std::string_view text, size_t limit = kMaxJsonDepth);

// The value of a JSON text; nullopt when it is not JSON or nests deeper than
// `maxDepth`.
std::optional<Json> parseJson(std::string_view text, size_t maxDepth = kMaxJsonDepth);

} // namespace platform
