#pragma once
// A time zone: the platform's time zone value, on ICU's zone data.
//
// The device's zone (defaultZone) is a setting: it starts as the host's zone
// and is changed with setDefault, which is how tests pin the zone and how the
// window shell can pretend to be a phone elsewhere. It is ours alone; ICU's
// own process default is left untouched.
#include "platform/foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace platform {

class TimeZone {
public:
    // The device's zone.
    static TimeZone defaultZone();
    static void setDefault(const TimeZone& zone);
    // Back to the host's zone.
    static void resetDefault();

    // An IANA name ("Asia/Shanghai"), "GMT"/"UTC", or an offset from GMT
    // ("GMT+08:00", "GMT-5"); nullopt for a name the zone data does not know.
    static std::optional<TimeZone> named(std::string_view name);
    static TimeZone gmt();
    // A fixed offset, such as 28800 for GMT+08:00.
    static TimeZone withSecondsFromGMT(int seconds);

    const std::string& identifier() const { return m_id; }
    // The offset at a moment (daylight saving included).
    int secondsFromGMT(Date at) const;
    int secondsFromGMT() const { return secondsFromGMT(Date::now()); }

    bool operator==(const TimeZone& other) const { return m_id == other.m_id; }

    // The ICU zone, for the calendar and the formatter.
    const icu::TimeZone& icuZone() const { return *m_zone; }

private:
    TimeZone(std::string id, std::shared_ptr<const icu::TimeZone> zone);
    std::string m_id;
    std::shared_ptr<const icu::TimeZone> m_zone;
};

} // namespace platform
