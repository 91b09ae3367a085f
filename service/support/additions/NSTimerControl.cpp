/*
 * Holds a timer back by moving its fire date to the distant future, then restores that date
 * shifted by the length of the pause. Pausing writes a record to a table under a mutex and
 * resuming takes it out, so a second resume finds nothing and leaves the timer alone.
 */
#include "service/support/additions/NSTimerControl.h"

#include <map>
#include <memory>
#include <mutex>

namespace NSTimerControl {

using platform::RunLoop;
using platform::TimeInterval;
using platform::Timer;

namespace {

struct PauseRecord {
    TimeInterval pauseDate = 0;         // "NSTimerPauseDate"
    TimeInterval previousFireDate = 0;  // "NSTimerPreviousFireDate"
};

std::mutex g_mutex;
// owner_less compares ownership, not the pointed-to timer, so a key keeps its place in the map
// after its timer has died.
std::map<std::weak_ptr<Timer>, PauseRecord, std::owner_less<>> g_records;

void dropExpiredLocked()
{
    for (auto it = g_records.begin(); it != g_records.end();) {
        if (it->first.expired())
            it = g_records.erase(it);
        else
            ++it;
    }
}

} // namespace

void pauseTimer(Timer& timer)
{
    if (!timer.isValid())
        return;
    const TimeInterval now = RunLoop::main().now();
    {
        std::lock_guard lock(g_mutex);
        dropExpiredLocked();
        std::weak_ptr<Timer> key = timer.weak_from_this();
        auto it = g_records.find(key);
        // A record alone is not enough: a timer paused here but given a new date by other means is
        // running again, and its old record must be overwritten.
        const bool alreadyPaused = it != g_records.end() && timer.fireDate() >= Timer::distantFuture;
        if (!alreadyPaused)
            g_records[key] = PauseRecord { now, timer.fireDate() };
    }
    timer.setFireDate(Timer::distantFuture);
}

void resumeTimer(Timer& timer)
{
    PauseRecord record;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_records.find(timer.weak_from_this());
        if (it == g_records.end())
            return;
        record = it->second;
        g_records.erase(it);
    }
    const TimeInterval paused = RunLoop::main().now() - record.pauseDate;
    // Paused at 2 with a fire date of 5 and resumed at 12, the timer fires at 5 + 10 = 15.
    timer.setFireDate(record.previousFireDate + paused);
}

} // namespace NSTimerControl
