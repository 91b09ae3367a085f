#include "service/support/additions/NSStringZAVOAddition.h"

#include "platform/foundation/Utf16.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace NSStringZAVOAddition {

namespace {

constexpr std::string_view kFirstStrongIsolate = "\u2068";
constexpr std::string_view kPopDirectionalIsolate = "\u2069";

bool opensIsolate(UCharDirection d)
{
    return d == U_LEFT_TO_RIGHT_ISOLATE || d == U_RIGHT_TO_LEFT_ISOLATE || d == U_FIRST_STRONG_ISOLATE;
}

// Characters that can change how the text around them is ordered: letters
// of right-to-left scripts and the explicit direction controls.
bool turnsDirection(UCharDirection d)
{
    switch (d) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE:
        return true;
    default:
        return false;
    }
}

// Calls `each(direction, begin, end)` for every character of `text`; an
// ill-formed byte is one character of no direction.
template<typename Each>
void eachCharacter(std::string_view text, Each&& each)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t begin = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        each(c < 0 ? U_OTHER_NEUTRAL : u_charDirection(c), size_t(begin), size_t(i));
    }
}

} // namespace

std::string stringTrimmingEnter(std::string_view text)
{
    return platform::trimmingNewlines(text);
}

std::string isolated(std::string_view userText)
{
    bool turns = false;
    eachCharacter(userText, [&](UCharDirection d, size_t, size_t) { turns = turns || turnsDirection(d); });
    if (!turns)
        return std::string(userText);
    std::string out;
    out.reserve(userText.size() + 2 * kFirstStrongIsolate.size());
    out.append(kFirstStrongIsolate);
    size_t open = 0;
    eachCharacter(userText, [&](UCharDirection d, size_t begin, size_t end) {
        if (d == U_POP_DIRECTIONAL_ISOLATE) {
            if (open == 0)
                return; // it would close the isolate the app put round the text
            --open;
        } else if (opensIsolate(d)) {
            ++open;
        }
        out.append(userText.substr(begin, end - begin));
    });
    for (; open > 0; --open)
        out.append(kPopDirectionalIsolate);
    out.append(kPopDirectionalIsolate);
    return out;
}

} // namespace NSStringZAVOAddition
