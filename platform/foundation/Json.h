#pragma once
// The foundation's JSON value: what the platform's JSON parser and its
// dictionaries/arrays are to the app. Keys keep their order of insertion only
// where it matters to a peer (request bodies); everywhere else order is free.
#include <nlohmann/json.hpp>

namespace platform {
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
} // namespace platform
