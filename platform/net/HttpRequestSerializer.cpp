/*
 * Builds requests by copying a shared template of headers and timeout under a mutex, then filling
 * in method, URL and parameters on that private copy, so the encoding work runs without the lock.
 * Parameters end up in the query, the body or multipart text fields, depending on the method and
 * on which builder is called. A change to the template reaches only requests that copy it
 * afterwards.
 */
#include "platform/net/HttpRequestSerializer.h"

#include "platform/foundation/Url.h"

#include <charconv>

namespace platform::net {

namespace {
std::string fieldText(const Json& v)
{
    // Strings are taken raw, because dump() would wrap them in JSON quotes.
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_boolean())
        return v.get<bool>() ? "1" : "0";
    if (v.is_null())
        return {};
    // to_chars ignores the locale and gives the shortest text that reads back as the same double,
    // so 0.1 becomes "0.1".
    if (v.is_number_float()) {
        char buf[64];
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v.get<double>());
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    return v.dump();
}

// The same names the form encoding gives nested values, unescaped, for the
// text fields of a multipart body.
void flatten(const std::string& name, const Json& value, MultipartFormData& out)
{
    // The path grows with each level: {"a":{"b":[1,2]}} gives two fields, both named "a[b][]",
    // with the texts "1" and "2". An empty object or array adds no field, while a null adds one
    // with empty text.
    if (value.is_object()) {
        for (auto& [key, sub] : value.items())
            flatten(name.empty() ? key : name + "[" + key + "]", sub, out);
    } else if (value.is_array()) {
        for (auto& sub : value)
            flatten(name + "[]", sub, out);
    } else {
        out.appendText(name, fieldText(value));
    }
}
} // namespace

HttpRequestSerializer::HttpRequestSerializer(const HttpRequestSerializer& other)
{
    // Only the source is locked, since no other thread can reach an object still being
    // constructed. A mutex cannot be copied, so each serializer keeps its own.
    std::lock_guard lock(other.m_mutex);
    m_template = other.m_template;
    m_encoding = other.m_encoding;
}

HttpRequestSerializer& HttpRequestSerializer::operator=(const HttpRequestSerializer& other)
{
    // Self-assignment must leave before the lock, which would otherwise take the same mutex twice.
    if (this == &other)
        return *this;
    // Both mutexes are taken with deadlock avoidance, so a = b and b = a may run at once on two
    // threads.
    std::scoped_lock lock(m_mutex, other.m_mutex);
    m_template = other.m_template;
    m_encoding = other.m_encoding;
    return *this;
}

void HttpRequestSerializer::setValue(std::optional<std::string> value, const std::string& field)
{
    std::lock_guard lock(m_mutex);
    if (value)
        m_template.setHeader(field, std::move(*value));
    else
        m_template.removeHeader(field);
}

std::optional<std::string> HttpRequestSerializer::valueForHTTPHeaderField(const std::string& field) const
{
    std::lock_guard lock(m_mutex);
    return m_template.header(field);
}

std::vector<std::pair<std::string, std::string>> HttpRequestSerializer::HTTPRequestHeaders() const
{
    std::lock_guard lock(m_mutex);
    return m_template.headers;
}

double HttpRequestSerializer::timeoutInterval() const
{
    std::lock_guard lock(m_mutex);
    return m_template.timeoutInterval;
}

void HttpRequestSerializer::setTimeoutInterval(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_template.timeoutInterval = seconds;
}

HttpRequestSerializer::ParameterEncoding HttpRequestSerializer::parameterEncoding() const
{
    std::lock_guard lock(m_mutex);
    return m_encoding;
}

void HttpRequestSerializer::setParameterEncoding(ParameterEncoding encoding)
{
    std::lock_guard lock(m_mutex);
    m_encoding = encoding;
}

bool HttpRequestSerializer::parametersGoInQuery(const std::string& method)
{
    // The comparison is case-sensitive, so "get" counts as a method with a body.
    return method == "GET" || method == "HEAD" || method == "DELETE";
}

HttpRequest HttpRequestSerializer::requestWithMethod(const std::string& method, const std::string& url,
    const Json& parameters) const
{
    HttpRequest request;
    ParameterEncoding encoding;
    {
        std::lock_guard lock(m_mutex);
        request = m_template;
        encoding = m_encoding;
    }
    request.method = method;
    request.url = url;
    // Null and an empty object count as no parameters; an empty array counts as some and goes out
    // as "[]" in a JSON body.
    bool hasParameters = parameters.is_object() ? !parameters.empty() : !parameters.is_null();
    if (parametersGoInQuery(method)) {
        if (hasParameters) {
            std::string query = formEncode(parameters);
            if (!query.empty()) {
                // The query has to stand before the fragment: "/p?x=1#top" with a=1 becomes
                // "/p?x=1&a=1#top".
                auto fragment = request.url.find('#');
                std::string tail = fragment == std::string::npos ? std::string() : request.url.substr(fragment);
                // Without a fragment the position is npos, and erase would throw past the end;
                // clamped to the size it removes nothing.
                request.url.erase(std::min(fragment, request.url.size()));
                request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + query + tail;
            }
        }
        return request;
    }
    if (encoding == ParameterEncoding::Json) {
        if (hasParameters)
            request.body = parameters.dump();
        if (!request.header("Content-Type"))
            request.setHeader("Content-Type", "application/json");
    } else {
        if (hasParameters)
            request.body = formEncode(parameters);
        if (!request.header("Content-Type"))
            request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    }
    return request;
}

HttpRequest HttpRequestSerializer::multipartFormRequest(const std::string& method, const std::string& url,
    const Json& parameters, MultipartFormData form) const
{
    HttpRequest request;
    {
        std::lock_guard lock(m_mutex);
        request = m_template;
    }
    request.method = method;
    request.url = url;
    MultipartFormData body;
    // Parameters that are not an object are left out, as they bring no field names.
    if (parameters.is_object())
        flatten({}, parameters, body);
    for (auto& part : form.parts())
        body.append(part);
    request.multipart = std::move(body);
    request.removeHeader("Content-Type");
    return request;
}

} // namespace platform::net
