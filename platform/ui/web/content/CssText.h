#pragma once
// ui::CssText: the small pieces of reading CSS text that the colour readers
// share: white space as CSS counts it, trimming, lower case (ASCII only,
// as CSS compares keywords), hex digits, and finding a character outside
// quotes (and parentheses).
#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

class CssText {
public:
    static bool isSpace(char c);
    static std::string_view trim(std::string_view text);
    static std::string lower(std::string_view text);
    // 0 to 15, or -1 for a character that is no hex digit.
    static int hexDigit(char c);
    // Where `c` first stands at or after `from` outside quotes (and, with
    // `parentheses`, outside parentheses), or npos; `from` must be outside.
    static size_t findOutside(std::string_view text, char c, bool parentheses, size_t from = 0);
};

} // namespace ui
