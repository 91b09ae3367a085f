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
