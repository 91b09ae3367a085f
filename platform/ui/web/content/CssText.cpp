/*
 * Scans CSS text byte by byte with no shared state; trim returns a view into the caller's buffer,
 * which must outlive it, while lower returns its own copy.
 */
#include "platform/ui/web/content/CssText.h"

#include <algorithm>

namespace ui {

bool CssText::isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view CssText::trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string CssText::lower(std::string_view text)
{
    std::string out(text);
    // Bytes outside A to Z pass unchanged, so UTF-8 sequences survive.
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

int CssText::hexDigit(char c)
{
    constexpr std::string_view digits = "0123456789abcdef";
    // The index found is the digit's value: 'F' folds to 'f', at 15.
    size_t at = digits.find(c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c);
    return at == std::string_view::npos ? -1 : int(at);
}

size_t CssText::findOutside(std::string_view text, char c, bool parentheses, size_t from)
{
    char quote = 0;
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char d = text[i];
        if (quote) {
            if (d == quote)
                quote = 0;
        } else if (d == '"' || d == '\'') {
            quote = d;
        } else if (parentheses && d == '(') {
            ++depth;
        } else if (parentheses && d == ')') {
            // A stray ")" leaves the depth at 0, so later matches still count.
            depth = std::max(0, depth - 1);
        } else if (d == c && depth == 0) {
            // With `parentheses`, seeking ';' in "url(a;b);" skips index 5 at depth 1 and returns
            // 8.
            return i;
        }
    }
    return std::string_view::npos;
}

} // namespace ui
