/*
 * Turns a request into the bytes of one message and back. page and layout fill a request of either
 * kind, toMessage writes it as a JSON head followed by the raw HTML, and fromMessage takes that
 * apart, giving nothing at the first field that doesn't fit. The bounds are checked only on
 * reading, so a request can be written that the other side refuses. Both functions hold the same
 * layout of bytes and keys and have to change together.
 */
#include "platform/ui/web/message/WebContentRequest.h"

#include "platform/foundation/PositiveSetting.h"

#include <cmath>

namespace ui {

namespace {

using platform::Json;

// A length within [0, bound].
bool length(const Json& value, double bound, double& out)
{
    if (!value.is_number())
        return false;
    // Written before the range is checked, so after a false the caller must not use it.
    out = value.get<double>();
    return std::isfinite(out) && out >= 0 && out <= bound;
}

bool side(const Json& request, const char* key, double bound, double& out)
{
    auto it = request.find(key);
    return it != request.end() && length(*it, bound, out);
}

bool text(const Json& request, const char* key, std::string& out)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

} // namespace

WebContentRequest WebContentRequest::page(std::string url, std::string html, size_t maxText, double width, double height)
{
    WebContentRequest request;
    request.kind = Kind::Page;
    request.url = std::move(url);
    request.html = std::move(html);
    request.maxText = maxText;
    request.width = width;
    request.height = height;
    return request;
}

WebContentRequest WebContentRequest::layout(double width, double height, std::vector<std::pair<std::string, Size>> pictures)
{
    WebContentRequest request;
    request.kind = Kind::Layout;
    request.width = width;
    request.height = height;
    request.pictures = std::move(pictures);
    return request;
}

size_t WebContentRequest::configuredMaxText()
{
    return size_t(platform::positiveSetting(kMaxTextKey, int64_t(kDefaultMaxText)));
}

// Bytes in an address that are not valid UTF-8 are replaced in the head instead of making dump
// throw, so such an address arrives changed; the HTML arrives byte for byte.
std::string WebContentRequest::toMessage() const
{
    Json head = { { "width", width }, { "height", height } };
    if (kind == Kind::Page) {
        head["op"] = "page";
        head["url"] = url;
        // An unsigned number, as fromMessage demands; a 0 would be written here but refused there.
        head["maxText"] = maxText;
    } else {
        head["op"] = "layout";
        // Made an object explicitly: with no pictures a default value would stay null, which the
        // reader refuses.
        Json sizes = Json::object();
        // Keyed by address, so a picture listed twice keeps its last size.
        for (const auto& [address, size] : pictures)
            sizes[address] = { size.width, size.height };
        head["pictures"] = std::move(sizes);
    }
    // The head's length, the head (JSON), then the page's bytes as they
    // came: written into JSON they would be copied and escaped (a page of
    // control characters six times its size), and the page reader takes
    // them as they are.
    const std::string headText = head.dump(-1, ' ', false, Json::error_handler_t::replace);
    const uint32_t length = uint32_t(headText.size());
    std::string message;
    message.reserve(4 + headText.size() + html.size());
    message += char(length & 0xff);
    message += char((length >> 8) & 0xff);
    message += char((length >> 16) & 0xff);
    message += char((length >> 24) & 0xff);
    message += headText;
    message += html;
    return message;
}

std::optional<WebContentRequest> WebContentRequest::fromMessage(std::string_view message)
{
    if (message.size() < 4)
        return std::nullopt;
    // Through uint8_t first: where char is signed, a byte above 127 would otherwise widen to a
    // huge number and spoil the length.
    const auto byte = [&](size_t i) { return size_t(uint8_t(message[i])); };
    const size_t headLength = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    // The subtraction can't wrap, as at least 4 bytes are known to be there. A message of 10 bytes
    // may hold a head of at most 6.
    if (headLength > message.size() - 4 || headLength > kMaxHead)
        return std::nullopt;
    auto json = platform::parseJson(message.substr(4, headLength));
    if (!json || !json->is_object())
        return std::nullopt;
    const std::string_view body = message.substr(4 + headLength);
    WebContentRequest request;
    // Both kinds carry the viewport, so it is checked before the kind is known.
    if (!side(*json, "width", kMaxViewportSide, request.width) || !side(*json, "height", kMaxViewportSide, request.height))
        return std::nullopt;
    std::string op;
    if (!text(*json, "op", op))
        return std::nullopt;
    if (op == "page") {
        request.kind = Kind::Page;
        auto bound = json->find("maxText");
        // The unsigned test turns away negative numbers and fractions, so the value can be read as
        // uint64_t.
        if (!text(*json, "url", request.url) || bound == json->end() || !bound->is_number_unsigned()
            || bound->get<uint64_t>() == 0)
            return std::nullopt;
        request.maxText = size_t(bound->get<uint64_t>());
        // Copies the bytes out of the caller's message, so the request may outlive it.
        request.html = body;
        return request;
    }
    // A layout has no HTML; bytes after its head mean a malformed message.
    if (op != "layout" || !body.empty())
        return std::nullopt;
    request.kind = Kind::Layout;
    auto pictures = json->find("pictures");
    // A layout without the key is valid and tells of no pictures, but a value of the wrong type or
    // with too many entries fails the whole request.
    if (pictures == json->end())
        return request;
    if (!pictures->is_object() || pictures->size() > kMaxPicturesTold)
        return std::nullopt;
    for (auto& [address, size] : pictures->items()) {
        // Settles the shape before the two elements are indexed: width first, then height, as
        // toMessage writes them. One bad picture refuses the request rather than being skipped.
        if (!size.is_array() || size.size() != 2)
            return std::nullopt;
        double w = 0, h = 0;
        if (!length(size[0], kMaxPictureSide, w) || !length(size[1], kMaxPictureSide, h))
            return std::nullopt;
        request.pictures.push_back({ address, { w, h } });
    }
    return request;
}

} // namespace ui
