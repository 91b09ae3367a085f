#pragma once
// A moment in time: the platform's date value, seconds since 1970-01-01
// 00:00:00 UTC as a double. now() reads the main run loop's clock, so a test
// that installs a manual clock moves every "now" of the app with it.
#include "platform/foundation/Clock.h"

#include <compare>

namespace platform {

class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(TimeInterval secondsSince1970) : m_seconds(secondsSince1970) {}

    static Date now();
    static constexpr Date distantFuture() { return Date(64092211200.0); } // 4001-01-01
    static constexpr Date distantPast() { return Date(-62135769600.0); }   // 0001-01-01

    // The moments a date read from outside (a service reply, a stored file)
    // may name: 1900-01-01 00:00:00 to 5000-12-31 23:59:59 UTC. No service
    // date lies beyond; a value outside (or not a number) is read as absent.
    static constexpr TimeInterval kEarliestPlausible = -2208988800.0;
    static constexpr TimeInterval kLatestPlausible = 95649119999.0;
    static constexpr bool isPlausible(TimeInterval secondsSince1970)
    {
        return secondsSince1970 >= kEarliestPlausible && secondsSince1970 <= kLatestPlausible;
    }

    // The moments calendars and formatters work with: the years 1 to 9999.
    // A date beyond them is held to the nearer end, one that is not a number
    // counts as 1970; no conversion to whole units then leaves its range.
    static constexpr TimeInterval kEarliestRepresentable = -62135769600.0; // distantPast
    static constexpr TimeInterval kLatestRepresentable = 253402300799.0;   // 9999-12-31 23:59:59
    static constexpr bool isRepresentable(TimeInterval secondsSince1970)
    {
        return secondsSince1970 >= kEarliestRepresentable && secondsSince1970 <= kLatestRepresentable;
    }
    constexpr bool isRepresentable() const { return isRepresentable(m_seconds); }
    constexpr TimeInterval representableInterval() const
    {
        if (!(m_seconds == m_seconds))
            return 0;
        return m_seconds < kEarliestRepresentable ? kEarliestRepresentable
            : m_seconds > kLatestRepresentable    ? kLatestRepresentable
                                                  : m_seconds;
    }

    constexpr TimeInterval timeIntervalSince1970() const { return m_seconds; }
    constexpr TimeInterval timeIntervalSince(Date other) const { return m_seconds - other.m_seconds; }
    // Negative for a moment in the past, as on the platform.
    TimeInterval timeIntervalSinceNow() const { return m_seconds - now().m_seconds; }
    constexpr Date addingTimeInterval(TimeInterval seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    TimeInterval m_seconds = 0;
};

} // namespace platform
