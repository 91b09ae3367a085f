/*
 * Judges a reply in a fixed order and stops at the first failure: the status, then for the JSON
 * kind the content type, the nesting depth and the parse. A blank body leaves early as a success.
 * The result holds an error, a decoded object, or neither when there was nothing to decode.
 */
#include "platform/net/HttpResponseSerializer.h"

#include <cctype>

namespace platform::net {

namespace {
std::string lowerTrimmed(std::string s)
{
    // The casts matter: isspace and tolower are undefined for negative char values, which bytes
    // above 0x7F may be.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    s.erase(0, start);
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool onlyWhitespace(const std::string& s)
{
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

HttpResponseSerializer::HttpResponseSerializer(Kind kind)
    : m_kind(kind)
{
    // The data kind starts with an empty set, and decode takes an empty set as accepting every
    // type.
    if (kind == Kind::Json)
        m_contentTypes = { "application/json", "text/json", "text/javascript" };
}

std::string HttpResponseSerializer::mimeType(const std::string& contentType)
{
    return lowerTrimmed(contentType.substr(0, contentType.find(';')));
}

std::optional<Error> HttpResponseSerializer::validateStatus(long status, const std::string& reason) const
{
    if (status >= m_firstStatus && status <= m_lastStatus)
        return std::nullopt;
    // The reason is lower-cased to read on in the sentence: 404 with "Not Found" gives "Request
    // failed: not found (404)".
    std::string text = reason.empty() ? std::string("unexpected status") : lowerTrimmed(reason);
    Error error(Error::kURLErrorDomain, Error::kBadServerResponse,
        "Request failed: " + text + " (" + std::to_string(status) + ")");
    error.userInfo["statusCode"] = status;
    return error;
}

HttpResponseSerializer::Result HttpResponseSerializer::decode(long status, const std::string& contentType,
    const std::string& body, const std::string& reason) const
{
    Result result;
    if (auto error = validateStatus(status, reason)) {
        result.error = std::move(error);
        return result;
    }
    if (m_kind == Kind::Data)
        return result;
    // This comes before the type check, so a 204 without a Content-Type succeeds with a null
    // object.
    if (onlyWhitespace(body))
        return result;
    auto mime = mimeType(contentType);
    if (!m_contentTypes.empty() && !m_contentTypes.count(mime)) {
        result.error = Error(Error::kURLErrorDomain, Error::kCannotDecode,
            "Request failed: unacceptable content-type: " + (mime.empty() ? std::string("(none)") : mime));
        return result;
    }
    // Measured on the raw text, so a body nested too deeply never reaches parseJson.
    if (jsonNestingDepth(body) > kMaxJsonDepth) {
        result.error = Error(Error::kURLErrorDomain, Error::kBadServerResponse,
            "Request failed: the reply nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return result;
    }
    auto parsed = parseJson(body);
    if (!parsed) {
        // The platform's JSON reader reports this code for a text that is not JSON.
        result.error = Error("NSCocoaErrorDomain", 3840, "未能读取数据，因为它的格式不正确。");
        return result;
    }
    result.object = std::move(*parsed);
    return result;
}

} // namespace platform::net
