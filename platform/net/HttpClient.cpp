/*
 * Turns a method, path and parameters into an HttpOperation and hands it to the client's queue.
 * GET and the plain POST go through send, the multipart POST builds its own request, and all three
 * meet in operationWithRequest and enqueue. The response serializer is replaced under a mutex and
 * passed by value to each operation as it is made, so a replacement affects only operations made
 * later.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/Url.h"

namespace platform::net {

HttpClient::HttpClient(std::string baseURL)
    : m_baseURL(std::move(baseURL))
    , m_queue(HttpOperationQueue::create(4))
{
}

HttpClient::~HttpClient()
{
    m_queue->cancelAllOperations();
}

std::string HttpClient::urlForPath(const std::string& path) const
{
    // With an empty base the path is used untouched, so callers pass whole URLs.
    if (m_baseURL.empty())
        return path;
    return joinUrl(m_baseURL, path);
}

HttpResponseSerializer HttpClient::responseSerializer() const
{
    // Returned by value: the copy is made under the lock and used after it is released.
    std::lock_guard lock(m_mutex);
    return m_responseSerializer;
}

void HttpClient::setResponseSerializer(HttpResponseSerializer serializer)
{
    std::lock_guard lock(m_mutex);
    m_responseSerializer = std::move(serializer);
}

HttpClient::OperationPtr HttpClient::operationWithRequest(HttpRequest request, Success success, Failure failure) const
{
    return std::make_shared<HttpOperation>(std::move(request), responseSerializer(), std::move(success),
        std::move(failure));
}

void HttpClient::enqueue(const OperationPtr& operation)
{
    m_queue->addOperation(operation);
}

HttpClient::OperationPtr HttpClient::send(const std::string& method, const std::string& path, const Json& parameters,
    Success success, Failure failure)
{
    auto request = m_requestSerializer.requestWithMethod(method, urlForPath(path), parameters);
    auto op = operationWithRequest(std::move(request), std::move(success), std::move(failure));
    enqueue(op);
    return op;
}

HttpClient::OperationPtr HttpClient::GET(const std::string& path, const Json& parameters, Success success,
    Failure failure)
{
    return send("GET", path, parameters, std::move(success), std::move(failure));
}

HttpClient::OperationPtr HttpClient::POST(const std::string& path, const Json& parameters, Success success,
    Failure failure)
{
    return send("POST", path, parameters, std::move(success), std::move(failure));
}

HttpClient::OperationPtr HttpClient::POST(const std::string& path, const Json& parameters, MultipartFormData form,
    Success success, Failure failure)
{
    auto request = m_requestSerializer.multipartFormRequest("POST", urlForPath(path), parameters, std::move(form));
    auto op = operationWithRequest(std::move(request), std::move(success), std::move(failure));
    enqueue(op);
    return op;
}

void HttpClient::cancelAllOperations()
{
    m_queue->cancelAllOperations();
}

size_t HttpClient::cancelOperations(const std::string& key, const Json& value)
{
    return m_queue->cancelOperations([&](const HttpOperation& op) {
        // Kept in a local because the iterator below points into it. Values are compared as Json,
        // so the string "2" does not match the number 2; an operation without the key is left
        // alone.
        auto info = op.userInfo();
        auto it = info.find(key);
        return it != info.end() && *it == value;
    });
}

} // namespace platform::net
