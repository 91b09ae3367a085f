/*
 * Cuts URL texts into parts at the RFC 3986 delimiters, puts parts together again, and encodes
 * form and query values. split() does the cutting for both the Url constructor and joinUrl(): the
 * constructor goes on to take the authority apart and judge validity, while joinUrl() picks parts
 * from two texts, removes dot segments and hands the result to recompose() without judging it.
 * Query items are cut apart first and decoded after, so an escaped delimiter stays data.
 */
#include "platform/foundation/Url.h"

#include <cctype>
#include <charconv>

namespace platform {

namespace {

bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Answers -1 for anything but a hex digit, so callers must test the result before they combine two
// digits into a byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters a URL may hold as they are (RFC 3986 reserved and unreserved)
// plus '%' for escapes.
bool isUrlChar(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    switch (c) {
    case '-': case '.': case '_': case '~':
    case ':': case '/': case '?': case '#': case '[': case ']': case '@':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case '%':
        return true;
    default:
        return false;
    }
}

bool wellFormedEscapes(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!isUrlChar(c))
            return false;
        // An escape needs two more characters: "%4" at the end of the text and "%4G" both fail.
        if (c == '%' && (i + 2 >= s.size() || hexValue(s[i + 1]) < 0 || hexValue(s[i + 2]) < 0))
            return false;
    }
    return true;
}

std::string numberText(const Json& v)
{
    if (v.is_boolean())
        return v.get<bool>() ? "1" : "0";
    // Unsigned is asked first because is_number_integer() also holds for unsigned values, and
    // those above the int64_t maximum would not survive the signed read.
    if (v.is_number_unsigned())
        return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer())
        return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) {
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double: 0.1 gives "0.1".
        auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v.get<double>());
        return ec == std::errc() ? std::string(buf, ptr) : std::string();
    }
    if (v.is_string())
        return v.get<std::string>();
    return {};
}

// Walks down to the single values, growing the name on the way: {"a":{"b":[1,2]}} reaches its
// leaves as "a[b][]". Brackets are escaped with the rest of the name, giving
// "a%5Bb%5D%5B%5D=1&a%5Bb%5D%5B%5D=2". An empty object or array adds nothing.
void appendForm(std::string& out, const std::string& name, const Json& value)
{
    if (value.is_object()) {
        for (auto& [key, sub] : value.items())
            appendForm(out, name + "[" + key + "]", sub);
        return;
    }
    if (value.is_array()) {
        for (auto& sub : value)
            appendForm(out, name + "[]", sub);
        return;
    }
    // Each value written leaves at least a '=', so a non-empty `out` means that an item came
    // before.
    if (!out.empty())
        out += '&';
    out += percentEncode(name);
    out += '=';
    out += percentEncode(numberText(value));
}

// RFC 3986 5.2.4
std::string removeDotSegments(std::string_view input)
{
    std::string in(input);
    std::string out;
    // Moves segments from `in` to `out` until none is left. For "/a/b/../c", `out` grows to
    // "/a/b", "/../c" cuts it back to "/a" and leaves "/c", and the result is "/a/c".
    while (!in.empty()) {
        if (in.starts_with("../"))
            in.erase(0, 3);
        else if (in.starts_with("./"))
            in.erase(0, 2);
        else if (in.starts_with("/./"))
            in.erase(0, 2);
        else if (in == "/.")
            in = "/";
        else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string("/") : in.substr(3);
            // Drops the last segment together with its slash. With nothing left to drop `out`
            // stays empty, so ".." cannot climb above the root: "/../x" gives "/x".
            auto slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..")
            in.clear();
        else {
            // The search starts at 1 so that a leading slash moves along with its segment.
            size_t next = in.find('/', 1);
            if (next == std::string::npos)
                next = in.size();
            out += in.substr(0, next);
            in.erase(0, next);
        }
    }
    return out;
}

struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// RFC 3986 appendix B, without a regex.
Parts split(std::string_view s)
{
    Parts p;
    // The fragment is cut off first, since a '?' after '#' belongs to it, and then the query. What
    // remains can be searched for ':' and '/' without meeting those of a query or fragment.
    if (auto hash = s.find('#'); hash != std::string_view::npos) {
        p.fragment = std::string(s.substr(hash + 1));
        s = s.substr(0, hash);
    }
    if (auto q = s.find('?'); q != std::string_view::npos) {
        p.query = std::string(s.substr(q + 1));
        s = s.substr(0, q);
    }
    auto colon = s.find(':');
    if (colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(s[0]))) {
        bool schemeChars = true;
        for (size_t i = 0; i < colon; ++i) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.'))
                schemeChars = false;
        }
        // A colon after the first slash belongs to the path: "a/b:c" has no scheme.
        auto slash = s.find('/');
        if (schemeChars && (slash == std::string_view::npos || colon < slash)) {
            p.scheme = std::string(s.substr(0, colon));
            s = s.substr(colon + 1);
        }
    }
    if (s.starts_with("//")) {
        s.remove_prefix(2);
        auto end = s.find('/');
        p.authority = std::string(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view() : s.substr(end);
    }
    p.path = std::string(s);
    return p;
}

std::string recompose(const Parts& p)
{
    std::string out;
    if (p.scheme)
        out += *p.scheme + ":";
    if (p.authority)
        out += "//" + *p.authority;
    out += p.path;
    if (p.query)
        out += "?" + *p.query;
    if (p.fragment)
        out += "#" + *p.fragment;
    return out;
}

} // namespace

std::string percentEncode(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // The shift below needs an unsigned value: a negative char would give an index outside
        // `hex`.
        unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xf]);
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The decoded byte is not looked at again, so "%2541" gives "%41" and not "A".
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string formEncode(const Json& params)
{
    std::string out;
    if (!params.is_object())
        return out;
    for (auto& [key, value] : params.items())
        appendForm(out, key, value);
    return out;
}

std::string queryStringFromItems(const std::vector<QueryItem>& items)
{
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += '&';
        out += percentEncode(item.name);
        out += '=';
        out += percentEncode(item.value);
    }
    return out;
}

Url::Url(std::string_view text)
    : m_text(text)
{
    Parts p = split(text);
    m_path = p.path;
    m_hasQuery = p.query.has_value();
    m_query = p.query.value_or("");
    m_hasFragment = p.fragment.has_value();
    m_fragment = p.fragment.value_or("");
    bool ok = wellFormedEscapes(text) && p.scheme.has_value();
    if (p.scheme) {
        for (char c : *p.scheme)
            m_scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (p.authority) {
        m_hasAuthority = true;
        std::string_view a = *p.authority;
        // The last '@' divides user from host, so an earlier one stays in the user part.
        if (auto at = a.rfind('@'); at != std::string_view::npos) {
            m_user = std::string(a.substr(0, at));
            a = a.substr(at + 1);
        }
        std::string_view portText;
        bool hasPort = false;
        // A bracketed IPv6 address holds colons of its own, so a port is looked for only after the
        // ']'.
        if (a.starts_with('[')) {
            auto close = a.find(']');
            if (close == std::string_view::npos) {
                ok = false;
                m_host = std::string(a.substr(1));
            } else {
                m_host = std::string(a.substr(1, close - 1));
                std::string_view rest = a.substr(close + 1);
                if (rest.starts_with(':')) {
                    hasPort = true;
                    portText = rest.substr(1);
                } else if (!rest.empty()) {
                    ok = false;
                }
            }
        } else if (auto colon = a.find(':'); colon != std::string_view::npos) {
            m_host = std::string(a.substr(0, colon));
            hasPort = true;
            portText = a.substr(colon + 1);
        } else {
            m_host = std::string(a);
        }
        if (hasPort && !portText.empty()) {
            int port = -1;
            auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
            // from_chars stops at the first character it can't use, so `ptr` must have reached the
            // end: "80a" is refused.
            if (ec != std::errc() || ptr != portText.data() + portText.size() || port < 0 || port > 65535)
                ok = false;
            else
                m_port = port;
        }
        if (m_host.empty())
            ok = false;
    }
    m_valid = ok;
}

std::string Url::lastPathComponent() const
{
    std::string path = this->path();
    if (path.empty())
        return {};
    // Trailing slashes don't count, so "/a/b/" gives "b"; the size test keeps the root's own
    // slash.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path == "/")
        return path;
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Url::pathExtension() const
{
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    // A leading dot starts a name and a final dot has nothing after it, so ".profile" and "a."
    // have no extension; "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return {};
    return last.substr(dot + 1);
}

std::vector<QueryItem> Url::queryItems() const
{
    std::vector<QueryItem> items;
    if (!m_hasQuery)
        return items;
    std::string_view q = m_query;
    while (true) {
        auto amp = q.find('&');
        // With no '&' left, `amp` is npos and the pair is the whole rest. Empty pairs are skipped
        // below: "a=1&&b" gives a = "1" and b = "".
        std::string_view pair = q.substr(0, amp);
        auto eq = pair.find('=');
        QueryItem item;
        item.name = percentDecode(pair.substr(0, eq));
        if (eq != std::string_view::npos)
            item.value = percentDecode(pair.substr(eq + 1));
        if (!pair.empty())
            items.push_back(std::move(item));
        if (amp == std::string_view::npos)
            break;
        q = q.substr(amp + 1);
    }
    return items;
}

std::optional<std::string> Url::queryValue(std::string_view name) const
{
    // Parses the query anew on each call. A name without '=' answers an empty text, a missing name
    // nullopt.
    for (auto& item : queryItems()) {
        if (item.name == name)
            return item.value;
    }
    return std::nullopt;
}

// Takes each part from `relative` where it has one and from `base` otherwise; once `relative`
// gives a scheme, authority or path, the base's query is no longer used.
std::string joinUrl(std::string_view base, std::string_view relative)
{
    Parts r = split(relative);
    Parts b = split(base);
    Parts t;
    if (r.scheme) {
        t = r;
        t.path = removeDotSegments(r.path);
    } else {
        if (r.authority) {
            t.authority = r.authority;
            t.path = removeDotSegments(r.path);
            t.query = r.query;
        } else {
            // An empty path means the base's own document: "?x=1" replaces only the query, and
            // "#top" keeps the base's query.
            if (r.path.empty()) {
                t.path = b.path;
                t.query = r.query ? r.query : b.query;
            } else {
                if (r.path.starts_with('/')) {
                    t.path = removeDotSegments(r.path);
                } else {
                    std::string merged;
                    if (b.authority && b.path.empty()) {
                        merged = "/" + r.path;
                    } else {
                        // Replaces what follows the base's last slash: "/rest/old" and "new" give
                        // "/rest/new".
                        auto slash = b.path.rfind('/');
                        merged = (slash == std::string::npos ? std::string() : b.path.substr(0, slash + 1)) + r.path;
                    }
                    t.path = removeDotSegments(merged);
                }
                t.query = r.query;
            }
            t.authority = b.authority;
        }
        t.scheme = b.scheme;
    }
    // The base's fragment is never carried over, even when `relative` is empty.
    t.fragment = r.fragment;
    return recompose(t);
}

} // namespace platform
