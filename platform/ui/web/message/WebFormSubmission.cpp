/*
 * Builds the text that a form submission carries. encode() joins name and value pairs into one
 * string, making each part well-formed UTF-8 before its bytes are escaped, and withQuery() puts
 * such a string on an address. The functions share no state; capped() bounds a single value and
 * takes no part in the encoding.
 */
#include "platform/ui/web/message/WebFormSubmission.h"

#include "platform/foundation/IcuUtf8.h"
#include "platform/foundation/Utf16.h"

namespace ui {

namespace {

void appendEncoded(std::string& out, const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Line breaks go as CRLF, whichever the text has.
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            out += "%0D%0A";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == ' ') {
            out += '+';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            // c is unsigned, so the shift gives an index from 0 to 15: the byte 0xC3 goes out as
            // "%C3".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

} // namespace

std::string WebFormSubmission::wellFormed(const std::string& text)
{
    return platform::utf8FromIcuString(platform::icuStringFromUtf8(text));
}

std::string WebFormSubmission::capped(const std::string& text, size_t maxLength, size_t maxBytes)
{
    std::string out = wellFormed(text);
    if (maxLength)
        out = platform::utf16Prefix(out, maxLength);
    return platform::utf8PrefixWithin(out, maxBytes);
}

std::string WebFormSubmission::encode(const Fields& fields)
{
    std::string out;
    for (const auto& [name, value] : fields) {
        // Each field adds at least its "=", so out is empty only before the first one, even when
        // names and values are empty.
        if (!out.empty())
            out += '&';
        appendEncoded(out, wellFormed(name));
        out += '=';
        appendEncoded(out, wellFormed(value));
    }
    return out;
}

std::string WebFormSubmission::withQuery(const std::string& url, const std::string& query)
{
    // With neither mark, end is npos and substr keeps the whole address. "a?b#c" with "x=1" gives
    // "a?x=1".
    size_t end = url.find_first_of("?#");
    return url.substr(0, end) + "?" + query;
}

} // namespace ui
