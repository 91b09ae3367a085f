#pragma once
// Queues as the platform's dispatch library offers them: the main queue (the
// main run loop), a global concurrent queue (a small pool of workers) and
// serial queues. Delays and timer sources are measured on the main run loop's
// clock, so a manual clock in tests drives them too: when one falls due the
// loop hands the work to its queue.
//
// A worker never touches views or the object store: its result reaches the
// main loop only through DispatchQueue::main().async (= RunLoop::post).
//
// At exit the workers stop before the main queue and what their work
// reaches go (stopWorkers: the program's main calls it on its way out, and
// the first worker queue made registers it to run at exit as well): work
// not started yet is dropped, work running is waited for, and work handed
// to a worker queue afterwards is dropped. A queue let go likewise drops
// what it had not started and waits for what runs.
#include "platform/foundation/RunLoop.h"

#include <memory>
#include <string>

namespace platform {

class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;
    static DispatchQueue& main();
    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> serial(std::string label);

    virtual void async(Task task) = 0;
    // Runs `task` on this queue `seconds` from now on the main loop's clock.
    void after(TimeInterval seconds, Task task);
    virtual bool isMain() const { return false; }
    virtual std::string label() const = 0;

    // Waits until every task queued so far has run (tests; never on main).
    virtual void drain() = 0;

    // Stops every worker queue for good (see above); main thread only.
    static void stopWorkers();
};

// A repeating timer whose handler runs on a queue: start time, interval,
// cancel. The schedule lives on the main loop's clock.
class DispatchTimerSource {
public:
    DispatchTimerSource(DispatchQueue& queue, TimeInterval startAfter, TimeInterval interval, Task handler);
    ~DispatchTimerSource();
    DispatchTimerSource(const DispatchTimerSource&) = delete;
    DispatchTimerSource& operator=(const DispatchTimerSource&) = delete;

    void cancel();
    bool isCancelled() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
