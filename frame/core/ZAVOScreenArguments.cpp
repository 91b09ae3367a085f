/*
 * Turns a query text into a map of typed values and converts those values when they are read. The
 * parser and the setters fill one map; the typed readers look a key up through find and then try
 * the kinds the variant may hold, one after another. A reader answers nullopt both for an absent
 * key and for a value that does not convert, so the default is the caller's choice. Values parsed
 * from a query are texts, so the text branches of the readers serve them.
 */
#include "frame/core/ZAVOScreenArguments.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The longest value a query may give, in bytes once decoded: a screen made
// from a query shows its texts, and none needs more; a longer one is left
// out as a malformed escape is.
constexpr size_t kMaxQueryValueBytes = 4096;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether every '%' starts a two-digit escape.
bool wellFormedEscapes(std::string_view s)
{
    // The bound needs two characters after the '%': in "a%4" the '%' is at 1, and 1 + 2 reaches
    // the size 3, so the text is refused before anything past its end is read.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%')
            continue;
        if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))
            return false;
        // Steps over the two digits; the loop's own increment then passes the '%' position.
        i += 2;
    }
    return true;
}

// The whole text must be one decimal number: from_chars stops at the first other character, so
// "1x" leaves ptr short of the end and is refused, and a value past 64 bits sets ec.
std::optional<int64_t> parseInteger(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    int64_t out = 0;
    const char* begin = s.data();
    // from_chars takes a '-' but no '+', so a leading '+' is skipped here; a lone "+" stays and
    // fails to parse.
    if (*begin == '+' && s.size() > 1)
        ++begin;
    auto [ptr, ec] = std::from_chars(begin, s.data() + s.size(), out);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return out;
}

// Takes a std::string because strtod needs the closing zero byte, which a string_view does not
// promise.
std::optional<double> parseNumber(const std::string& s)
{
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // A character left at end means trailing text, as in "2.5kg"; the finite check refuses "inf",
    // "nan" and an overflow such as "1e999".
    if (!end || *end || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace

// Items are read from left to right, so the last of two equal keys wins. An item without '=' gives
// its key an empty text, and one with an empty or malformed key is skipped.
ZAVOScreenArguments ZAVOScreenArguments::fromQuery(std::string_view query)
{
    ZAVOScreenArguments args;
    size_t pos = 0;
    // pos may equal the size, after a closing '&' or for an empty query: substr then gives an
    // empty item and the loop ends at the break.
    while (pos <= query.size()) {
        size_t amp = query.find('&', pos);
        std::string_view item = query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        if (!item.empty()) {
            size_t eq = item.find('=');
            std::string_view rawKey = item.substr(0, eq);
            std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
            if (!rawKey.empty() && wellFormedEscapes(rawKey)) {
                std::string key = platform::percentDecode(rawKey);
                // An escape is three bytes: a longer raw value is too long decoded.
                std::optional<std::string> value;
                // Checked before decoding, so a huge value costs no decoding: the limit is 3 *
                // 4096 = 12288 raw bytes, which decode to 4096 if they are all escapes.
                if (rawValue.size() <= 3 * kMaxQueryValueBytes && wellFormedEscapes(rawValue))
                    value = platform::percentDecode(rawValue);
                // The second check is still needed: 5000 plain letters pass the raw limit but stay
                // 5000 bytes once decoded.
                if (value && value->size() <= kMaxQueryValueBytes) {
                    args.set(key, std::move(*value));
                } else {
                    platform::log::warn("screen arguments: value of {} left out (malformed or longer than {} bytes)", key.substr(0, 64),
                        kMaxQueryValueBytes);
                    // Drops an earlier good value of the same key too: "a=1&a=%zz" leaves no "a"
                    // rather than the stale 1.
                    args.remove(key);
                }
            }
        }
        if (amp == std::string_view::npos)
            break;
        pos = amp + 1;
    }
    return args;
}

ZAVOScreenArguments& ZAVOScreenArguments::set(const std::string& key, Value value)
{
    m_values[key] = std::move(value);
    return *this;
}

// An entry holding monostate counts as absent here, although find returns it and keys lists it.
bool ZAVOScreenArguments::has(const std::string& key) const
{
    const Value* v = find(key);
    return v && !std::holds_alternative<std::monostate>(*v);
}

std::vector<std::string> ZAVOScreenArguments::keys() const
{
    std::vector<std::string> out;
    for (const auto& [k, v] : m_values)
        out.push_back(k);
    return out;
}

// The pointer leads into the map: it holds while the entry stays, and a later set of the same key
// changes the value behind it.
const ZAVOScreenArguments::Value* ZAVOScreenArguments::find(const std::string& key) const
{
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Flags, objects and callbacks have no text here and give nullopt; description words them itself.
std::optional<std::string> ZAVOScreenArguments::text(const std::string& key) const
{
    const Value* v = find(key);
    if (!v)
        return std::nullopt;
    if (auto* s = std::get_if<std::string>(v))
        return *s;
    if (auto* i = std::get_if<int64_t>(v))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(v)) {
        if (!std::isfinite(*d))
            return std::nullopt;
        // Below 9.0e15 a double holds whole numbers exactly and fits 64 bits, so 3.0 gives "3";
        // 2.5 goes on to to_string and gives "2.500000".
        if (std::floor(*d) == *d && std::fabs(*d) < 9.0e15)
            return std::to_string(int64_t(*d));
        return std::to_string(*d);
    }
    return std::nullopt;
}

std::optional<int64_t> ZAVOScreenArguments::integer(const std::string& key) const
{
    const Value* v = find(key);
    if (!v)
        return std::nullopt;
    if (auto* i = std::get_if<int64_t>(v))
        return *i;
    if (auto* b = std::get_if<bool>(v))
        return *b ? 1 : 0;
    if (auto* d = std::get_if<double>(v)) {
        // The range check comes first: converting a double past the 64-bit
        // range to an integer is undefined.
        if (!std::isfinite(*d) || std::floor(*d) != *d || *d < -9.2e18 || *d > 9.2e18)
            return std::nullopt;
        return int64_t(*d);
    }
    if (auto* s = std::get_if<std::string>(v))
        return parseInteger(*s);
    return std::nullopt;
}

std::optional<double> ZAVOScreenArguments::number(const std::string& key) const
{
    const Value* v = find(key);
    if (!v)
        return std::nullopt;
    if (auto* d = std::get_if<double>(v))
        return std::isfinite(*d) ? std::optional<double>(*d) : std::nullopt;
    if (auto* i = std::get_if<int64_t>(v))
        return double(*i);
    if (auto* b = std::get_if<bool>(v))
        return *b ? 1.0 : 0.0;
    if (auto* s = std::get_if<std::string>(v))
        return parseNumber(*s);
    return std::nullopt;
}

// Any non-zero integer is true, but a text must match one of the listed spellings exactly: "True"
// or "2" reads as absent.
std::optional<bool> ZAVOScreenArguments::flag(const std::string& key) const
{
    const Value* v = find(key);
    if (!v)
        return std::nullopt;
    if (auto* b = std::get_if<bool>(v))
        return *b;
    if (auto* i = std::get_if<int64_t>(v))
        return *i != 0;
    if (auto* d = std::get_if<double>(v))
        return *d != 0;
    if (auto* s = std::get_if<std::string>(v)) {
        if (*s == "1" || *s == "YES" || *s == "yes" || *s == "true")
            return true;
        if (*s == "0" || *s == "NO" || *s == "no" || *s == "false")
            return false;
    }
    return std::nullopt;
}

// Pairs come in the map's key order, as in "flag=YES&uid=57". Texts are not escaped, so the result
// is for reading and need not parse back.
std::string ZAVOScreenArguments::description() const
{
    std::string out;
    for (const auto& [k, v] : m_values) {
        if (!out.empty())
            out += "&";
        out += k + "=";
        // The text reader settles texts, integers and finite numbers first; the branches below
        // name the other kinds, and an empty value leaves just "key=".
        if (auto t = text(k))
            out += *t;
        else if (auto* b = std::get_if<bool>(&v))
            out += *b ? "YES" : "NO";
        else if (auto* o = std::get_if<platform::store::ObjectPtr>(&v))
            out += *o ? "<" + (*o)->entityDescription().name() + ">" : "<nil>";
        else if (std::holds_alternative<std::any>(v))
            out += "<value>";
    }
    return out;
}
