#pragma once
// The operation queue of an HTTP client: at most `maxConcurrentOperationCount`
// operations run at once (0: no limit); the others wait and start in the
// order they were added, each as soon as a running one ends. Background
// operations (HttpOperation::setBackground) run at most one fewer than that
// at once, so that however many of them wait on a slow service, a request
// of the page in view finds a slot at once.
//
// Thread-safe: operations may be added and cancelled from any thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::net {

class HttpOperation;

class HttpOperationQueue : public std::enable_shared_from_this<HttpOperationQueue> {
public:
    static std::shared_ptr<HttpOperationQueue> create(size_t maxConcurrentOperationCount = 4);

    size_t maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(size_t count);

    void addOperation(const std::shared_ptr<HttpOperation>& operation);
    // Waiting and running operations, in the order they were added.
    std::vector<std::shared_ptr<HttpOperation>> operations() const;
    size_t operationCount() const;
    size_t executingCount() const;
    void cancelAllOperations();
    // Cancels, all at once, the waiting and running operations `which`
    // selects, so that none of them starts in a slot another one frees.
    // Returns how many were cancelled.
    size_t cancelOperations(const std::function<bool(const HttpOperation&)>& which);

private:
    friend class HttpOperation;
    explicit HttpOperationQueue(size_t width);
    void cancel(const std::shared_ptr<HttpOperation>& operation);
    // With m_mutex held: marks one operation cancelled and notes what must
    // follow outside the lock. False when it was cancelled or over already.
    bool cancelLocked(const std::shared_ptr<HttpOperation>& operation,
        std::vector<std::shared_ptr<HttpOperation>>& deliver, std::vector<std::shared_ptr<HttpOperation>>& stop);
    static void finishCancelling(const std::vector<std::shared_ptr<HttpOperation>>& deliver,
        const std::vector<std::shared_ptr<HttpOperation>>& stop);
    void transferEnded(const std::shared_ptr<HttpOperation>& operation);
    std::vector<std::shared_ptr<HttpOperation>> takeStartableLocked();

    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<HttpOperation>> m_operations;
    size_t m_width;
    size_t m_executing = 0;
    size_t m_executingBackground = 0;
};

} // namespace platform::net
