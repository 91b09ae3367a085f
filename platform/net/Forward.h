#pragma once
// Forward declarations of the network layer, for headers that only pass
// its objects around.
#include <memory>

namespace platform::net {
class HttpClient;
class HttpOperation;
class HttpOperationQueue;
class HttpRequestSerializer;
class HttpResponseSerializer;
class MultipartFormData;
class NetworkThread;
class Reachability;
struct HttpRequest;
using HttpOperationPtr = std::shared_ptr<HttpOperation>;
} // namespace platform::net
