/*
 * Runs posted tasks and timers on one thread, with either real or manual time. Tasks wait in a
 * queue and timers in a map sorted by fire date and sequence number; both are guarded by one
 * mutex, which is released before a task or callback runs, so these may call back into the loop.
 * runUntilIdle() alternates between the two until nothing is due, and runOnce() adds a bounded
 * wait on the condition variable. run(), runUntil() and runFor() repeat runOnce(), while advance()
 * steps a ManualClock from one fire date to the next.
 */
#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <limits>

namespace platform {

namespace {

// A span of seconds in the steady clock's whole ticks. Beyond a century (or
// not a number) it is held there: the ticks are integers, and converting a
// larger span would leave their range.
std::chrono::steady_clock::duration steadySpan(double seconds)
{
    using namespace std::chrono;
    // About 3.15e9 seconds, which is 3.15e18 nanoseconds and fits a signed 64-bit count with room
    // to add the current time.
    constexpr double kLongest = 100.0 * 365 * 86400;
    // Written as a negation so that NaN, which fails every comparison, gives no wait, like zero
    // and negative spans.
    if (!(seconds > 0))
        return steady_clock::duration::zero();
    return duration_cast<steady_clock::duration>(duration<double>(seconds < kLongest ? seconds : kLongest));
}

} // namespace

TimeInterval SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// ---- Timer ----

Timer::Timer(RunLoop& loop, TimeInterval interval, bool repeats, Callback fn)
    : m_loop(loop)
    , m_interval(interval >= 0.0001 ? interval : 0.0001) // also for NaN
    , m_repeats(repeats)
    , m_fn(std::move(fn))
{
}

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, bool repeats, Callback fn)
{
    return scheduled(RunLoop::main(), interval, repeats, std::move(fn));
}

std::shared_ptr<Timer> Timer::scheduled(RunLoop& loop, TimeInterval interval, bool repeats, Callback fn)
{
    std::shared_ptr<Timer> timer(new Timer(loop, interval, repeats, std::move(fn)));
    // The fire date is part of the timer's key in the schedule, so it must be set before
    // schedule() is called.
    timer->m_fireDate = loop.now() + timer->m_interval;
    loop.schedule(timer);
    return timer;
}

void Timer::setFireDate(TimeInterval date)
{
    if (!m_valid)
        return;
    // The schedule may hold the last reference to this timer, and unschedule() drops it.
    auto self = shared_from_this();
    // The entry is looked up by its old date, so it has to go before the date changes.
    m_loop.unschedule(*this);
    // A date that is not a number would break the order of the schedule.
    m_fireDate = date == date ? date : distantFuture;
    m_loop.schedule(self);
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    m_loop.unschedule(*this);
    m_fn = nullptr;
}

void Timer::fire()
{
    if (!m_valid)
        return;
    auto self = shared_from_this();
    // The callback may invalidate its own timer, which clears m_fn. Running a copy keeps the
    // function alive until it returns.
    auto fn = m_fn;
    if (fn)
        fn(*this);
    if (!m_repeats)
        invalidate();
}

// ---- RunLoop ----

RunLoop& RunLoop::main()
{
    // Never destroyed: what other statics hold at exit (a view still
    // animating, its timer) may still unschedule from it after the statics
    // made before it are gone.
    static RunLoop& loop = *new RunLoop;
    return loop;
}

RunLoop::RunLoop()
    : m_clock(std::make_shared<SystemClock>())
    , m_thread(std::this_thread::get_id())
{
}

RunLoop::~RunLoop() = default;

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(task));
    }
    m_cv.notify_all();
}

void RunLoop::postDelayed(TimeInterval seconds, Task task)
{
    // The delay is counted on the loop's clock, so under a ManualClock the task waits for
    // advance().
    Timer::scheduled(*this, seconds, false, [task = std::move(task)](Timer&) { task(); });
    m_cv.notify_all();
}

void RunLoop::setClock(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

std::shared_ptr<ManualClock> RunLoop::useManualClock(TimeInterval start)
{
    auto clock = std::make_shared<ManualClock>(start);
    setClock(clock);
    return clock;
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer)
{
    {
        std::lock_guard lock(m_mutex);
        // A new number on each call puts a rescheduled timer behind those already waiting for the
        // same date.
        timer->m_key = ++m_sequence;
        m_timers.emplace(std::make_pair(timer->m_fireDate, timer->m_key), timer);
    }
    m_cv.notify_all();
}

void RunLoop::unschedule(Timer& timer)
{
    std::lock_guard lock(m_mutex);
    // Erases nothing when the timer has already been taken out to fire.
    m_timers.erase(std::make_pair(timer.m_fireDate, timer.m_key));
}

bool RunLoop::runPosted()
{
    std::deque<Task> batch;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole queue lets tasks run without the lock. What they post lands in the
        // emptied queue and waits for the next call.
        batch.swap(m_posted);
    }
    for (auto& task : batch)
        task();
    return !batch.empty();
}

// Fires timers dated `upTo` or earlier, earliest first, and looks at the schedule afresh each
// time, since a callback may have changed it. With `onlyOne` it stops after the first.
bool RunLoop::fireDueTimers(TimeInterval upTo, bool onlyOne)
{
    bool fired = false;
    for (;;) {
        std::shared_ptr<Timer> timer;
        {
            std::lock_guard lock(m_mutex);
            if (m_timers.empty() || m_timers.begin()->first.first > upTo)
                break;
            auto it = m_timers.begin();
            timer = it->second;
            m_timers.erase(it);
        }
        fired = true;
        TimeInterval due = timer->m_fireDate;
        // A repeating timer goes back into the schedule before its callback runs, so that
        // invalidate() or setFireDate() in the callback acts on the new entry.
        if (timer->m_repeats) {
            // Next fire date counted from the due date so a late loop does not drift.
            TimeInterval next = due + timer->m_interval;
            TimeInterval nowT = now();
            // With the system clock, missed ticks are skipped: due at 10 with interval 10 but
            // reached at 35, the next date is 45 and not 20. A ManualClock keeps the missed dates,
            // so each one still fires.
            if (next <= nowT && !m_clock->isManual())
                next = nowT + timer->m_interval;
            timer->m_fireDate = next;
            schedule(timer);
        }
        auto fn = timer->m_fn;
        if (fn)
            fn(*timer);
        if (!timer->m_repeats)
            timer->m_valid = false, timer->m_fn = nullptr;
        if (onlyOne)
            break;
    }
    return fired;
}

bool RunLoop::runUntilIdle()
{
    bool any = false;
    // Work that keeps posting itself would never leave the loop idle, so the rounds are capped.
    for (int guard = 0; guard < 100000; ++guard) {
        bool ran = runPosted();
        // The call stands left of `||` so that timers are checked even when tasks ran.
        ran = fireDueTimers(now(), false) || ran;
        if (!ran)
            break;
        any = true;
    }
    return any;
}

double RunLoop::secondsUntilNextTimer() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return std::numeric_limits<double>::infinity();
    // Negative when the timer is overdue, which makes runOnce() skip its wait.
    return m_timers.begin()->first.first - m_clock->now();
}

size_t RunLoop::pendingTimerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

void RunLoop::runOnce(double maxWait)
{
    runUntilIdle();
    double wait = maxWait;
    // Waiting does not move a ManualClock, so only with the system clock does a timer shorten the
    // wait: 1.0 becomes 0.2 if one is due in 0.2 seconds.
    if (!m_clock->isManual()) {
        double untilTimer = secondsUntilNextTimer();
        if (untilTimer < wait)
            wait = untilTimer;
    }
    if (wait > 0) {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, steadySpan(wait), [&] { return !m_posted.empty() || m_stopped; });
    }
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    using namespace std::chrono;
    // Measured on the steady clock and not on the loop's, so the timeout still passes while a
    // ManualClock stands still.
    auto deadline = steady_clock::now() + steadySpan(timeoutSeconds);
    for (;;) {
        runUntilIdle();
        if (condition())
            return true;
        auto left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return condition();
        // Waits in slices of at most 0.05 seconds, so a condition that another thread changes
        // without posting is noticed too.
        runOnce(left < 0.05 ? left : 0.05);
        if (condition())
            return true;
    }
}

void RunLoop::advance(TimeInterval seconds)
{
    TimeInterval target = now() + seconds;
    runUntilIdle();
    if (!m_clock->isManual()) {
        // advance() and runFor() hand over to each other by the kind of clock, so the call goes
        // across once at most.
        runFor(seconds);
        return;
    }
    auto* manual = static_cast<ManualClock*>(m_clock.get());
    for (;;) {
        TimeInterval next;
        {
            std::lock_guard lock(m_mutex);
            if (m_timers.empty() || m_timers.begin()->first.first > target)
                break;
            next = m_timers.begin()->first.first;
        }
        // An overdue timer fires without setting the clock back.
        if (next > manual->now())
            manual->set(next);
        // One timer at a time, so that what its callback posts runs before the next timer, even
        // one with the same date.
        fireDueTimers(next, true);
        runPosted();
    }
    manual->set(target);
    runUntilIdle();
}

void RunLoop::runFor(TimeInterval seconds)
{
    if (m_clock->isManual()) {
        advance(seconds);
        return;
    }
    using namespace std::chrono;
    auto deadline = steady_clock::now() + steadySpan(seconds);
    for (;;) {
        auto left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            break;
        runOnce(left);
    }
    runUntilIdle();
}

void RunLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        // Allows the loop to run again after an earlier stop().
        m_stopped = false;
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                break;
        }
        runOnce(1.0);
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_cv.notify_all();
}

void RunLoop::wakeUp()
{
    m_cv.notify_all();
}

void RunLoop::reset()
{
    // The contents are swapped out and destroyed after the lock is released, because destroying a
    // callback's captures may call back into the loop, and the mutex is not recursive.
    std::map<std::pair<TimeInterval, uint64_t>, std::shared_ptr<Timer>> timers;
    std::deque<Task> posted;
    {
        std::lock_guard lock(m_mutex);
        timers.swap(m_timers);
        posted.swap(m_posted);
        m_stopped = false;
    }
    for (auto& [key, timer] : timers)
        timer->m_valid = false, timer->m_fn = nullptr;
}

} // namespace platform
