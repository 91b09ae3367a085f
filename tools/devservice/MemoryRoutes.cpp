/*
 * Puts the shared checks in front of the handlers of the remembering paths and builds the replies
 * they have in common. A route made by `onAt` first judges the session; one made by `onChangeAt`
 * passes that same check and then `refusal`, so its handler runs only for a signed-in caller whose
 * request is within the limits. Reads start from a sample reply, into which the helpers merge what
 * the run wrote. Paths can be added only once a shared_ptr owns the object, since each route holds
 * one to it.
 */
#include "tools/devservice/MemoryRoutes.h"

#include "platform/foundation/Json.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/GoodsSearch.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/PageByMarks.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>
#include <set>

namespace devservice {

namespace {

// Whether every text in `value` fits a field, every name its bytes and
// every list its entries (`value` nests kJsonDepth levels at most).
bool withinFieldLimits(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get_ref<const std::string&>().size() <= MemoryRoutes::kFieldBytes;
    if (!value.is_structured())
        return true;
    if (value.is_array() && value.size() > MemoryRoutes::kListEntries)
        return false;
    if (value.is_object())
        for (const auto& [name, field] : value.items())
            if (name.size() > MemoryRoutes::kNameBytes)
                return false;
    // Iterating an object yields its values, so lists and objects are walked alike. The recursion
    // stays shallow because the parse before it has already refused deeper nesting.
    return std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return withinFieldLimits(v); });
}

// What a change sends as text: every name and value of the query, the form
// and the text parts (a file part is a picture, bounded as a body).
std::optional<size_t> changeBytes(const RecordedRequest& r)
{
    size_t bytes = 0;
    // `jsonContent` may be longer than one field, since it holds many: its texts are judged one by
    // one after parsing, and its length still counts towards the whole change. A parameter
    // `uid=100231` adds 3 + 6 = 9 bytes.
    auto add = [&bytes](const std::string& name, const std::string& value) {
        if (name.size() > MemoryRoutes::kNameBytes || (value.size() > MemoryRoutes::kFieldBytes && name != "jsonContent"))
            return false;
        bytes += name.size() + value.size();
        return true;
    };
    for (const auto* params : { &r.query, &r.form })
        for (const auto& [name, value] : *params)
            if (!add(name, value))
                return std::nullopt;
    for (const Part& part : r.parts)
        if (!add(part.name, part.filename.empty() ? part.content : std::string()))
            return std::nullopt;
    return bytes;
}

// The reads of the caller's own things: a login is needed.
const std::set<std::string> kOwnReads { "message/list.json", "post/list/mine.json", "answer/list/mine.json",
    "answer/list/mypost/best.json", "answer/appreciation/list.json", "answer/util/count.json", "question/fav/list.json",
    "topic/fav/list.json", "article/fav/list.json", "follow/list2.json", "follow/mail/list.json", "user/pay/get.json",
    "shopOrder/list.json", "shopOrder/detail.json", "shopOrder/defaultPhoneNumber", "zcoin/applyList.json", "try/order/list.json" };

// The pages and lists of a user ("queryUid", else the caller): about the
// caller herself when they are hers.
const std::set<std::string> kUserReads { "user/profile/view.json", "topic/list/his.json", "question/list/his.json",
    "question/list/his/unaccepted.json", "answer/list/post/his.json", "answer/list/his/best.json", "post/list/post/his.json",
    "answer/appreciation/list/his.json", "follow/list.json", "follow/fans/list.json", "follow/count.json", "user/level.json",
    "medal/user/list.json" };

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
    // The raw `this` stays valid because `onAt` stores a shared pointer to the same object beside
    // this handler. The session check there runs first, so `refusal` sees only requests it let
    // through.
    onAt(prefix, path, [this, kind, handler = std::move(handler)](const RecordedRequest& r) {
        if (auto refused = refusal(r, kind))
            return *refused;
        return handler(r);
    });
}

// The order matters: method, token, size and content are judged before any row is counted, so a
// request refused for one of those uses up none of her allowance. An edit adds no row and is not
// counted at all.
std::optional<Reply> MemoryRoutes::refusal(const RecordedRequest& r, Change kind)
{
    if (r.method != "POST" && !(kind == Change::AddsRowByGet && r.method == "GET"))
        return notAllowed(kind == Change::AddsRowByGet ? "GET, POST" : "POST");
    if (!signedIn(r))
        return ServiceReplies::errorReply(AccountState::kNotSignedIn);
    auto bytes = changeBytes(r);
    if (!bytes || *bytes > kChangeBytes)
        return ServiceReplies::errorReply(AccountState::kBadParameter);
    if (r.hasParam("jsonContent")) {
        // The depth is judged before anything is parsed.
        auto content = platform::parseJson(r.param("jsonContent"), kJsonDepth);
        if (!content || !withinFieldLimits(*content))
            return ServiceReplies::errorReply(AccountState::kBadParameter);
    }
    if (kind != Change::Edit)
        if (auto refused = takeRows(r, 1))
            return refused;
    // A change sent with her token: the account is in use, never let go.
    m_sessions->noteChange(ServiceReplies::caller(r));
    return std::nullopt;
}

Reply MemoryRoutes::notAllowed(const char* allowed)
{
    Reply reply = ServiceReplies::errorReply(AccountState::kBadParameter);
    reply.status = 405;
    reply.headers.emplace_back("Allow", allowed);
    return reply;
}

bool MemoryRoutes::signedIn(const RecordedRequest& r) const
{
    return m_sessions && m_sessions->holds(ServiceReplies::caller(r), r.param("token"));
}

std::optional<Reply> MemoryRoutes::privateReadRefusal(const RecordedRequest& r) const
{
    if (signedIn(r))
        return std::nullopt;
    return ServiceReplies::errorReply(AccountState::kNotSignedIn);
}

// An own read needs a valid token and the caller as its subject; a user read is refused just for a
// bad token sent about oneself; other paths pass. When uid 5 sends a bad token,
// `follow/count.json` is refused with `queryUid=5` but passes with `queryUid=7`, or with no token
// at all.
std::optional<Reply> MemoryRoutes::sessionRefusal(const RecordedRequest& r, const std::string& path) const
{
    const int64_t caller = ServiceReplies::caller(r);
    const int64_t subject = queryUid(r);
    if (kOwnReads.count(path)) {
        // A conversation's "queryUid" is the other side of it.
        const bool ofAnother = subject != caller && path != "follow/mail/list.json";
        if (ofAnother || !signedIn(r))
            return ServiceReplies::errorReply(AccountState::kNotSignedIn);
        return std::nullopt;
    }
    if (kUserReads.count(path) && caller > 0 && subject == caller && !r.param("token").empty() && !signedIn(r))
        return ServiceReplies::errorReply(AccountState::kNotSignedIn);
    return std::nullopt;
}

std::optional<Reply> MemoryRoutes::takeRows(const RecordedRequest& r, int64_t rows)
{
    // Each call passes on the bytes of the whole request, whatever `rows` is. For a change that
    // adds rows `refusal` has already taken one, so a call from its handler counts on top of that.
    auto bytes = changeBytes(r);
    if (!bytes)
        return ServiceReplies::errorReply(AccountState::kBadParameter);
    switch (m_sessions->takeRows(ServiceReplies::caller(r), rows, static_cast<int64_t>(*bytes), kRowsPerAccount,
        kBytesPerAccount)) {
    case Sessions::Allowance::Taken:
        return std::nullopt;
    case Sessions::Allowance::AccountFull:
        return ServiceReplies::errorReply(AccountState::kBadParameter);
    case Sessions::Allowance::RunFull:
        break;
    }
    // The heavy writers together have filled what the service keeps.
    return ServiceReplies::errorReply(AccountState::kServerFull);
}

MemoryRoutes::Json MemoryRoutes::authorObject(DevServer& server, const AccountState& accounts, int64_t uid)
{
    static const char* const kRowFields[] = { "uid", "nickname", "city", "status", "babyBirthday", "babyGender", "gender",
        "level", "isCounsellor", "userType", "coins", "profileImage", "followStatus" };
    Json profile = ServiceReplies::sampleEnvelope(server, "user/profile/view.json",
        Json { { "uid", std::to_string(uid) }, { "queryUid", std::to_string(uid) } }).value("result", Json());
    // The sample is used only when it really carries this uid; a failed or different answer falls
    // back to the accounts made in the run. When neither knows her, the object holds the uid
    // alone.
    if (!profile.is_object() || SampleIndex::integerOf(profile, "uid") != uid)
        profile = accounts.logins() ? accounts.logins()->runUser(uid).value_or(Json()) : Json();
    Json user { { "uid", uid } };
    if (profile.is_object())
        for (const char* field : kRowFields)
            if (auto it = profile.find(field); it != profile.end() && !it->is_structured())
                user[field] = *it;
    return user;
}

void MemoryRoutes::on(const std::string& path, Handler handler)
{
    onAt(ServiceMemory::kServicePrefix, path, std::move(handler));
}

void MemoryRoutes::onAt(const std::string& prefix, const std::string& path, Handler handler)
{
    // Routing "*" leaves the method to the checks behind it: `refusal` answers a wrong one with
    // 405. The captured `self` is what keeps the object alive as long as the route.
    m_server.route("*", prefix + path, [self = shared_from_this(), path, handler = std::move(handler)](const RecordedRequest& r) {
        if (auto refused = self->sessionRefusal(r, path))
            return *refused;
        return handler(r);
    });
}

MemoryRoutes::Json MemoryRoutes::sent(const RecordedRequest& r)
{
    auto content = platform::parseJson(r.param("jsonContent"), kJsonDepth);
    return content && content->is_object() ? *content : Json::object();
}

int64_t MemoryRoutes::queryUid(const RecordedRequest& r)
{
    return r.hasParam("queryUid") ? ServiceReplies::integerParam(r, "queryUid") : ServiceReplies::caller(r);
}

namespace {

// Turns a failed reply into an empty list just for a uid the run's accounts know. For another uid
// the failure goes out as it came, so an unknown user is not shown as one who has nothing.
nlohmann::json runUsersOwnList(nlohmann::json envelope, const AccountState& accounts, int64_t uid)
{
    if (!ServiceReplies::isSuccess(envelope) && uid > 0 && accounts.logins() && accounts.logins()->runUser(uid))
        return nlohmann::json { { "code", 0 }, { "result", nlohmann::json::array() } };
    return envelope;
}

} // namespace

MemoryRoutes::Json MemoryRoutes::userListEnvelope(DevServer& server, const AccountState& accounts, const RecordedRequest& r, int64_t uid)
{
    return runUsersOwnList(ServiceReplies::sampleEnvelope(server, r), accounts, uid);
}

MemoryRoutes::Json MemoryRoutes::userListEnvelope(DevServer& server, const AccountState& accounts, const std::string& path, const Json& query,
    int64_t uid)
{
    return runUsersOwnList(ServiceReplies::sampleEnvelope(server, path, query), accounts, uid);
}

Reply MemoryRoutes::outcomeReply(Json envelope, const Outcome& outcome)
{
    if (outcome.code != 0)
        return ServiceReplies::errorReply(outcome.code);
    // Set even when the sample reply was itself a failure, as the outcome was a success.
    envelope["code"] = 0;
    if (!outcome.result.is_null())
        envelope["result"] = outcome.result;
    return ServiceReplies::jsonReply(envelope);
}

// With head ids 9, 4 and sample ids 7, 4 the result is 9, 4, 7: the head's row 4 wins over the
// sample's. Without `idKey` the sample rows are all appended, repeated or not.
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

// Both sources are gathered into one list and paged afterwards: the run's rows push the samples
// down, so a page of the samples cannot be used as it is.
Reply MemoryRoutes::searchedWithTheRun(const RecordedRequest& r, const Json& run, const std::function<std::string(const Json&)>& textOf,
    const char* idKey) const
{
    Json envelope = ServiceReplies::sampleEnvelope(m_server, r);
    const std::vector<std::string> words = GoodsSearch::searchWords(r.param("keywords"));
    Json rows = Json::array();
    std::set<std::string> shown;
    // A search without words matches no row of the run, so it gets the samples' reply unchanged.
    for (const Json& row : run)
        if (!words.empty() && GoodsSearch::holdsAll(textOf(row), words) && shown.insert(SampleIndex::textOf(row, idKey)).second)
            rows.push_back(row);
    auto found = [](Json& reply) -> Json* {
        Json* result = reply.contains("result") && reply["result"].is_object() ? &reply["result"] : nullptr;
        return result && result->contains("resultList") && (*result)["resultList"].is_array() ? &(*result)["resultList"] : nullptr;
    };
    Json* list = found(envelope);
    if (rows.empty() || !ServiceReplies::isSuccess(envelope) || !list)
        return ServiceReplies::jsonReply(envelope);
    size_t size = PageByMarks::kPageSize;
    // Sizes outside 1 to 1000 are ignored and the usual page size stays.
    if (int64_t asked = ServiceReplies::integerParam(r, "pagesize"); asked > 0 && asked <= 1000)
        size = static_cast<size_t>(asked);
    // Every row the samples find, page after page, below the run's.
    RecordedRequest samplePage = r;
    for (int page = 1; page <= 50; ++page) {
        // The caller's page number may stand in the query or the form; both are cleared so that
        // the one added is the only one.
        samplePage.query.erase("curPage");
        samplePage.form.erase("curPage");
        samplePage.query.emplace("curPage", std::to_string(page));
        Json reply = ServiceReplies::sampleEnvelope(m_server, samplePage);
        Json* sampleRows = found(reply);
        size_t added = 0;
        for (const Json& row : sampleRows ? *sampleRows : Json::array())
            if (shown.insert(SampleIndex::textOf(row, idKey)).second) {
                rows.push_back(row);
                ++added;
            }
        // A short page is the last one. A page that adds nothing new also ends the walk, which
        // stops a reply that repeats the same rows for every page number; fifty pages is the bound
        // in any case.
        if (!sampleRows || sampleRows->size() < size || added == 0)
            break;
    }
    // Page 2 of size 20 starts at index 20, so with 3 rows of the run and 30 samples it shows
    // indexes 20 to 32. A number below 1 counts as page 1, and a page past the end comes out
    // empty.
    const size_t first = static_cast<size_t>(std::max<int64_t>(ServiceReplies::integerParam(r, "curPage"), 1) - 1) * size;
    Json page = Json::array();
    for (size_t i = first; i < rows.size() && i < first + size; ++i)
        page.push_back(rows[i]);
    *list = std::move(page);
    return ServiceReplies::jsonReply(envelope);
}

} // namespace devservice
