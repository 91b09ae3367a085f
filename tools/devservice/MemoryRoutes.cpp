#include "tools/devservice/MemoryRoutes.h"

#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>

namespace devservice {

MemoryRoutes::MemoryRoutes(DevServer& server)
    : m_server(server)
{
}

void MemoryRoutes::on(const std::string& path, Handler handler)
{
    onAt(ServiceMemory::kServicePrefix, path, std::move(handler));
}

void MemoryRoutes::onAt(const std::string& prefix, const std::string& path, Handler handler)
{
    m_server.route("*", prefix + path,
        [self = shared_from_this(), handler = std::move(handler)](const RecordedRequest& r) { return handler(r); });
}

MemoryRoutes::Json MemoryRoutes::sent(const RecordedRequest& r)
{
    Json content = Json::parse(r.param("jsonContent"), nullptr, false);
    return content.is_object() ? content : Json::object();
}

int64_t MemoryRoutes::queryUid(const RecordedRequest& r)
{
    return r.hasParam("queryUid") ? ServiceReplies::integerParam(r, "queryUid") : ServiceReplies::caller(r);
}

Reply MemoryRoutes::outcomeReply(Json envelope, const Outcome& outcome)
{
    if (outcome.code != 0)
        return ServiceReplies::errorReply(outcome.code);
    envelope["code"] = 0;
    if (!outcome.result.is_null())
        envelope["result"] = outcome.result;
    return ServiceReplies::jsonReply(envelope);
}

void MemoryRoutes::headFirstPage(Json& envelope, const Json& head, const char* idKey)
{
    Json rows = head.is_array() ? head : Json::array();
    for (const Json& row : ServiceReplies::sampleRows(envelope)) {
        if (idKey) {
            std::string id = SampleIndex::textOf(row, idKey);
            if (std::any_of(head.begin(), head.end(), [&](const Json& h) { return SampleIndex::textOf(h, idKey) == id; }))
                continue;
        }
        rows.push_back(row);
    }
    envelope["result"] = std::move(rows);
}

} // namespace devservice
