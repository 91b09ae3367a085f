/*
 * Reads numbers out of recorded requests, fetches the dev server's sample reply and wraps JSON
 * bodies as replies, keeping no state between calls. A path with a query is first made into a GET
 * request and then takes the same way as a recorded one, and an error is built as a body before it
 * is wrapped.
 */
#include "tools/devservice/ServiceReplies.h"

#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceMemory.h"

namespace devservice {

using Json = nlohmann::json;

int64_t ServiceReplies::integerParam(const RecordedRequest& r, const char* name)
{
    return r.hasParam(name) ? SampleIndex::integerOf(Json(r.param(name))) : 0;
}

std::optional<int64_t> ServiceReplies::mark(const RecordedRequest& r, const char* name)
{
    int64_t value = integerParam(r, name);
    return value > 0 ? std::optional<int64_t>(value) : std::nullopt;
}

int64_t ServiceReplies::caller(const RecordedRequest& r)
{
    return integerParam(r, "uid");
}

std::string ServiceReplies::client(const RecordedRequest& r)
{
    return r.address + " " + r.header(kDeviceHeader);
}

Json ServiceReplies::sampleEnvelope(DevServer& server, const RecordedRequest& r)
{
    auto body = server.sampleJson(r);
    if (body && body->is_object() && body->contains("code"))
        return std::move(*body);
    return Json { { "code", 0 } };
}

Json ServiceReplies::sampleEnvelope(DevServer& server, const std::string& path, const Json& query)
{
    RecordedRequest r;
    r.method = "GET";
    r.path = std::string(ServiceMemory::kServicePrefix) + path;
    // A string goes in raw because dump() would put quotes around it; the number 20 becomes the
    // text 20.
    for (auto& [key, value] : query.items())
        r.query.emplace(key, value.is_string() ? value.get<std::string>() : value.dump());
    return sampleEnvelope(server, r);
}

Json ServiceReplies::sampleRows(const Json& envelope)
{
    auto it = envelope.find("result");
    return it != envelope.end() && it->is_array() ? *it : Json::array();
}

bool ServiceReplies::isSuccess(const Json& envelope)
{
    // The fallback is -1 and not 0, so that an envelope without a code is not taken for a success.
    return SampleIndex::integerOf(envelope, "code", -1) == 0;
}

Reply ServiceReplies::jsonReply(const Json& body)
{
    // With the replace handler, invalid UTF-8 comes out as U+FFFD; the library's default handler
    // would throw. The -1 keeps the body on one line.
    return Reply::json(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Reply ServiceReplies::errorReply(int code)
{
    return jsonReply(errorBody(code));
}

Json ServiceReplies::errorBody(int code)
{
    Json body { { "code", code } };
    if (std::string message = AccountState::messageFor(code); !message.empty())
        body["message"] = message;
    return body;
}

} // namespace devservice
