/*
 * Walks the order text once from left to right, cutting one item per round and comparing its whole
 * name with the key. The scan runs on after a match, because a second match or an open quote
 * further on still turns the answer into none.
 */
#include "platform/sdk/AlipayOrderString.h"

namespace platform::sdk {

std::optional<std::string> AlipayOrderString::value(std::string_view orderText, std::string_view key)
{
    std::optional<std::string> found;
    size_t start = 0;
    while (start <= orderText.size()) {
        // A quoted value may hold "&": the item ends at the "&" after its
        // closing quote.
        size_t equals = orderText.find('=', start);
        size_t amp = orderText.find('&', start);
        size_t end = amp;
        std::string_view name;
        std::string_view value;
        // An item whose "&" comes before any "=" keeps an empty name, so it never matches.
        if (equals != std::string_view::npos && (amp == std::string_view::npos || equals < amp)) {
            name = orderText.substr(start, equals - start);
            size_t v = equals + 1;
            if (v < orderText.size() && orderText[v] == '"') {
                size_t close = orderText.find('"', v + 1);
                if (close == std::string_view::npos)
                    return std::nullopt; // an unclosed quote: no reading of the rest is safe
                value = orderText.substr(v + 1, close - v - 1);
                end = orderText.find('&', close + 1);
            } else {
                value = orderText.substr(v, amp == std::string_view::npos ? std::string_view::npos : amp - v);
            }
        }
        if (!name.empty() && name == key) {
            if (found)
                return std::nullopt;
            found = std::string(value);
        }
        if (end == std::string_view::npos)
            break;
        // After a trailing "&" this equals size(), which the loop still admits: both finds then
        // fail and the round ends the loop.
        start = end + 1;
    }
    return found;
}

} // namespace platform::sdk
