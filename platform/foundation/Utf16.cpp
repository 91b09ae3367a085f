/*
 * Measures, cuts, replaces, trims and searches UTF-8 text while counting positions in UTF-16
 * units. Substring, replace, length and search convert the text to an ICU string, work on its
 * units and, where text is returned, convert back. The prefix and offset functions instead walk
 * the UTF-8 bytes with U8_NEXT, adding 2 units for a code point from U+10000 up and 1 for anything
 * else. Ill-formed bytes decode as a negative value and so count 1, like the U+FFFD that replaces
 * them in a conversion. No state is kept between calls.
 */
#include "platform/foundation/Utf16.h"

#include "platform/foundation/IcuUtf8.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace platform {

namespace {

bool isNewline(UChar32 c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceOrNewline(UChar32 c)
{
    // Tab needs its own test because its Unicode category is control character, not space
    // separator.
    if (c == 0x09 || isNewline(c))
        return true;
    int8_t type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

template<typename Pred>
std::string trimming(std::string_view text, Pred drop)
{
    // Walks code points from both ends; the kept middle is copied as it is.
    size_t begin = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t n = static_cast<int32_t>(text.size());
    int32_t i = 0;
    // Ill-formed bytes give a negative c, which no newline range matches, so they end the trim and
    // are kept.
    while (i < n) {
        int32_t at = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (!drop(c)) {
            i = at;
            break;
        }
    }
    begin = static_cast<size_t>(i);
    int32_t j = n;
    // When everything was dropped, i equals n and this loop is skipped, giving an empty result.
    // Otherwise the character at i is known to stay, so j can't pass it: trimming newlines from
    // "\n\t\n" stops with i = 1 and j = 2, leaving the tab.
    while (j > i) {
        int32_t at = j;
        UChar32 c;
        U8_PREV(p, 0, j, c);
        if (!drop(c)) {
            j = at;
            break;
        }
    }
    return std::string(text.substr(begin, static_cast<size_t>(j) - begin));
}

} // namespace

bool isValidUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // U8_NEXT reports an ill-formed sequence as a negative code point.
        if (c < 0)
            return false;
    }
    return true;
}

std::string validUtf8(std::string bytes)
{
    if (isValidUtf8(bytes))
        return bytes;
    return utf8FromIcuString(icuStringFromUtf8(bytes));
}

size_t utf16Length(std::string_view utf8)
{
    return static_cast<size_t>(icuStringFromUtf8(utf8).length());
}

std::u16string toUtf16(std::string_view utf8)
{
    icu::UnicodeString s = icuStringFromUtf8(utf8);
    // The length is passed because ICU doesn't promise a terminating zero in this buffer, and the
    // units are copied out before s is destroyed.
    return std::u16string(s.getBuffer(), static_cast<size_t>(s.length()));
}

std::string toUtf8(std::u16string_view utf16)
{
    return utf8FromIcuString(icu::UnicodeString(utf16.data(), static_cast<int32_t>(utf16.size())));
}

std::string utf16Substring(std::string_view utf8, Range range)
{
    icu::UnicodeString s = icuStringFromUtf8(utf8);
    const size_t len = static_cast<size_t>(s.length());
    const size_t start = std::min(range.location, len);
    // Comparing with what is left after start avoids adding location and length, which would
    // overflow for the NotFound length that utf16SubstringFrom passes. With 5 units, the range {3,
    // 100} gives start 3 and count 2.
    const size_t count = std::min(range.length, len - start);
    return utf8FromIcuString(icu::UnicodeString(s, static_cast<int32_t>(start), static_cast<int32_t>(count)));
}

std::string utf16SubstringFrom(std::string_view utf8, size_t location)
{
    return utf16Substring(utf8, { location, Range::NotFound });
}

std::string utf16SubstringTo(std::string_view utf8, size_t location)
{
    return utf16Substring(utf8, { 0, location });
}

std::string utf16Replace(std::string_view utf8, Range range, std::string_view replacement)
{
    icu::UnicodeString s = icuStringFromUtf8(utf8);
    const size_t len = static_cast<size_t>(s.length());
    const size_t start = std::min(range.location, len);
    const size_t count = std::min(range.length, len - start);
    // Positions past the end were cut to len, so such a replacement is appended.
    s.replace(static_cast<int32_t>(start), static_cast<int32_t>(count), icuStringFromUtf8(replacement));
    return utf8FromIcuString(s);
}

std::string utf16Prefix(std::string_view utf8, size_t length)
{
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    size_t units = 0;
    while (i < n) {
        // Decoding advances next, so i still marks the end of the last character that fitted. For
        // "a😀b" and length 2, the emoji would make 1 + 2 units, so the result is "a".
        int32_t next = i;
        UChar32 c;
        U8_NEXT(p, next, n, c);
        size_t width = (c >= 0x10000) ? 2 : 1;
        if (units + width > length)
            break;
        units += width;
        i = next;
    }
    return std::string(utf8.substr(0, static_cast<size_t>(i)));
}

std::string utf8PrefixWithin(std::string_view utf8, size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return std::string(utf8);
    size_t end = maxBytes;
    // Reading utf8[end] is in range because the text is longer than maxBytes here. For the 8 bytes
    // of "a宝😀" and a limit of 3, end steps back over the continuation bytes at 3 and 2 to the lead
    // byte at 1, leaving "a".
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return std::string(utf8.substr(0, end));
}

size_t utf8OffsetOfUtf16Index(std::string_view utf8, size_t index)
{
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t n = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    size_t units = 0;
    // An index between the halves of a pair moves on to the end of that character: index 2 in
    // "a😀b" gives byte 5.
    while (i < n && units < index) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        units += (c >= 0x10000) ? 2 : 1;
    }
    return static_cast<size_t>(i);
}

size_t utf16IndexOfUtf8Offset(std::string_view utf8, size_t offset)
{
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t n = static_cast<int32_t>(std::min(offset, utf8.size()));
    int32_t i = 0;
    size_t units = 0;
    while (i < n) {
        UChar32 c;
        // The decode limit is the whole text, not n, so a character straddling the offset is read
        // complete and counted in full: offset 2 in "a😀" gives 3 units.
        U8_NEXT(p, i, static_cast<int32_t>(utf8.size()), c);
        units += (c >= 0x10000) ? 2 : 1;
    }
    return units;
}

std::string trimmingWhitespaceAndNewlines(std::string_view utf8)
{
    return trimming(utf8, isWhitespaceOrNewline);
}

std::string trimmingNewlines(std::string_view utf8)
{
    return trimming(utf8, isNewline);
}

bool containsIgnoringCase(std::string_view whole, std::string_view part)
{
    // As every text contains the empty one (ICU finds it nowhere).
    if (part.empty())
        return true;
    auto w = icu::UnicodeString::fromUTF8(icu::StringPiece(whole.data(), int32_t(whole.size())));
    auto p = icu::UnicodeString::fromUTF8(icu::StringPiece(part.data(), int32_t(part.size())));
    // Folding can change the length (ß becomes ss), so a position found here would not fit the
    // original text; only the yes or no is used.
    w.foldCase();
    p.foldCase();
    return w.indexOf(p) >= 0;
}

} // namespace platform
