#pragma once
// How JSON values of the service become attribute values on import, and how
// attribute values become JSON on export; the conversions of the platform's
// object-store mapper:
//
//   to an integer or bool   from a number (a double is cut toward zero), a
//                           bool, or a text holding a number ("280", "12.5",
//                           " 7 "); a bool also from "true"/"yes"/"false"/"no"
//   to a double             from a number, a bool or a numeric text
//   to a text               from a text, or a number written in decimal
//                           (12, 2.5; true is "1")
//   to a date               from a date text (below) or a number of seconds
//                           since 1970, read as milliseconds when it is
//                           1e11 or more; a date outside the years 1900 to
//                           5000 (UTC, Date::isPlausible) is no date
//   to data                 from a Base64 text
//
// JSON null, and any value that does not convert (a text that is not a
// number, an object where a text belongs), gives nullopt: the attribute keeps
// what it has. Integers are cut to the attribute's width as the platform's
// scalar accessors cut them.
//
// Date texts, in this order: "yyyy-MM-dd HH:mm:ss" on the service's wall
// clock (wallClockZone(); the form export writes, so an exported object
// imports back to the same moment), except midnight, which is how the
// service writes a day: that day of the device's calendar, as "yyyy-MM-dd"
// is (and a device midnight is exported so); "yyyy-MM-dd HH:mm:ss Z" with an offset such as +0800, and
// "yyyy-MM-dd'T'HH:mm:ss'Z'" / "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'" in UTC.
#include "platform/foundation/Json.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::store {

std::optional<Value> importedValue(AttributeType type, const Json& json);

// Export: numbers as numbers, bools as true/false, texts as texts, a date as
// "yyyy-MM-dd HH:mm:ss" on the service's wall clock, data as Base64; an absent
// value, and a date outside the years 1 to 9999, as the empty text.
Json exportedValue(AttributeType type, const Value& value);

// A value as the attribute keeps it: integers cut to width, bools 0/1, an
// integer for a double or date widened. nullopt when the kind does not fit.
std::optional<Value> normalizedValue(AttributeType type, Value value);

// The zone of the service's wall-clock texts: the configuration's
// "service_time_zone" (Asia/Shanghai when it names no zone), read on first
// use; tests set one (nullopt reads the configuration again).
TimeZone wallClockZone();
void setWallClockZone(std::optional<TimeZone> zone);

// Any four-digit year; the import applies the plausible window on top.
std::optional<double> parseDateText(std::string_view text);
// "" outside the years 1 to 9999.
std::string formatDateText(double secondsSince1970);

} // namespace platform::store
