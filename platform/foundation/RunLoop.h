#pragma once
// The main run loop: the platform's event loop on the main thread.
//
// Work reaches the loop by post() from any thread; timers are scheduled on the
// loop's Clock. With the system clock the loop waits for the next due timer or
// posted task. With a ManualClock, time only moves through advance(), which
// fires due timers in order of their fire dates (equal dates in order of
// scheduling) and drains posted tasks between them.
//
// Differences from the platform: there are no run-loop modes, and a timer's
// tolerance is always zero.
#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

using Task = std::function<void()>;
class RunLoop;

// A one-shot or repeating timer on the main run loop. Its fire date can be
// read and moved; pausing is a fire date in the distant future.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;
    static constexpr TimeInterval distantFuture = 64092211200.0; // 4001-01-01

    // Schedules on the main run loop; the loop keeps the timer alive until it
    // is invalidated (a one-shot timer invalidates itself after firing).
    static std::shared_ptr<Timer> scheduled(TimeInterval interval, bool repeats, Callback fn);
    static std::shared_ptr<Timer> scheduled(RunLoop& loop, TimeInterval interval, bool repeats, Callback fn);

    TimeInterval fireDate() const { return m_fireDate; }
    void setFireDate(TimeInterval date);
    TimeInterval timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_valid; }
    void invalidate();
    void fire(); // fires now without changing the schedule of a repeating timer

private:
    friend class RunLoop;
    Timer(RunLoop& loop, TimeInterval interval, bool repeats, Callback fn);
    RunLoop& m_loop;
    TimeInterval m_interval;
    bool m_repeats;
    Callback m_fn;
    TimeInterval m_fireDate = 0;
    bool m_valid = true;
    uint64_t m_key = 0; // position in the loop's schedule
};

class RunLoop {
public:
    // The loop of the main thread: made on first use by the thread that calls
    // it first (the app's main, or a test's body).
    static RunLoop& main();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Thread-safe.
    void post(Task task);
    void postDelayed(TimeInterval seconds, Task task);

    Clock& clock() const { return *m_clock; }
    TimeInterval now() const { return m_clock->now(); }
    void setClock(std::shared_ptr<Clock> clock);
    // Installs and returns a ManualClock starting at `start` (tests).
    std::shared_ptr<ManualClock> useManualClock(TimeInterval start = 1'700'000'000.0);

    bool isMainThread() const { return std::this_thread::get_id() == m_thread; }
    // Adopts the calling thread as the loop's thread (tests that build a loop
    // on one thread and run it on another; the app never needs it).
    void adoptCurrentThread() { m_thread = std::this_thread::get_id(); }

    // Runs posted tasks and due timers until none is left due now. Returns
    // whether anything ran. Never waits.
    bool runUntilIdle();
    // Runs until `condition` holds, waiting (in real time) for posts from other
    // threads and, with the system clock, for timers. Returns the condition's
    // last value, false when `timeoutSeconds` of real time passed first.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 10.0);
    // Runs for a span: with the system clock, real time; with a ManualClock,
    // the same as advance().
    void runFor(TimeInterval seconds);
    // ManualClock only: moves time forward by `seconds`, firing every timer
    // that falls due, each at its own fire date, in order.
    void advance(TimeInterval seconds);
    // Runs until stop() is called (the app's main loop).
    void run();
    void stop();
    // Wakes the loop (a window's event source has work).
    void wakeUp();
    // One step of the loop used by the window shell: runs what is due, then
    // waits at most `maxWait` seconds for more work.
    void runOnce(double maxWait);

    // Time until the next timer falls due (infinity when none).
    double secondsUntilNextTimer() const;
    size_t pendingTimerCount() const;

    // Drops every posted task and timer (tests reset the shared loop).
    void reset();

private:
    friend class Timer;
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(Timer& timer);
    bool runPosted();
    bool fireDueTimers(TimeInterval upTo, bool onlyOne);

    std::shared_ptr<Clock> m_clock;
    std::thread::id m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Task> m_posted;
    // fire date, sequence -> timer; keyed so that equal dates fire in order.
    std::map<std::pair<TimeInterval, uint64_t>, std::shared_ptr<Timer>> m_timers;
    uint64_t m_sequence = 0;
    bool m_stopped = false;
};

} // namespace platform
