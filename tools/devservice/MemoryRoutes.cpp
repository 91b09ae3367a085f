#include "tools/devservice/MemoryRoutes.h"

#include "tools/devservice/AccountState.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>

namespace devservice {

namespace {

// Whether every text in `value` fits a field and every list its entries.
bool withinFieldLimits(const nlohmann::json& value, int depth = 0)
{
    if (value.is_string())
        return value.get_ref<const std::string&>().size() <= MemoryRoutes::kFieldBytes;
    if (!value.is_structured())
        return true;
    if (depth > 8 || (value.is_array() && value.size() > MemoryRoutes::kListEntries))
        return false;
    return std::all_of(value.begin(), value.end(), [depth](const nlohmann::json& v) { return withinFieldLimits(v, depth + 1); });
}

} // namespace

MemoryRoutes::MemoryRoutes(DevServer& server, std::shared_ptr<Sessions> sessions)
    : m_server(server)
    , m_sessions(std::move(sessions))
{
}

void MemoryRoutes::onChange(const std::string& path, Change kind, Handler handler)
{
    onChangeAt(ServiceMemory::kServicePrefix, path, kind, std::move(handler));
}

void MemoryRoutes::onChangeAt(const std::string& prefix, const std::string& path, Change kind, Handler handler)
{
    onAt(prefix, path, [this, path, kind, handler = std::move(handler)](const RecordedRequest& r) {
        if (auto refused = refusal(r, path, kind))
            return *refused;
        return handler(r);
    });
}

std::optional<Reply> MemoryRoutes::refusal(const RecordedRequest& r, const std::string& path, Change kind)
{
    if (r.method != "POST" && !(kind == Change::AddsRowByGet && r.method == "GET")) {
        Reply reply = ServiceReplies::errorReply(AccountState::kBadParameter);
        reply.status = 405;
        reply.headers.emplace_back("Allow", kind == Change::AddsRowByGet ? "GET, POST" : "POST");
        return reply;
    }
    int64_t uid = ServiceReplies::caller(r);
    if (!m_sessions || !m_sessions->holds(uid, r.param("token")))
        return ServiceReplies::errorReply(AccountState::kNotSignedIn);
    for (const auto* params : { &r.query, &r.form })
        for (const auto& [name, value] : *params) {
            if (value.size() > kFieldBytes && name != "jsonContent")
                return ServiceReplies::errorReply(AccountState::kBadParameter);
        }
    if (r.hasParam("jsonContent")) {
        Json content = Json::parse(r.param("jsonContent"), nullptr, false);
        if (!withinFieldLimits(content))
            return ServiceReplies::errorReply(AccountState::kBadParameter);
    }
    if (kind != Change::Edit) {
        std::lock_guard lock(m_rowsMutex);
        int& taken = m_rows[{ uid, path }];
        if (taken >= kRowsPerAccount)
            return ServiceReplies::errorReply(AccountState::kBadParameter);
        ++taken;
    }
    return std::nullopt;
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
