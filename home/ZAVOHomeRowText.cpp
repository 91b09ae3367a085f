#include "home/ZAVOHomeRowText.h"

#include "platform/foundation/Utf16.h"

std::string ZAVOHomeRowText::capped(std::string_view text)
{
    // A byte count at or under the limit cannot hold more units than that.
    if (text.size() <= kMaxUnits)
        return std::string(text);
    return platform::utf16Prefix(text, kMaxUnits);
}

std::string ZAVOHomeRowText::prepared(std::string_view text)
{
    return capped(platform::trimmingWhitespaceAndNewlines(text));
}

std::string ZAVOHomeRowText::count(int64_t value) { return std::to_string(value < 0 ? 0 : value); }
