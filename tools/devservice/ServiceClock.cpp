/*
 * Turns epoch milliseconds, pinned or read from the system clock, into China date and time text
 * through one shared formatter.
 */
#include "tools/devservice/ServiceClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace devservice {

namespace {
std::atomic<int64_t> g_pinnedMillis { 0 };

constexpr int64_t kChinaOffsetSeconds = 8 * 3600;

std::string chinaText(int64_t epochMillis, const char* pattern)
{
    // Floor division, so an instant before 1970 still falls in its own second.
    int64_t seconds = epochMillis / 1000 - (epochMillis % 1000 < 0 ? 1 : 0);
    // Shifting first and then splitting as UTC keeps the machine's zone out of it: -1 ms gives
    // second -1, shown as 1970-01-01 07:59:59.
    std::time_t shifted = static_cast<std::time_t>(seconds + kChinaOffsetSeconds);
    std::tm parts {};
    gmtime_r(&shifted, &parts);
    char text[32];
    std::strftime(text, sizeof text, pattern, &parts);
    return text;
}
} // namespace

int64_t ServiceClock::epochMillis()
{
    // One load serves both test and return, so a concurrent setNow cannot slip a 0 out as the
    // time.
    if (int64_t pinned = g_pinnedMillis.load())
        return pinned;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string ServiceClock::nowText()
{
    return textAt(epochMillis());
}

std::string ServiceClock::todayText()
{
    return dayAt(epochMillis());
}

std::string ServiceClock::textAt(int64_t millis)
{
    return chinaText(millis, "%Y-%m-%d %H:%M:%S");
}

std::string ServiceClock::dayAt(int64_t millis)
{
    return chinaText(millis, "%Y-%m-%d");
}

void ServiceClock::setNow(int64_t millis)
{
    g_pinnedMillis.store(millis);
}

} // namespace devservice
