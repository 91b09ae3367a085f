#pragma once
// The calling thread's CPU time as a std::chrono clock. On a machine shared
// with other work the wall time of a run swings with the load; the CPU time
// the main thread spends drawing and laying out does not, so benchmarks
// print it beside the wall time.
#include <chrono>
#include <ctime>

namespace benchclock {

struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec ts {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
    }
};

} // namespace benchclock
