#pragma once
// What the remembering routes share: reading a request's parameters, the
// sample file's reply to a request, and the service's envelopes.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace devservice {

class DevServer;
struct RecordedRequest;
struct Reply;

struct ServiceReplies {
    using Json = nlohmann::json;

    // A decimal parameter (query, form or text part); 0 when absent or no number.
    static int64_t integerParam(const RecordedRequest& r, const char* name);
    // A paging mark; 0 or less, or none, asks for the first page.
    static std::optional<int64_t> mark(const RecordedRequest& r, const char* name);
    // The caller: the "uid" the request carries.
    static int64_t caller(const RecordedRequest& r);
    // The header the app names its device in, on every request.
    static constexpr const char* kDeviceHeader = "deviceId";
    // The client a request comes from: its device at its address. A bound
    // per client stops the one that fills it; clients that send no device
    // are told apart by their address alone.
    static std::string client(const RecordedRequest& r);

    // The sample file's reply to `r` as an envelope; {"code": 0} when no
    // file answers it or the file holds no envelope.
    static Json sampleEnvelope(DevServer& server, const RecordedRequest& r);
    // The same for a GET of `path` (under the service prefix) with `query`.
    static Json sampleEnvelope(DevServer& server, const std::string& path, const Json& query);
    static Json sampleRows(const Json& envelope);
    static bool isSuccess(const Json& envelope);

    static Reply jsonReply(const Json& body);
    // {"code": code} with the service's text for it where the stand-in has one.
    static Reply errorReply(int code);
    static Json errorBody(int code);
};

} // namespace devservice
