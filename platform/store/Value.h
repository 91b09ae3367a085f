#pragma once
// The values an entity's attributes hold. Integers of every width and
// booleans are kept as int64_t, doubles and dates as double (a date is
// seconds since 1970 UTC, platform::TimeInterval), texts as UTF-8 and binary
// data as bytes. std::monostate is the platform's nil: texts, dates and data
// may be absent, which is not the same as empty; numbers and booleans are
// never absent (a new row holds 0).
#include "platform/foundation/Date.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::store {

enum class AttributeType { Int16, Int32, Int64, Bool, Double, Text, Date, Data };

// What deleting an object does to the objects at the other end of one of its
// relationships.
enum class DeleteRule {
    Nullify, // they forget the deleted object (the default)
    Cascade, // they are deleted too
    Deny,    // the delete is refused while there is any
    NoAction // nothing: they keep pointing at the deleted object
};

using Data = std::vector<uint8_t>;
using Value = std::variant<std::monostate, int64_t, double, std::string, Data>;

inline bool isNil(const Value& v) { return std::holds_alternative<std::monostate>(v); }
bool isIntegerType(AttributeType type);
const char* attributeTypeName(AttributeType type);

// Value of a number, a text, nil or bytes; used where callers write values
// into predicates. int, bool and friends become int64_t, float becomes double.
Value toValue(std::nullptr_t);
Value toValue(bool v);
Value toValue(int v);
Value toValue(unsigned v);
Value toValue(long v);
Value toValue(unsigned long v);
Value toValue(long long v);
Value toValue(unsigned long long v);
Value toValue(short v);
Value toValue(double v);
Value toValue(float v);
Value toValue(const char* v);
Value toValue(std::string_view v);
Value toValue(std::string v);
Value toValue(Data v);
Value toValue(Value v);
Value toValue(Date v); // seconds since 1970
template<typename T>
Value toValue(const std::optional<T>& v) { return v ? toValue(*v) : Value {}; }

// Order of two attribute values as the store sorts them: nil first, numbers
// by number (an integer and a double compare by value), texts by their
// characters (code point order), data by bytes. Values of unlike kinds are
// unordered.
std::partial_ordering compareValues(const Value& a, const Value& b);

// Text of a value for section names: numbers in decimal, nil as "".
std::string valueDescription(const Value& v);

} // namespace platform::store
