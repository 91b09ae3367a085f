#pragma once
// The service's clock: every time text the stand-in writes (a new mail,
// question, order, the day of a check-in) is the service's own zone, China
// Standard Time (UTC+8, no summer time), whatever zone the machine runs in,
// and its epoch milliseconds come from the same instant. Tests set the
// instant; the program reads the system clock.
#include <cstdint>
#include <string>

namespace devservice {

class ServiceClock {
public:
    // Milliseconds since 1970-01-01 UTC: the instant set, else the system's.
    static int64_t epochMillis();
    // "yyyy-MM-dd HH:mm:ss" in China time.
    static std::string nowText();
    // "yyyy-MM-dd" in China time: the service's day.
    static std::string todayText();
    // The same two texts for a given instant.
    static std::string textAt(int64_t epochMillis);
    static std::string dayAt(int64_t epochMillis);

    // Pins the clock at `epochMillis` (tests); 0 goes back to the system's.
    static void setNow(int64_t epochMillis);
};

} // namespace devservice
