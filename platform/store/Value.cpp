/*
 * Builds attribute values from plain C++ values, orders them for sorting and writes them out as
 * text. The conversions put numbers, booleans and dates into one of two variant members, int64_t
 * or double, so the comparison needs just those two numeric cases and their mixture. The functions
 * keep no state and can be called in any order.
 */
#include "platform/store/Value.h"

#include <algorithm>
#include <charconv>

namespace platform::store {

bool isIntegerType(AttributeType type)
{
    return type == AttributeType::Int16 || type == AttributeType::Int32 || type == AttributeType::Int64
        || type == AttributeType::Bool;
}

const char* attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Int16: return "Int16";
    case AttributeType::Int32: return "Int32";
    case AttributeType::Int64: return "Int64";
    case AttributeType::Bool: return "Bool";
    case AttributeType::Double: return "Double";
    case AttributeType::Text: return "Text";
    case AttributeType::Date: return "Date";
    case AttributeType::Data: return "Data";
    }
    return "?";
}

Value toValue(std::nullptr_t) { return {}; }
Value toValue(bool v) { return int64_t(v ? 1 : 0); }
Value toValue(int v) { return int64_t(v); }
Value toValue(unsigned v) { return int64_t(v); }
Value toValue(long v) { return int64_t(v); }
Value toValue(unsigned long v) { return int64_t(v); }
Value toValue(long long v) { return int64_t(v); }
// Numbers above INT64_MAX wrap modulo 2^64: 18446744073709551615 becomes -1.
Value toValue(unsigned long long v) { return int64_t(v); }
Value toValue(short v) { return int64_t(v); }
Value toValue(double v) { return v; }
Value toValue(float v) { return double(v); }
// Without this overload a text literal would pick the bool one, because pointer to bool is a
// built-in conversion and wins over building a string. A null pointer becomes nil, while "" stays
// an empty text.
Value toValue(const char* v) { return v ? Value(std::string(v)) : Value {}; }
Value toValue(std::string_view v) { return std::string(v); }
Value toValue(std::string v) { return Value(std::move(v)); }
Value toValue(Data v) { return Value(std::move(v)); }
Value toValue(Value v) { return v; }
Value toValue(Date v) { return v.timeIntervalSince1970(); }

std::partial_ordering compareValues(const Value& a, const Value& b)
{
    const bool an = isNil(a);
    const bool bn = isNil(b);
    // Nil must be settled first: two nils are equivalent, and the typed cases below can then
    // assume a value on both sides.
    if (an || bn)
        return an == bn ? std::partial_ordering::equivalent : (an ? std::partial_ordering::less : std::partial_ordering::greater);
    if (auto ai = std::get_if<int64_t>(&a)) {
        if (auto bi = std::get_if<int64_t>(&b))
            return *ai <=> *bi;
        // The integer is widened to double, so 2 and 2.5 order by value; a NaN on the other side
        // gives unordered.
        if (auto bd = std::get_if<double>(&b))
            return double(*ai) <=> *bd;
        return std::partial_ordering::unordered;
    }
    if (auto ad = std::get_if<double>(&a)) {
        if (auto bd = std::get_if<double>(&b))
            return *ad <=> *bd;
        if (auto bi = std::get_if<int64_t>(&b))
            return *ad <=> double(*bi);
        return std::partial_ordering::unordered;
    }
    if (auto as = std::get_if<std::string>(&a)) {
        if (auto bs = std::get_if<std::string>(&b)) {
            int c = as->compare(*bs); // char_traits<char> compares bytes unsigned: code point order
            return c < 0 ? std::partial_ordering::less : c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent;
        }
        return std::partial_ordering::unordered;
    }
    if (auto ab = std::get_if<Data>(&a)) {
        if (auto bb = std::get_if<Data>(&b))
            return std::lexicographical_compare_three_way(ab->begin(), ab->end(), bb->begin(), bb->end());
    }
    return std::partial_ordering::unordered;
}

std::string valueDescription(const Value& v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        char buf[64];
        // Gives the shortest text that reads back as the same double (1.0 is "1"), at most 24
        // characters, so the buffer cannot run out. A date, being a double, appears as its
        // seconds.
        auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    if (auto s = std::get_if<std::string>(&v))
        return *s;
    if (auto b = std::get_if<Data>(&v)) {
        static const char* hex = "0123456789abcdef";
        // Bytes 10 and 255 give "<0aff>"; empty data gives "<>", which keeps it distinct from nil.
        std::string out = "<";
        for (uint8_t c : *b) {
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out + ">";
    }
    return {};
}

} // namespace platform::store
