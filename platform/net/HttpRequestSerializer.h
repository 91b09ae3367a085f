#pragma once
// Turns a method, a URL and parameters into an HttpRequest, adding the
// headers every request of a client carries.
//
// Parameters of GET, HEAD and DELETE go into the query string; those of other
// methods into the body, form-encoded ("a=1&b=x%20y", values
// percent-encoded, keys sorted, nested values as "k[sub]" and "k[]") or as a
// JSON text. A Content-Type among the client's headers wins over the one the
// body brings, except for a multipart body, which must name its boundary.
//
// Headers may be set, replaced and removed from any thread while requests
// are being built on others.
#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

class HttpRequestSerializer {
public:
    enum class ParameterEncoding { Form, Json };

    HttpRequestSerializer() = default;
    HttpRequestSerializer(const HttpRequestSerializer& other);
    HttpRequestSerializer& operator=(const HttpRequestSerializer& other);

    // A value replaces the header of that name (any case); nullopt removes it.
    void setValue(std::optional<std::string> value, const std::string& field);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    std::vector<std::pair<std::string, std::string>> HTTPRequestHeaders() const;

    double timeoutInterval() const;
    void setTimeoutInterval(double seconds);
    ParameterEncoding parameterEncoding() const;
    void setParameterEncoding(ParameterEncoding encoding);

    HttpRequest requestWithMethod(const std::string& method, const std::string& url, const Json& parameters) const;
    // Text fields from `parameters` come first, then the parts of `form`.
    HttpRequest multipartFormRequest(const std::string& method, const std::string& url, const Json& parameters,
        MultipartFormData form) const;

    static bool parametersGoInQuery(const std::string& method);

private:
    mutable std::mutex m_mutex;
    HttpRequest m_template; // headers and timeout of every request
    ParameterEncoding m_encoding = ParameterEncoding::Form;
};

} // namespace platform::net
