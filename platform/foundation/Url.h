#pragma once
// URLs: parsing into parts, percent-encoding of query and form values,
// form bodies, and resolving a relative reference against a base.
//
// Written by hand after RFC 3986: the URL calls of the HTTP library belong to
// the network layer, and the foundation needs only this much. Like the
// platform's URL value, a text with spaces or other characters that must be
// escaped is not a valid URL.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Keeps RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~) and writes every
// other byte as %XX (upper-case hex); a space becomes %20.
std::string percentEncode(std::string_view text);
// Decodes %XX; with `plusAsSpace` (form bodies) '+' is a space too. A '%' not
// followed by two hex digits is kept as it is.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// "a=1&b=x%20y" from a JSON object, keys in sorted order. Numbers are their
// decimal text, true/false are "1"/"0" as the platform's numbers print,
// null is an empty value; arrays give "k[]=v" items and dictionaries
// "k[sub]=v" items, as the platform's HTTP library nests them.
std::string formEncode(const Json& params);

struct QueryItem {
    std::string name;
    std::string value;
    bool operator==(const QueryItem&) const = default;
};
// "a=1&b=x%20y" from items, in their order.
std::string queryStringFromItems(const std::vector<QueryItem>& items);

class Url {
public:
    Url() = default;
    explicit Url(std::string_view text);

    // An absolute, well-formed URL: a scheme, no characters that must be
    // escaped, a host when there is an authority ("//"), a port in range.
    bool isValid() const { return m_valid; }
    // A valid http or https address with a host: what the app fetches,
    // shows as a web page or lets leave the app.
    bool isWebAddress() const { return m_valid && (m_scheme == "http" || m_scheme == "https") && !m_host.empty(); }
    const std::string& absoluteString() const { return m_text; }

    const std::string& scheme() const { return m_scheme; } // lower case
    const std::string& host() const { return m_host; }     // without IPv6 brackets
    std::optional<int> port() const { return m_port; }
    const std::string& user() const { return m_user; }
    // The path percent-decoded, and as written.
    std::string path() const { return percentDecode(m_path); }
    const std::string& percentEncodedPath() const { return m_path; }
    // As written (still percent-encoded); empty when absent.
    const std::string& query() const { return m_query; }
    const std::string& fragment() const { return m_fragment; }
    bool hasQuery() const { return m_hasQuery; }
    bool hasFragment() const { return m_hasFragment; }

    // Decoded; "/a/b.jpg" -> "b.jpg", "/" -> "/", "" -> "".
    std::string lastPathComponent() const;
    // "jpg" for "/a/b.jpg"; empty when the last component has no dot.
    std::string pathExtension() const;
    // Decoded name/value pairs of the query, in order ('+' stays '+').
    std::vector<QueryItem> queryItems() const;
    // The value of the first item named `name`.
    std::optional<std::string> queryValue(std::string_view name) const;

private:
    std::string m_text;
    std::string m_scheme;
    std::string m_user;
    std::string m_host;
    std::optional<int> m_port;
    std::string m_path;
    std::string m_query;
    std::string m_fragment;
    bool m_hasAuthority = false;
    bool m_hasQuery = false;
    bool m_hasFragment = false;
    bool m_valid = false;
};

// Resolves `relative` against `base` (RFC 3986 section 5.2):
// ("http://h:8080/rest/", "question/list.json") -> "http://h:8080/rest/question/list.json";
// an absolute `relative` is returned as it is.
std::string joinUrl(std::string_view base, std::string_view relative);

} // namespace platform
