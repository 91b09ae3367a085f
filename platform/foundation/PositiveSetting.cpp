/*
 * Accepts the configured text only when the whole of it parses as one decimal integer above zero,
 * so "10s", " 5", "0" and an overflowing number give `fallback`.
 */
#include "platform/foundation/PositiveSetting.h"

#include "platform/foundation/Configuration.h"

#include <charconv>

namespace platform {

int64_t positiveSetting(std::string_view key, int64_t fallback)
{
    auto text = Configuration::shared().optionalString(key);
    if (!text)
        return fallback;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size() || value <= 0)
        return fallback;
    return value;
}

} // namespace platform
