#pragma once
// Time source of the run loop. The app reads the system clock; tests install a
// ManualClock and move time on explicitly through RunLoop::advance, so timers,
// delays and animations are tested without sleeping.
#include <atomic>
#include <memory>

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC, like the platform's date value.
using TimeInterval = double;

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeInterval now() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
public:
    TimeInterval now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(TimeInterval start = 1'700'000'000.0) : m_now(start) {}
    TimeInterval now() const override { return m_now.load(); }
    bool isManual() const override { return true; }
    void set(TimeInterval t) { m_now.store(t); }

private:
    std::atomic<TimeInterval> m_now;
};

} // namespace platform
