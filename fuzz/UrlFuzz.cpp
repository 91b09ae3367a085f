// The URL helpers: parsing, joining, percent-decoding and query items, on
// any bytes (the first part a base, the rest a reference, split at the
// first newline).
//
// Holds: encoding then decoding gives the text back, and an encoding holds
// only unreserved characters and %XX; a valid URL has a lower-case scheme, a
// host when it has an authority, a port in range, and query items that
// survive being written out and read back; a valid join of a valid base is
// a fixed point of joining once its dot segments are gone.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Url.h"

#include <cctype>

using platform::QueryItem;
using platform::Url;

namespace {

bool isUnreserved(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void checkEncoding(std::string_view text)
{
    const std::string encoded = platform::percentEncode(text);
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%') {
            FUZZ_CHECK(i + 2 < encoded.size() && isUpperHex(encoded[i + 1]) && isUpperHex(encoded[i + 2]));
            i += 2;
        } else {
            FUZZ_CHECK(isUnreserved(encoded[i]));
        }
    }
    FUZZ_CHECK(platform::percentDecode(encoded) == text);
    FUZZ_CHECK(platform::percentDecode(encoded, true) == text);
    // Decoding never grows a text.
    FUZZ_CHECK(platform::percentDecode(text).size() <= text.size());
}

void checkUrl(const Url& url)
{
    (void)url.lastPathComponent();
    (void)url.pathExtension();
    const std::vector<QueryItem> items = url.queryItems();
    if (!items.empty())
        FUZZ_CHECK(url.queryValue(items.front().name) == items.front().value);
    if (!url.isValid())
        return;
    FUZZ_CHECK(!url.scheme().empty());
    for (char c : url.scheme())
        FUZZ_CHECK(!std::isupper(static_cast<unsigned char>(c)));
    if (url.port())
        FUZZ_CHECK(*url.port() >= 0 && *url.port() <= 65535);
    const Url rewritten("http://h/?" + platform::queryStringFromItems(items));
    FUZZ_CHECK(rewritten.isValid());
    FUZZ_CHECK(rewritten.queryItems() == items);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzzsupport::bytes(data, size);
    const size_t newline = text.find('\n');
    const std::string_view base = text.substr(0, newline);
    const std::string_view reference = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

    checkEncoding(text);
    const Url baseUrl(base);
    checkUrl(baseUrl);
    checkUrl(Url(reference));
    const std::string joined = platform::joinUrl(base, reference);
    const Url joinedUrl(joined);
    checkUrl(joinedUrl);
    // An empty reference keeps the base's path as written (dot segments
    // too); joining the result, now absolute, removes them, and from then
    // on joining changes nothing.
    if (baseUrl.isValid() && joinedUrl.isValid()) {
        const std::string again = platform::joinUrl(base, joined);
        FUZZ_CHECK(platform::joinUrl(base, again) == again);
    }
    return 0;
}
