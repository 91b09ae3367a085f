#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace platform {

namespace {

class MainQueue final : public DispatchQueue {
public:
    void async(Task task) override { RunLoop::main().post(std::move(task)); }
    bool isMain() const override { return true; }
    std::string label() const override { return "main"; }
    void drain() override { RunLoop::main().runUntilIdle(); }
};

// What a worker queue's threads share with it: they hold it, so a queue let
// go while its work still runs leaves them nothing freed to touch.
struct WorkerState {
    std::mutex mutex;
    std::condition_variable cv, idle;
    std::deque<Task> tasks;
    size_t pending = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

// The worker queues alive, and whether the workers have stopped for good.
struct Workers {
    std::mutex mutex;
    std::set<std::shared_ptr<WorkerState>> live;
    bool stopped = false;
};

Workers& workers()
{
    // Never destroyed: queues let go during exit still find it.
    static Workers* all = new Workers;
    return *all;
}

void stopWorkersAtExit() { DispatchQueue::stopWorkers(); }

void runWorker(const std::shared_ptr<WorkerState>& state)
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->cv.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->stopping)
                return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
        }
        task();
        // What the task held goes before it counts as done.
        task = nullptr;
        {
            std::lock_guard lock(state->mutex);
            --state->pending;
        }
        state->idle.notify_all();
    }
}

// Drops the work not started, waits for the work running; later work is
// dropped.
void stopState(WorkerState& state)
{
    std::deque<Task> dropped;
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state.mutex);
        state.stopping = true;
        dropped.swap(state.tasks);
        state.pending -= dropped.size();
        threads.swap(state.threads);
    }
    state.cv.notify_all();
    state.idle.notify_all();
    // Outside the lock: what the tasks hold may let go of a queue.
    dropped.clear();
    for (auto& t : threads) {
        // A queue let go by its own work (a task held its last holder)
        // cannot wait for itself.
        if (t.get_id() == std::this_thread::get_id())
            t.detach();
        else
            t.join();
    }
}

// A fixed pool of workers taking tasks from one queue; `width` 1 makes a
// serial queue.
class WorkerQueue final : public DispatchQueue {
public:
    WorkerQueue(std::string label, unsigned width)
        : m_label(std::move(label))
        , m_state(std::make_shared<WorkerState>())
    {
        // The main queue is made first, so that at exit it is let go only
        // after the workers have stopped.
        DispatchQueue::main();
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(stopWorkersAtExit); });
        auto& all = workers();
        std::lock_guard lock(all.mutex);
        if (all.stopped) {
            m_state->stopping = true;
            return;
        }
        all.live.insert(m_state);
        for (unsigned i = 0; i < width; ++i)
            m_state->threads.emplace_back([state = m_state] { runWorker(state); });
    }
    ~WorkerQueue() override
    {
        {
            auto& all = workers();
            std::lock_guard lock(all.mutex);
            all.live.erase(m_state);
        }
        stopState(*m_state);
    }
    void async(Task task) override
    {
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->stopping)
                return;
            m_state->tasks.push_back(std::move(task));
            ++m_state->pending;
        }
        m_state->cv.notify_one();
    }
    std::string label() const override { return m_label; }
    void drain() override
    {
        std::unique_lock lock(m_state->mutex);
        m_state->idle.wait(lock, [&] { return m_state->pending == 0; });
    }

private:
    std::string m_label;
    std::shared_ptr<WorkerState> m_state;
};

} // namespace

DispatchQueue& DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
}

void DispatchQueue::stopWorkers()
{
    std::vector<std::shared_ptr<WorkerState>> live;
    {
        auto& all = workers();
        std::lock_guard lock(all.mutex);
        all.stopped = true;
        live.assign(all.live.begin(), all.live.end());
    }
    for (auto& state : live)
        stopState(*state);
}

DispatchQueue& DispatchQueue::global()
{
    static WorkerQueue queue("global", 4);
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label)
{
    return std::make_shared<WorkerQueue>(std::move(label), 1);
}

void DispatchQueue::after(TimeInterval seconds, Task task)
{
    if (isMain()) {
        RunLoop::main().postDelayed(seconds, std::move(task));
        return;
    }
    RunLoop::main().postDelayed(seconds, [this, task = std::move(task)]() mutable { async(std::move(task)); });
}

struct DispatchTimerSource::State {
    std::atomic<bool> cancelled { false };
    std::shared_ptr<Timer> timer;
};

DispatchTimerSource::DispatchTimerSource(DispatchQueue& queue, TimeInterval startAfter, TimeInterval interval, Task handler)
    : m_state(std::make_shared<State>())
{
    std::weak_ptr<State> weak = m_state;
    auto tick = [weak, &queue, handler = std::move(handler)](Timer&) {
        auto state = weak.lock();
        if (!state || state->cancelled)
            return;
        if (queue.isMain()) {
            handler();
            return;
        }
        queue.async([weak, handler] {
            auto s = weak.lock();
            if (s && !s->cancelled)
                handler();
        });
    };
    auto& loop = RunLoop::main();
    auto create = [this, &loop, startAfter, interval, tick]() {
        m_state->timer = Timer::scheduled(loop, interval, true, tick);
        m_state->timer->setFireDate(loop.now() + startAfter);
    };
    create();
}

DispatchTimerSource::~DispatchTimerSource()
{
    cancel();
}

void DispatchTimerSource::cancel()
{
    if (m_state->cancelled.exchange(true))
        return;
    if (m_state->timer)
        m_state->timer->invalidate();
}

bool DispatchTimerSource::isCancelled() const
{
    return m_state->cancelled;
}

} // namespace platform
