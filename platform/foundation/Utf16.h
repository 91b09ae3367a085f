#pragma once
// Text counted as the platform counts it: in UTF-16 code units.
//
// The app's text is UTF-8; where it measures, cuts or points into text
// (length limits, link and regex ranges) it uses these helpers, so that an
// emoji counts 2 and a CJK character 1, as on the phone. Ranges that reach
// past the end are cut to the text instead of failing; a cut through the
// middle of a surrogate pair leaves U+FFFD in its place.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The platform's range: a start and a length in UTF-16 units.
struct Range {
    static constexpr size_t NotFound = static_cast<size_t>(-1);
    size_t location = 0;
    size_t length = 0;
    constexpr size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

// Whether the bytes are well-formed UTF-8, and the text with every
// ill-formed sequence replaced by U+FFFD as ICU reads it (the text itself
// when it is well-formed). Text from outside is repaired once where it
// enters, so that every counter of its characters counts the same.
bool isValidUtf8(std::string_view bytes);
std::string validUtf8(std::string bytes);

size_t utf16Length(std::string_view utf8);
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

std::string utf16Substring(std::string_view utf8, Range range);
std::string utf16SubstringFrom(std::string_view utf8, size_t location);
std::string utf16SubstringTo(std::string_view utf8, size_t location);
// The first `length` UTF-16 units, one fewer when the cut would fall
// between the two halves of a surrogate pair (a character is never split).
std::string utf16Prefix(std::string_view utf8, size_t length);
// The longest prefix of at most `maxBytes` bytes that ends where a character
// starts (the whole text when it fits).
std::string utf8PrefixWithin(std::string_view utf8, size_t maxBytes);
std::string utf16Replace(std::string_view utf8, Range range, std::string_view replacement);

// Byte offset in the UTF-8 text of a UTF-16 index (cut to the text), and
// back; for handing ranges to byte-based code such as text layout.
size_t utf8OffsetOfUtf16Index(std::string_view utf8, size_t index);
size_t utf16IndexOfUtf8Offset(std::string_view utf8, size_t offset);

// Without white space and line breaks at both ends: Unicode space separators
// (including U+00A0 and the ideographic space U+3000), U+0009..U+000D, U+0085,
// U+2028 and U+2029.
std::string trimmingWhitespaceAndNewlines(std::string_view utf8);
// Without line breaks at both ends: U+000A..U+000D, U+0085, U+2028, U+2029.
std::string trimmingNewlines(std::string_view utf8);

// Whether `whole` contains `part` without regard to case (full case folding).
bool containsIgnoringCase(std::string_view whole, std::string_view part);

} // namespace platform
