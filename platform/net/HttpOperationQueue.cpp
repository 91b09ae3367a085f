/*
 * Limits how many HTTP operations run at once and starts waiting ones in the order they were
 * added, except that a background one may be passed over. Waiting and running operations share one
 * list and differ by state; adding one, ending one or changing the width refills the free slots.
 * m_mutex guards the list and counters and is locked before an operation's own mutex. Work for
 * other threads is collected under the lock and handed over after its release.
 */
#include "platform/net/HttpOperationQueue.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/NetworkThread.h"

#include <algorithm>

namespace platform::net {

std::shared_ptr<HttpOperationQueue> HttpOperationQueue::create(size_t width)
{
    // Uses new because make_shared cannot reach the private constructor. A shared_ptr must own the
    // queue for weak_from_this() in addOperation() to work.
    return std::shared_ptr<HttpOperationQueue>(new HttpOperationQueue(width));
}

HttpOperationQueue::HttpOperationQueue(size_t width)
    : m_width(width)
{
}

size_t HttpOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_width;
}

void HttpOperationQueue::setMaxConcurrentOperationCount(size_t count)
{
    std::vector<std::shared_ptr<HttpOperation>> start;
    {
        std::lock_guard lock(m_mutex);
        m_width = count;
        // Lowering the width stops nothing that runs. With 4 running and the width cut to 2,
        // nothing new starts until 3 have ended and m_executing is 1.
        start = takeStartableLocked();
    }
    for (auto& op : start)
        NetworkThread::shared().add(op);
}

std::vector<std::shared_ptr<HttpOperation>> HttpOperationQueue::takeStartableLocked()
{
    std::vector<std::shared_ptr<HttpOperation>> start;
    // One slot is kept from background operations (none when the queue is
    // one wide: it would never run them).
    const size_t backgroundWidth = m_width > 1 ? m_width - 1 : m_width;
    // With a width of 4, backgroundWidth is 3: while 3 background operations run, a fourth is
    // skipped and a foreground one behind it takes the last slot. A width of 0 turns both limits
    // off.
    for (auto& op : m_operations) {
        if (m_width != 0 && m_executing >= m_width)
            break;
        std::lock_guard opLock(op->m_mutex);
        if (op->m_state != HttpOperation::State::Ready)
            continue;
        if (op->m_background && backgroundWidth != 0 && m_executingBackground >= backgroundWidth)
            continue; // a later foreground one may still start
        // Claimed under both locks, so no other thread can start the same operation again. The
        // slot is counted from here on, so the caller must pass each returned operation to the
        // network thread.
        op->m_state = HttpOperation::State::Executing;
        ++m_executing;
        if (op->m_background)
            ++m_executingBackground;
        start.push_back(op);
    }
    return start;
}

void HttpOperationQueue::addOperation(const std::shared_ptr<HttpOperation>& operation)
{
    std::vector<std::shared_ptr<HttpOperation>> start;
    bool alreadyCancelled = false;
    {
        std::lock_guard lock(m_mutex);
        {
            std::lock_guard opLock(operation->m_mutex);
            if (operation->m_state != HttpOperation::State::Ready || !operation->m_queue.expired())
                return; // an operation runs once, in one queue
            operation->m_queue = weak_from_this();
            operation->m_counted = true;
            HttpOperation::undeliveredCounter().fetch_add(1);
            // Cancelled before it was queued: it never enters the list or takes a slot, but it is
            // counted and delivered so that its failure callback runs.
            if (operation->m_cancelled) {
                operation->m_state = HttpOperation::State::Completed;
                alreadyCancelled = true;
            }
        }
        if (!alreadyCancelled) {
            m_operations.push_back(operation);
            start = takeStartableLocked();
        }
    }
    if (alreadyCancelled)
        RunLoop::main().post([operation] { operation->deliver(); });
    for (auto& op : start)
        NetworkThread::shared().add(op);
}

std::vector<std::shared_ptr<HttpOperation>> HttpOperationQueue::operations() const
{
    std::lock_guard lock(m_mutex);
    return { m_operations.begin(), m_operations.end() };
}

size_t HttpOperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_operations.size();
}

size_t HttpOperationQueue::executingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_executing;
}

void HttpOperationQueue::cancelAllOperations()
{
    cancelOperations([](const HttpOperation&) { return true; });
}

size_t HttpOperationQueue::cancelOperations(const std::function<bool(const HttpOperation&)>& which)
{
    std::vector<std::shared_ptr<HttpOperation>> deliver, stop;
    size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        // A copy: cancelling a waiting operation takes it off the list.
        std::vector<std::shared_ptr<HttpOperation>> all(m_operations.begin(), m_operations.end());
        // The selector runs with the queue's non-recursive mutex held, so it must not call this
        // queue. The operation's mutex is free then, so its getters work.
        for (auto& op : all)
            if (which(*op) && cancelLocked(op, deliver, stop))
                ++count;
    }
    finishCancelling(deliver, stop);
    return count;
}

void HttpOperationQueue::cancel(const std::shared_ptr<HttpOperation>& operation)
{
    std::vector<std::shared_ptr<HttpOperation>> deliver, stop;
    {
        std::lock_guard lock(m_mutex);
        cancelLocked(operation, deliver, stop);
    }
    finishCancelling(deliver, stop);
}

bool HttpOperationQueue::cancelLocked(const std::shared_ptr<HttpOperation>& operation,
    std::vector<std::shared_ptr<HttpOperation>>& deliver, std::vector<std::shared_ptr<HttpOperation>>& stop)
{
    std::lock_guard opLock(operation->m_mutex);
    if (operation->m_cancelled || operation->m_state == HttpOperation::State::Finished)
        return false;
    operation->m_cancelled = true;
    switch (operation->m_state) {
    // It held no slot, so the counters stay as they are and delivery need not wait for the network
    // thread.
    case HttpOperation::State::Ready:
        m_operations.erase(std::remove(m_operations.begin(), m_operations.end(), operation), m_operations.end());
        operation->m_state = HttpOperation::State::Completed;
        deliver.push_back(operation);
        break;
    // Stays in the list and keeps its slot until transferEnded(), so no waiting operation takes
    // its place before then.
    case HttpOperation::State::Executing:
        stop.push_back(operation);
        break;
    case HttpOperation::State::Completed:
    case HttpOperation::State::Finished:
        break; // the delivery on its way sees the flag
    }
    return true;
}

void HttpOperationQueue::finishCancelling(const std::vector<std::shared_ptr<HttpOperation>>& deliver,
    const std::vector<std::shared_ptr<HttpOperation>>& stop)
{
    for (auto& op : deliver)
        RunLoop::main().post([op] { op->deliver(); });
    for (auto& op : stop)
        NetworkThread::shared().cancel(op);
}

void HttpOperationQueue::transferEnded(const std::shared_ptr<HttpOperation>& operation)
{
    std::vector<std::shared_ptr<HttpOperation>> start;
    {
        std::lock_guard lock(m_mutex);
        auto it = std::find(m_operations.begin(), m_operations.end(), operation);
        // Counters change only while the operation is still listed, so a repeated call frees no
        // second slot. The background flag is read again here and must equal its value at the
        // start, or m_executingBackground goes wrong.
        if (it != m_operations.end()) {
            m_operations.erase(it);
            if (m_executing > 0)
                --m_executing;
            if (operation->isBackground() && m_executingBackground > 0)
                --m_executingBackground;
        }
        start = takeStartableLocked();
    }
    for (auto& op : start)
        NetworkThread::shared().add(op);
}

} // namespace platform::net
