#pragma once
// One request in flight: what was asked, what came back, and the callbacks.
//
// An operation is made by an HttpClient and run by its HttpOperationQueue on
// the network thread. It ends exactly once, on the main run loop, in its
// success callback (the decoded reply) or its failure callback (the error).
// A cancelled operation ends in failure with Error::cancelled(), also when
// its reply had already arrived but its callback had not run yet.
//
// The platform's request operation is an NSOperation subclass; here the
// queue drives the state and callers only read it, cancel, and set the
// user-info dictionary, the output file and the progress block before the
// operation is queued.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponseSerializer.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

class HttpOperationQueue;
class NetworkThread;

class HttpOperation : public std::enable_shared_from_this<HttpOperation> {
public:
    using Success = std::function<void(const std::shared_ptr<HttpOperation>&, const Json& responseObject)>;
    using Failure = std::function<void(const std::shared_ptr<HttpOperation>&, const Error& error)>;
    // Bytes of this piece, bytes read in total, bytes expected in total (-1
    // when the reply announces no length). Main run loop, once per piece.
    using Progress = std::function<void(size_t bytesRead, int64_t totalBytesRead, int64_t totalBytesExpected)>;

    enum class State { Ready, Executing, Completed, Finished };

    HttpOperation(HttpRequest request, HttpResponseSerializer serializer, Success success, Failure failure);
    ~HttpOperation();
    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    const HttpRequest& request() const { return m_request; }
    const std::string& method() const { return m_request.method; }
    const std::string& url() const { return m_request.url; }

    // Set before the operation is queued.
    Json userInfo() const;
    void setUserInfo(Json userInfo);
    // A background request (one nobody is looking at the answer of yet, such
    // as the start-up's loading of the pages under the one in view) never
    // takes the last free slot of its queue: that slot stays for the
    // requests of the page in view. Set before the operation is queued.
    void setBackground(bool background);
    bool isBackground() const;
    // The reply body goes to `file` instead of memory. With a resume offset
    // the request asks for the rest ("Range: bytes=<offset>-"); a reply of
    // 206 appends to the file, any other success replaces it.
    void setOutputFile(std::filesystem::path file, int64_t resumeOffset = 0);
    const std::filesystem::path& outputFile() const { return m_outputFile; }
    int64_t resumeOffset() const { return m_resumeOffset; }
    void setDownloadProgressBlock(Progress progress);
    // A reply streaming into the output file runs at most `bytes` ahead of
    // what its reader has taken (setReaderPosition): the transfer pauses
    // there and goes on once the reader has moved. 0: no limit. Set before
    // the operation is queued.
    void setReadAhead(int64_t bytes);
    int64_t readAhead() const { return m_readAhead; }
    // Any thread: the reader has taken the output file's first `position`
    // bytes.
    void setReaderPosition(int64_t position);
    int64_t readerPosition() const { return m_readerPosition.load(); }
    // Whether the transfer is paused now, waiting for its reader.
    bool isWaitingForReader() const { return m_waitingForReader.load(); }
    // Bytes of the request body sent: this step, in total, and the whole
    // body's length. Main run loop, whenever more has gone out.
    void setUploadProgressBlock(Progress progress);
    bool hasUploadProgressBlock() const;

    // The reply; meaningful once the operation has completed.
    long statusCode() const;
    std::vector<std::pair<std::string, std::string>> responseHeaders() const;
    std::optional<std::string> responseHeader(const std::string& name) const;
    std::string responseString() const; // empty when the body went to a file
    Json responseObject() const;
    std::optional<Error> error() const;

    State state() const;
    bool isReady() const { return state() == State::Ready; }
    bool isExecuting() const { return state() == State::Executing; }
    // The transfer is over (the callback may still be on its way).
    bool isFinished() const { auto s = state(); return s == State::Completed || s == State::Finished; }
    bool isCancelled() const;
    // Any thread. No effect once the callback has run.
    void cancel();

    // Method, URL, status and request headers, with secrets blanked.
    std::string description() const;

    // Operations of any client that were queued and whose callback has not
    // run yet (what "requests in flight" means to the app).
    static size_t undeliveredCount();

private:
    friend class HttpOperationQueue;
    friend class NetworkThread;

    struct Reply {
        long status = 0;
        std::string reason;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };
    // Network thread: the transfer ended (error set for a transport failure).
    void completeTransfer(Reply reply, std::optional<Error> transportError);
    // Main run loop: runs the callback once.
    void deliver();
    void postProgress(size_t bytes, int64_t total, int64_t expected);
    void postUploadProgress(size_t bytes, int64_t total, int64_t expected);
    void postProgressTo(Progress HttpOperation::*which, size_t bytes, int64_t total, int64_t expected);
    static std::atomic<size_t>& undeliveredCounter();

    const HttpRequest m_request;
    const HttpResponseSerializer m_serializer;
    std::filesystem::path m_outputFile;
    int64_t m_resumeOffset = 0;
    int64_t m_readAhead = 0;
    std::atomic<int64_t> m_readerPosition { 0 };
    std::atomic<bool> m_waitingForReader { false };
    Progress m_progress;
    Progress m_uploadProgress;

    mutable std::mutex m_mutex;
    Success m_success;
    Failure m_failure;
    Json m_userInfo = Json::object();
    bool m_background = false;
    State m_state = State::Ready;
    bool m_cancelled = false;
    bool m_counted = false; // counted in undeliveredCount() until delivered
    Reply m_reply;
    Json m_object;
    std::optional<Error> m_error;
    std::weak_ptr<HttpOperationQueue> m_queue;
};

} // namespace platform::net
