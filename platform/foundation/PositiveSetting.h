#pragma once
// platform::positiveSetting: a limit or budget from the configuration (see
// Configuration): the value of `key` as a whole positive number, else
// `fallback` (nothing given, or a value that is not one).
#include <cstdint>
#include <string_view>

namespace platform {

int64_t positiveSetting(std::string_view key, int64_t fallback);

} // namespace platform
