/*
 * Carries one HTTP request from set-up to a single callback on the main run loop. Normally the
 * queue moves it from Ready to Executing, completeTransfer() decodes and stores the reply, and
 * deliver() marks it Finished and runs success or failure. State, flags and reply are written
 * under m_mutex, while the reader's position uses atomics so that a streaming transfer can be
 * woken. Callbacks run with the mutex released, so they may call the getters. A shared_ptr must
 * own the operation, since it passes itself on with shared_from_this().
 */
#include "platform/net/HttpOperation.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpOperationQueue.h"
#include "platform/net/NetworkThread.h"

#include <strings.h>

namespace platform::net {

// A function-local static is initialised on first use, whatever the order of static
// initialisation. addOperation() raises the count and deliver() lowers it.
std::atomic<size_t>& HttpOperation::undeliveredCounter()
{
    static std::atomic<size_t> count { 0 };
    return count;
}

size_t HttpOperation::undeliveredCount() { return undeliveredCounter().load(); }

HttpOperation::HttpOperation(HttpRequest request, HttpResponseSerializer serializer, Success success, Failure failure)
    : m_request(std::move(request))
    , m_serializer(std::move(serializer))
    , m_success(std::move(success))
    , m_failure(std::move(failure))
{
}

HttpOperation::~HttpOperation() = default;

Json HttpOperation::userInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_userInfo;
}

void HttpOperation::setUserInfo(Json userInfo)
{
    std::lock_guard lock(m_mutex);
    m_userInfo = std::move(userInfo);
}

void HttpOperation::setBackground(bool background)
{
    std::lock_guard lock(m_mutex);
    m_background = background;
}

bool HttpOperation::isBackground() const
{
    std::lock_guard lock(m_mutex);
    return m_background;
}

// Takes effect only in state Ready, which includes waiting in a queue for a slot; later calls are
// silently dropped. Negative values become 0, no limit.
void HttpOperation::setReadAhead(int64_t bytes)
{
    std::lock_guard lock(m_mutex);
    if (m_state != State::Ready)
        return;
    m_readAhead = bytes > 0 ? bytes : 0;
}

void HttpOperation::setReaderPosition(int64_t position)
{
    // Store and load both use the default sequentially consistent order. With a weaker one the
    // load could run ahead of the store, and a transfer about to pause could miss its wake.
    m_readerPosition.store(position);
    // Read after the store: a transfer that pauses meanwhile sees the new
    // position itself (it looks again after saying it waits).
    if (m_waitingForReader.load())
        NetworkThread::shared().wake();
}

void HttpOperation::setOutputFile(std::filesystem::path file, int64_t resumeOffset)
{
    std::lock_guard lock(m_mutex);
    if (m_state != State::Ready)
        return;
    m_outputFile = std::move(file);
    m_resumeOffset = resumeOffset > 0 ? resumeOffset : 0;
}

void HttpOperation::setDownloadProgressBlock(Progress progress)
{
    std::lock_guard lock(m_mutex);
    if (m_state != State::Ready)
        return;
    m_progress = std::move(progress);
}

void HttpOperation::setUploadProgressBlock(Progress progress)
{
    std::lock_guard lock(m_mutex);
    if (m_state != State::Ready)
        return;
    m_uploadProgress = std::move(progress);
}

bool HttpOperation::hasUploadProgressBlock() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_uploadProgress);
}

long HttpOperation::statusCode() const
{
    std::lock_guard lock(m_mutex);
    return m_reply.status;
}

std::vector<std::pair<std::string, std::string>> HttpOperation::responseHeaders() const
{
    std::lock_guard lock(m_mutex);
    return m_reply.headers;
}

// Returns a copy of the first header whose name matches in any case: "content-length" finds
// "Content-Length".
std::optional<std::string> HttpOperation::responseHeader(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    for (auto& [k, v] : m_reply.headers)
        if (k.size() == name.size() && ::strcasecmp(k.c_str(), name.c_str()) == 0)
            return v;
    return std::nullopt;
}

std::string HttpOperation::responseString() const
{
    std::lock_guard lock(m_mutex);
    return m_reply.body;
}

Json HttpOperation::responseObject() const
{
    std::lock_guard lock(m_mutex);
    return m_object;
}

std::optional<Error> HttpOperation::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

HttpOperation::State HttpOperation::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool HttpOperation::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

void HttpOperation::cancel()
{
    std::shared_ptr<HttpOperationQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = m_queue.lock();
        if (!queue) {
            // Not queued (yet): the queue delivers the cancellation when it gets it.
            if (m_state != State::Finished)
                m_cancelled = true;
            return;
        }
    }
    // Called with m_mutex released: the queue locks its own mutex first and the operation's
    // second, so holding this one here could deadlock.
    queue->cancel(shared_from_this());
}

// Decodes before taking the lock, so a large reply does not block the getters. A transport error
// skips decoding, but the reply is still stored.
void HttpOperation::completeTransfer(Reply reply, std::optional<Error> transportError)
{
    Json object;
    std::optional<Error> error = std::move(transportError);
    if (!error) {
        // A body that went to a file is judged by its status alone, and responseObject() stays a
        // default Json.
        if (!m_outputFile.empty()) {
            error = m_serializer.validateStatus(reply.status, reply.reason);
        } else {
            std::string contentType;
            for (auto& [k, v] : reply.headers)
                if (::strcasecmp(k.c_str(), "Content-Type") == 0)
                    contentType = v;
            auto decoded = m_serializer.decode(reply.status, contentType, reply.body, reply.reason);
            object = std::move(decoded.object);
            error = std::move(decoded.error);
        }
    }
    std::shared_ptr<HttpOperationQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        m_reply = std::move(reply);
        m_object = std::move(object);
        m_error = std::move(error);
        if (m_state != State::Finished)
            m_state = State::Completed;
        queue = m_queue.lock();
    }
    auto self = shared_from_this();
    // Frees the slot before the callback is posted, so the next waiting operation need not wait
    // for the main run loop.
    if (queue)
        queue->transferEnded(self);
    RunLoop::main().post([self] { self->deliver(); });
}

void HttpOperation::deliver()
{
    Success success;
    Failure failure;
    bool cancelled;
    std::optional<Error> error;
    {
        std::lock_guard lock(m_mutex);
        // Makes a second delivery harmless: it returns before touching the counter or the
        // callbacks.
        if (m_state == State::Finished)
            return;
        m_state = State::Finished;
        // The count drops before the callback runs, so a callback that asks undeliveredCount() no
        // longer finds its own operation included.
        if (m_counted) {
            m_counted = false;
            undeliveredCounter().fetch_sub(1);
        }
        // Emptying the members ends the operation's hold on whatever the callbacks captured, which
        // breaks the cycle when a callback captured the operation itself.
        success.swap(m_success);
        failure.swap(m_failure);
        m_progress = nullptr;
        m_uploadProgress = nullptr;
        // Read at the last moment, so a cancel() that comes after a good reply was decoded still
        // ends in the failure callback with Error::cancelled().
        cancelled = m_cancelled;
        if (cancelled)
            m_error = Error::cancelled();
        error = m_error;
    }
    auto self = shared_from_this();
    if (error) {
        if (failure)
            failure(self, *error);
    } else if (success) {
        // Handed over in place, not copied: the transfer has ended and
        // nothing writes the decoded reply again.
        success(self, m_object);
    }
}

void HttpOperation::postProgress(size_t bytes, int64_t total, int64_t expected)
{
    postProgressTo(&HttpOperation::m_progress, bytes, total, expected);
}

void HttpOperation::postUploadProgress(size_t bytes, int64_t total, int64_t expected)
{
    postProgressTo(&HttpOperation::m_uploadProgress, bytes, total, expected);
}

// The member pointer picks the download or the upload block. The first check only avoids posting
// when no block is set; the second is needed because the operation may be cancelled or delivered
// before the posted function runs. The block is copied under the lock and called outside it.
void HttpOperation::postProgressTo(Progress HttpOperation::*which, size_t bytes, int64_t total, int64_t expected)
{
    {
        std::lock_guard lock(m_mutex);
        if (!(this->*which))
            return;
    }
    auto self = shared_from_this();
    RunLoop::main().post([self, which, bytes, total, expected] {
        Progress progress;
        {
            std::lock_guard lock(self->m_mutex);
            if (self->m_cancelled || self->m_state == State::Finished)
                return;
            progress = (*self).*which;
        }
        if (progress)
            progress(bytes, total, expected);
    });
}

std::string HttpOperation::description() const
{
    std::lock_guard lock(m_mutex);
    std::string s = "<HttpOperation " + m_request.method + " " + m_request.url;
    s += " status: " + std::to_string(m_reply.status);
    s += " state: ";
    switch (m_state) {
    case State::Ready: s += "ready"; break;
    case State::Executing: s += "executing"; break;
    case State::Completed:
    case State::Finished: s += "finished"; break;
    }
    s += std::string(" cancelled: ") + (m_cancelled ? "YES" : "NO");
    s += " headers: {";
    bool first = true;
    for (auto& [k, v] : m_request.headers) {
        if (!first)
            s += ", ";
        first = false;
        s += k + ": " + v;
    }
    s += "}>";
    // Redaction comes last and covers the whole text, the URL as well as the header values.
    return redactSecrets(s);
}

} // namespace platform::net
