#pragma once
// ICU's strings from and to the app's UTF-8 text, converted as ICU does it
// (ill-formed bytes become U+FFFD).
#include <cstdint>
#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace platform {

inline icu::UnicodeString icuStringFromUtf8(std::string_view s)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string utf8FromIcuString(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace platform
