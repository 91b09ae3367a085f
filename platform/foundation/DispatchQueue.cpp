#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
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

// A fixed pool of workers taking tasks from one queue; `width` 1 makes a
// serial queue.
class WorkerQueue final : public DispatchQueue {
public:
    WorkerQueue(std::string label, unsigned width)
        : m_label(std::move(label))
    {
        for (unsigned i = 0; i < width; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~WorkerQueue() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_cv.notify_all();
        for (auto& t : m_workers)
            t.join();
    }
    void async(Task task) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
            ++m_pending;
        }
        m_cv.notify_one();
    }
    std::string label() const override { return m_label; }
    void drain() override
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_pending == 0; });
    }

private:
    void work()
    {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [&] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            {
                std::lock_guard lock(m_mutex);
                --m_pending;
            }
            m_idle.notify_all();
        }
    }
    std::string m_label;
    std::mutex m_mutex;
    std::condition_variable m_cv, m_idle;
    std::deque<Task> m_tasks;
    size_t m_pending = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

} // namespace

DispatchQueue& DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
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
