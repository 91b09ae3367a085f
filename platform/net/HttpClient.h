#pragma once
// An HTTP client bound to a base URL: the platform's request-operation
// manager. It builds requests with its request serializer (headers,
// parameters, timeout), checks and decodes replies with its response
// serializer, and runs them on its own operation queue (at most four at once
// unless changed) over the process's single network thread.
//
// Requests may be issued from any thread; every callback runs on the main
// run loop. Paths are resolved against the base URL ("question/list.json"
// against "http://h/rest/"); an absolute URL is taken as it is.
//
// Unlike the platform there is no security-policy object: certificates get
// libcurl's default validation, with no pinning.
#include "platform/foundation/Json.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/HttpOperationQueue.h"
#include "platform/net/HttpRequestSerializer.h"
#include "platform/net/HttpResponseSerializer.h"

#include <memory>
#include <mutex>
#include <string>

namespace platform::net {

class HttpClient {
public:
    using Success = HttpOperation::Success;
    using Failure = HttpOperation::Failure;
    using OperationPtr = std::shared_ptr<HttpOperation>;

    explicit HttpClient(std::string baseURL);
    // Cancels what is still queued or running; their failure callbacks run
    // later on the main loop with the cancellation error.
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const std::string& baseURL() const { return m_baseURL; }
    std::string urlForPath(const std::string& path) const;

    HttpRequestSerializer& requestSerializer() { return m_requestSerializer; }
    const HttpRequestSerializer& requestSerializer() const { return m_requestSerializer; }
    HttpResponseSerializer responseSerializer() const;
    void setResponseSerializer(HttpResponseSerializer serializer);
    HttpOperationQueue& operationQueue() { return *m_queue; }

    // Made and queued at once.
    OperationPtr GET(const std::string& path, const Json& parameters, Success success, Failure failure);
    OperationPtr POST(const std::string& path, const Json& parameters, Success success, Failure failure);
    OperationPtr POST(const std::string& path, const Json& parameters, MultipartFormData form, Success success,
        Failure failure);
    OperationPtr send(const std::string& method, const std::string& path, const Json& parameters, Success success,
        Failure failure);

    // Made but not queued: set its user info, output file or progress, then
    // enqueue() it.
    OperationPtr operationWithRequest(HttpRequest request, Success success, Failure failure) const;
    void enqueue(const OperationPtr& operation);

    void cancelAllOperations();
    // Cancels the waiting and running operations whose user info holds
    // `value` under `key`; returns how many.
    size_t cancelOperations(const std::string& key, const Json& value);

private:
    std::string m_baseURL;
    HttpRequestSerializer m_requestSerializer;
    mutable std::mutex m_mutex;
    HttpResponseSerializer m_responseSerializer;
    std::shared_ptr<HttpOperationQueue> m_queue;
};

} // namespace platform::net
