/*
 * Reads JSON text in two passes: a flat scan without recursion measures how deeply it nests, and
 * only a text within the limit reaches the parser.
 */
#include "platform/foundation/Json.h"

namespace platform {

size_t jsonNestingDepth(std::string_view text, size_t limit)
{
    size_t depth = 0;
    size_t deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > deepest) {
                deepest = depth;
                // Returning here bounds the work: with a limit of 512 the answer is 513, however
                // deep the text goes.
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            // A stray closer must not wrap the unsigned depth below zero; "]]]][" still gives 1.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<Json> parseJson(std::string_view text, size_t maxDepth)
{
    if (jsonNestingDepth(text, maxDepth) > maxDepth)
        return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

} // namespace platform
