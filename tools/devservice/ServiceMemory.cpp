#include "tools/devservice/ServiceMemory.h"

#include "tools/devservice/AccountMemory.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/GoodsSearch.h"
#include "tools/devservice/MemoryRoutes.h"
#include "tools/devservice/PageByMarks.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceObjects.h"
#include "tools/devservice/ServiceReplies.h"
#include "tools/devservice/TopicMemory.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace devservice {

using Json = nlohmann::json;
using List = ServiceState::List;
using Order = PageByMarks::Order;

namespace {

using R = ServiceReplies;

struct ListPath {
    const char* path;
    List list;
    Order order;
};

const ListPath kListPaths[] = {
    { "question/list.json", List::AllQuestions, Order::NewestFirst },
    { "question/list/race.json", List::RaceQuestions, Order::NewestFirst },
    { "question/list/recommended.json", List::RecommendedQuestions, Order::NewestFirst },
    { "question/reward/list.json", List::RewardQuestions, Order::NewestFirst },
    { "question/reward/doctor/list.json", List::AskDoctorQuestions, Order::NewestFirst },
    { "question/list/newest.json", List::NewestQuestions, Order::NewestFirst },
    { "question/fav/list.json", List::FavouriteQuestions, Order::NewestFirst },
    { "question/list/his.json", List::UserQuestions, Order::NewestFirst },
    { "question/list/his/unaccepted.json", List::UnacceptedUserQuestions, Order::NewestFirst },
    { "question/list/board.json", List::BoardQuestions, Order::NewestFirst },
    // A question's answers read from the first one down and page upwards.
    { "answer/list.json", List::QuestionAnswers, Order::OldestFirst },
    { "answer/list/mine.json", List::ReceivedAnswers, Order::NewestFirst },
    { "answer/list/post/his.json", List::UserAnswers, Order::NewestFirst },
    { "answer/list/mypost/best.json", List::AcceptedInUserQuestions, Order::NewestFirst },
    { "answer/list/his/best.json", List::AcceptedOfUser, Order::NewestFirst },
    { "answer/appreciation/list.json", List::ReceivedThanks, Order::NewestFirst },
    { "answer/appreciation/list/his.json", List::UserThanks, Order::NewestFirst },
};

// The counts of the poll worked out here: the count, its mark, the list.
struct Count {
    const char* count;
    const char* mark;
    const char* path;
};

const Count kCounts[] = {
    { "questionCount", "questionMaxSeqId", "question/list.json" },
    { "answerCount", "answerMaxSeqId", "answer/list/mine.json" },
    { "appreciationCount", "appreciationMaxSeqId", "answer/appreciation/list.json" },
    { "accAnswerCount", "accAnswerMaxSeqId", "answer/list/mypost/best.json" },
};

const char* const kCountPath = "answer/util/count.json";
// The rows of a follow or fans list page (the app asks for more after 20).
constexpr std::ptrdiff_t kFollowPage = 20;
const char* const kBoardNewestPath = "question/board/lastSeqId.json";
const char* const kMessageListPath = "message/list.json";
// The question search's own host prefix.
const char* const kSearchPrefix = "/search/rest/";

ServiceState::Query queryOf(const RecordedRequest& r)
{
    ServiceState::Query q;
    q.caller = R::caller(r);
    q.queryUid = r.hasParam("queryUid") ? R::integerParam(r, "queryUid") : q.caller;
    q.questionId = r.param("questionId");
    q.boardId = R::integerParam(r, "boardId");
    q.city = r.param("city");
    q.babyBirthday = r.param("babyBirthday");
    q.bbStatus = r.param("bbStatus");
    return q;
}

// The trial pages' application form carries the user the app opened the
// page for (the app adds "uid" and "token" to the address).
constexpr const char* kTrialPages = "/site/try/";

std::string withCaller(std::string page, const RecordedRequest& request)
{
    for (const char* key : { "uid", "token" }) {
        std::string value;
        // Only letters and digits reach the page: nothing the address carries
        // can end the attribute.
        for (char c : request.param(key))
            if (std::isalnum(static_cast<unsigned char>(c)))
                value += c;
        const std::string placeholder = std::string("{{") + key + "}}";
        for (size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at + value.size()))
            page.replace(at, placeholder.size(), value);
    }
    return page;
}

// A trial's page for a user who has applied says so in place of its form,
// as the trial list does: to her alone, opened with her token.
std::string withoutFormOnceApplied(std::string page, const RecordedRequest& request, const AccountState& accounts)
{
    std::string name = request.path.substr(std::string(kTrialPages).size());
    int64_t itemId = SampleIndex::integerOf(Json(name.substr(0, name.find('.'))));
    size_t from = page.find("<form");
    size_t to = page.find("</form>");
    const int64_t caller = ServiceReplies::caller(request);
    const bool hers = accounts.sessions() && accounts.sessions()->holds(caller, request.param("token"));
    if (itemId <= 0 || from == std::string::npos || to == std::string::npos || to < from || !hers || !accounts.trialOrderId(caller, itemId))
        return page;
    return page.replace(from, to + std::string("</form>").size() - from, "<p class=\"applied\">已申请</p>");
}

// The tools page is the same for every user; the app opens it at the
// signed-in user's own address, so a user the samples have no page for
// (a new registration among them) gets the sample user's page.
constexpr const char* kToolsPages = "/web/tools/";
constexpr const char* kSampleToolsPage = "/web/tools/1000/";

bool isToolsPageOfAUser(const std::string& path)
{
    if (path.rfind(kToolsPages, 0) != 0)
        return false;
    std::string uid = path.substr(std::string(kToolsPages).size());
    if (!uid.empty() && uid.back() == '/')
        uid.pop_back();
    return !uid.empty() && uid.size() <= 18 && std::all_of(uid.begin(), uid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class Installer : public MemoryRoutes {
public:
    Installer(DevServer& server, std::shared_ptr<ServiceState> state, std::shared_ptr<AccountState> accounts,
        std::shared_ptr<TopicState> topics)
        : MemoryRoutes(server, accounts->sessions())
        , m_state(std::move(state))
        , m_accounts(std::move(accounts))
        , m_topics(std::move(topics))
    {
    }

    void installAll()
    {
        for (const ListPath& list : kListPaths)
            on(list.path, [this, list](const RecordedRequest& r) { return listReply(r, list); });
        on("question/detail.json", [this](const RecordedRequest& r) { return detailReply(r); });
        on(kCountPath, [this](const RecordedRequest& r) { return countReply(r); });
        on(kBoardNewestPath, [this](const RecordedRequest& r) { return boardNewestReply(r); });
        // A question search finds the run's questions as the samples'.
        onAt(kSearchPrefix, "search.json", [this](const RecordedRequest& r) {
            ServiceState::Query query;
            query.caller = R::caller(r);
            Json run = m_state->listRows(ServiceState::List::AllQuestions, query, Json::array());
            std::vector<Json> rows(run.begin(), run.end());
            std::stable_sort(rows.begin(), rows.end(),
                [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
            return searchedWithTheRun(r, Json(rows), [](const Json& row) { return SampleIndex::textOf(row, "content"); }, "questionId");
        });
        // The caller's system messages: hers alone, read with her token.
        on(kMessageListPath, [this](const RecordedRequest& r) { return R::jsonReply(R::sampleEnvelope(m_server, r)); });

        // A reward is taken from the asker's coins once her question is
        // made; she cannot offer more than she has.
        change("question/create.json", [this](const RecordedRequest& r) {
            Json question = sent(r);
            int64_t uid = R::caller(r);
            question["user"] = authorObject(m_server, *m_accounts, uid);
            int64_t reward = question.is_object() ? SampleIndex::integerOf(question, "reward") : 0;
            std::string id = question.is_object() ? SampleIndex::textOf(question, "questionId") : std::string();
            const std::string what = "question " + id;
            // A balance the samples do not name is not checked.
            int64_t coins = std::numeric_limits<int32_t>::max();
            if (reward > 0) {
                if (auto named = AccountMemory::sampleCoins(m_server, uid))
                    coins = *named;
            }
            if (reward > 0 && !m_accounts->spentOn(uid, what) && coins + m_accounts->coinsChange(uid) < reward)
                return ServiceState::Outcome::error(AccountState::kTooFewCoins);
            auto outcome = m_state->createQuestion(question, uid);
            if (outcome.code == 0 && reward > 0)
                m_accounts->spendCoins(uid, what, reward, coins);
            return outcome;
        }, Change::AddsRow);
        change("answer/create.json", [this](const RecordedRequest& r) {
            Json answer = sent(r);
            answer["user"] = authorObject(m_server, *m_accounts, R::caller(r));
            return m_state->createAnswer(answer, R::caller(r));
        }, Change::AddsRow);
        change("answer/accept.json", [this](const RecordedRequest& r) {
            return m_state->acceptAnswer(r.param("answerId"), R::caller(r));
        });
        change("answer/appreciation/add.json", [this](const RecordedRequest& r) {
            return m_state->appreciateAnswer(r.param("answerId"), R::caller(r));
        });
        change("question/fav/add.json", [this](const RecordedRequest& r) {
            return m_state->setFavourite(r.param("questionId"), R::caller(r), true);
        });
        change("question/fav/del.json", [this](const RecordedRequest& r) {
            return m_state->setFavourite(r.param("questionId"), R::caller(r), false);
        });
        // A follow of anyone, the talents prompt's batch among them, is the
        // user's answer to the prompt: it is not offered again.
        change("follow/create.json", [this](const RecordedRequest& r) {
            auto outcome = m_state->setFollowing(R::integerParam(r, "toUid"), R::caller(r), true);
            if (outcome.code == 0)
                m_accounts->answerTalentsPrompt(R::caller(r));
            return outcome;
        }, Change::AddsRow);
        // "toUid": decimal uids joined by ","; an empty list is the prompt
        // answered without a choice.
        change("follow/create/batch.json", [this](const RecordedRequest& r) {
            std::vector<int64_t> uids;
            std::string list = r.param("toUid");
            for (size_t start = 0; start < list.size();) {
                size_t comma = std::min(list.find(',', start), list.size());
                int64_t uid = SampleIndex::integerOf(Json(list.substr(start, comma - start)));
                if (uid <= 0 || uid == R::caller(r))
                    return ServiceState::Outcome::error(ServiceState::kBadParameter);
                uids.push_back(uid);
                start = comma + 1;
            }
            // Each user followed is a row of the caller's.
            if (takeRows(r, static_cast<int64_t>(uids.size())))
                return ServiceState::Outcome::error(ServiceState::kBadParameter);
            for (int64_t uid : uids)
                m_state->setFollowing(uid, R::caller(r), true);
            m_accounts->answerTalentsPrompt(R::caller(r));
            return ServiceState::Outcome {};
        });
        // A user's follows and fans: the follow relations that are hers,
        // whichever user's list the samples hold them in (never another
        // user's list), as the run's follows changed them, 20 a page below
        // the mark sent; her counts are the lengths of those lists, so a
        // profile's figures and its lists agree.
        on("follow/count.json", [this](const RecordedRequest& r) {
            Json envelope = R::sampleEnvelope(m_server, r);
            if (!R::isSuccess(envelope) || !envelope.contains("result") || !envelope["result"].is_object())
                return R::jsonReply(envelope);
            int64_t uid = queryUid(r);
            // A user the service does not know has no counts, as she has
            // no page.
            Json page = R::sampleEnvelope(m_server, "user/profile/view.json",
                Json { { "uid", std::to_string(uid) }, { "queryUid", std::to_string(uid) } });
            const bool known = (R::isSuccess(page) && SampleIndex::integerOf(page.value("result", Json::object()), "uid") == uid)
                || (m_accounts->logins() && m_accounts->logins()->runUser(uid));
            if (!known)
                return R::errorReply(ServiceObjects::kNoUser);
            envelope["result"]["fans"] = static_cast<int64_t>(m_state->followRows(uid, true).size());
            envelope["result"]["fo"] = static_cast<int64_t>(m_state->followRows(uid, false).size());
            return R::jsonReply(envelope);
        });
        for (bool fansList : { false, true })
            on(fansList ? "follow/fans/list.json" : "follow/list.json", [this, fansList](const RecordedRequest& r) {
                Json envelope = R::sampleEnvelope(m_server, r);
                if (!R::isSuccess(envelope))
                    return R::jsonReply(envelope);
                Json rows = m_state->followRows(queryUid(r), fansList, R::mark(r, "seqId"));
                if (rows.size() > kFollowPage)
                    rows.erase(rows.begin() + kFollowPage, rows.end());
                envelope["result"] = std::move(rows);
                return R::jsonReply(envelope);
            });
        // A user's mail is hers: read only with her token.
        on("follow/list2.json", [this](const RecordedRequest& r) {
            if (auto refused = privateReadRefusal(r))
                return *refused;
            Json envelope = R::sampleEnvelope(m_server, r);
            if (!R::isSuccess(envelope))
                return R::jsonReply(envelope);
            Json rows = m_state->conversationRows(R::caller(r), R::sampleRows(envelope));
            // A later page: the conversations older than the last one shown.
            if (auto below = R::mark(r, "lastMessageTime")) {
                Json older = Json::array();
                for (Json& row : rows)
                    if (SampleIndex::integerOf(row, "lastMessageTime") < *below)
                        older.push_back(std::move(row));
                rows = std::move(older);
            }
            if (rows.size() > kFollowPage)
                rows.erase(rows.begin() + kFollowPage, rows.end());
            envelope["result"] = std::move(rows);
            return R::jsonReply(envelope);
        });
        change("follow/delete.json", [this](const RecordedRequest& r) {
            return m_state->setFollowing(R::integerParam(r, "toUid"), R::caller(r), false);
        });
        // The boards a user follows: what the app last uploaded ("ids" = ""
        // is none), else the sample list.
        change("board/my/set.json", [this](const RecordedRequest& r) {
            return m_state->setFollowedBoards(r.param("ids"), R::caller(r));
        });
        on("board/my/list.json", [this](const RecordedRequest& r) { return followedBoardsReply(r); });
        // Mails: what the caller sent heads the conversation's first page.
        // A sample variant that refuses (a user who does not exist) refuses.
        onChange("follow/mail/compose.json", Change::AddsRow, [this](const RecordedRequest& r) {
            Json envelope = R::sampleEnvelope(m_server, r);
            if (!R::isSuccess(envelope))
                return R::jsonReply(envelope);
            // Both show as their pages do, an account made in the run too.
            for (int64_t uid : { R::caller(r), R::integerParam(r, "toUid") })
                m_state->showUser(uid, authorObject(m_server, *m_accounts, uid));
            ServiceState::Outcome outcome = m_state->sendMail(R::caller(r), R::integerParam(r, "toUid"), r.param("content"), ServiceClock::nowText());
            return outcome.code != 0 ? R::errorReply(outcome.code) : R::jsonReply(envelope);
        });
        on("follow/mail/list.json", [this](const RecordedRequest& r) {
            if (auto refused = privateReadRefusal(r))
                return *refused;
            Json envelope = R::sampleEnvelope(m_server, r);
            if (!R::isSuccess(envelope))
                return R::jsonReply(envelope);
            // A mail is its writer's and its reader's alone: a sample page
            // shows only the mails between the caller and the user asked.
            const int64_t caller = R::caller(r);
            const int64_t other = R::integerParam(r, "queryUid");
            Json sample = R::sampleRows(envelope);
            // The samples file a conversation under one of its users: the
            // other reads it from there.
            if (!R::mark(r, "maxMailId"))
                for (Json& mail : R::sampleRows(R::sampleEnvelope(m_server, "follow/mail/list.json",
                         Json { { "uid", std::to_string(other) }, { "queryUid", std::to_string(caller) } })))
                    sample.push_back(std::move(mail));
            std::map<int64_t, Json, std::greater<>> between;
            for (Json& mail : sample) {
                int64_t from = SampleIndex::integerOf(mail.value("fromUser", Json::object()), "uid");
                int64_t to = SampleIndex::integerOf(mail.value("toUser", Json::object()), "uid");
                if ((from == caller && to == other) || (from == other && to == caller))
                    between.emplace(SampleIndex::integerOf(mail, "mailId"), std::move(mail));
            }
            Json rows = Json::array();
            for (auto& [id, mail] : between)
                rows.push_back(std::move(mail));
            envelope["result"] = std::move(rows);
            if (!R::mark(r, "maxMailId"))
                headFirstPage(envelope, m_state->sentMails(caller, other));
            return R::jsonReply(envelope);
        });
        change("question/delete.json", [this](const RecordedRequest& r) {
            return m_state->deleteQuestion(r.param("questionId"), R::caller(r));
        });
        change("answer/delete.json", [this](const RecordedRequest& r) {
            return m_state->deleteAnswer(r.param("answerId"), R::caller(r));
        });
    }

private:
    using Apply = std::function<ServiceState::Outcome(const RecordedRequest&)>;

    // A create or change: the sample reply with the state's result in it
    // (a number where the sample has one, else merged into its object), or
    // the service's error.
    void change(const std::string& path, Apply apply, Change kind = Change::Edit)
    {
        onChange(path, kind, [this, apply](const RecordedRequest& r) {
            ServiceState::Outcome outcome = apply(r);
            if (outcome.code != 0)
                return R::errorReply(outcome.code);
            Json envelope = R::sampleEnvelope(m_server, r);
            envelope["code"] = 0;
            if (outcome.result.is_object() && envelope.contains("result") && envelope["result"].is_object())
                envelope["result"].update(outcome.result);
            else if (!outcome.result.is_null())
                envelope["result"] = outcome.result;
            // An answer earns what its reply tells the writer.
            if (m_accounts)
                m_accounts->awardCoins(R::caller(r), AccountMemory::awardedCoins(envelope));
            return R::jsonReply(envelope);
        });
    }

    Json rowsOf(const RecordedRequest& r, List list) const
    {
        return m_state->listRows(list, queryOf(r), R::sampleRows(R::sampleEnvelope(m_server, r)));
    }

    Reply listReply(const RecordedRequest& r, const ListPath& path)
    {
        Json envelope = userListEnvelope(m_server, *m_accounts, r, queryOf(r).queryUid);
        if (!R::isSuccess(envelope))
            return R::jsonReply(envelope);
        Json rows = m_state->listRows(path.list, queryOf(r), R::sampleRows(envelope));
        envelope["result"] = PageByMarks::page(std::move(rows), path.order, R::mark(r, "maxSeqId"), R::mark(r, "minSeqId"));
        return R::jsonReply(envelope);
    }

    Reply detailReply(const RecordedRequest& r)
    {
        Json envelope = R::sampleEnvelope(m_server, r);
        Json sample = envelope.contains("result") ? envelope["result"] : Json();
        ServiceState::Outcome outcome = m_state->questionDetail(r.param("questionId"), sample, R::caller(r));
        if (outcome.code != 0)
            return R::errorReply(outcome.code);
        // A question neither the run nor the samples know.
        if (outcome.result.is_null() && !R::isSuccess(envelope))
            return R::jsonReply(envelope);
        envelope["code"] = 0;
        envelope["result"] = outcome.result;
        return R::jsonReply(envelope);
    }

    // The rows of another list as the caller would be sent them.
    Json callerRows(const RecordedRequest& poll, const char* path, List list) const
    {
        RecordedRequest r;
        r.method = "GET";
        r.path = std::string(ServiceMemory::kServicePrefix) + path;
        r.query.emplace("uid", std::to_string(R::caller(poll)));
        r.query.emplace("queryUid", std::to_string(R::caller(poll)));
        // The whole list, not its first page: every row newer counts.
        r.query.emplace("pagesize", "1000");
        return rowsOf(r, list);
    }

    Reply countReply(const RecordedRequest& r)
    {
        Json envelope = R::sampleEnvelope(m_server, r);
        if (!envelope.contains("result") || !envelope["result"].is_object())
            envelope["result"] = Json::object();
        for (const Count& count : kCounts) {
            List list {};
            for (const ListPath& l : kListPaths)
                if (std::string(l.path) == count.path)
                    list = l.list;
            int64_t seen = seenMark(r, count.mark);
            int64_t newer = 0;
            for (const Json& row : callerRows(r, count.path, list))
                newer += SampleIndex::integerOf(row, "seqId") > seen;
            envelope["result"][count.count] = newer;
        }
        // Replies others wrote to the caller's posts since the last one seen:
        // the samples' and the run's.
        Json replies = R::sampleRows(R::sampleEnvelope(m_server, "post/list/mine.json", Json { { "uid", std::to_string(R::caller(r)) } }));
        for (const Json& row : m_topics->receivedReplies(R::caller(r)))
            replies.push_back(row);
        envelope["result"]["postCount"] = newerThan(replies, seenMark(r, "topicReplyMaxSeqId"));
        envelope["result"]["mailCount"] = newMails(R::caller(r), seenMark(r, "mailMaxSeqId"));
        // The system messages are the samples' alone.
        envelope["result"]["messageCount"] = newerThan(
            R::sampleRows(R::sampleEnvelope(m_server, kMessageListPath, Json { { "uid", std::to_string(R::caller(r)) } })),
            seenMark(r, "messageMaxSeqId"));
        envelope["code"] = 0;
        return R::jsonReply(envelope);
    }

    // The poll's mark as the service keeps it for the caller; only her own
    // signed poll moves it (a read names anyone's uid).
    int64_t seenMark(const RecordedRequest& poll, const char* name) const
    {
        return m_state->seenMark(R::caller(poll), name, R::integerParam(poll, name), signedIn(poll));
    }

    static int64_t newerThan(const Json& rows, int64_t seen)
    {
        int64_t newer = 0;
        for (const Json& row : rows)
            newer += SampleIndex::integerOf(row, "seqId") > seen;
        return newer;
    }

    // The mails to the caller above `seen` (the mark the app raises as it
    // shows her conversations and their mails), in each of her
    // conversations (the samples' and the run's). Her own answer does not
    // clear them: the app marks a conversation unread by that mark alone
    // (a conversation row does not say who wrote its last mail), so the
    // count and the conversations the app marks agree.
    int64_t newMails(int64_t caller, int64_t seen) const
    {
        std::set<int64_t> partners = m_state->mailPartners(caller);
        for (const Json& row : R::sampleRows(R::sampleEnvelope(m_server, "follow/list2.json", Json { { "uid", std::to_string(caller) } }))) {
            int64_t from = SampleIndex::integerOf(row.value("user", Json::object()), "uid");
            int64_t to = SampleIndex::integerOf(row.value("toUser", Json::object()), "uid");
            if (from == caller || to == caller)
                partners.insert(from == caller ? to : from);
        }
        int64_t count = 0;
        for (int64_t other : partners) {
            if (other <= 0 || other == caller)
                continue;
            Json thread = m_state->sentMails(caller, other);
            for (const Json& row : R::sampleRows(R::sampleEnvelope(m_server, "follow/mail/list.json",
                     Json { { "uid", std::to_string(caller) }, { "queryUid", std::to_string(other) } })))
                thread.push_back(row);
            for (const Json& mail : thread) {
                int64_t from = SampleIndex::integerOf(mail.value("fromUser", Json::object()), "uid");
                int64_t to = SampleIndex::integerOf(mail.value("toUser", Json::object()), "uid");
                count += to == caller && from == other && SampleIndex::integerOf(mail, "mailId") > seen;
            }
        }
        return count;
    }

    Reply followedBoardsReply(const RecordedRequest& r)
    {
        Json envelope = R::sampleEnvelope(m_server, r);
        if (auto rows = m_state->followedBoards(R::caller(r), R::sampleRows(R::sampleEnvelope(m_server, "board/list.json", Json::object())))) {
            envelope["code"] = 0;
            envelope["result"] = *rows;
        }
        return R::jsonReply(envelope);
    }

    Reply boardNewestReply(const RecordedRequest& r)
    {
        Json envelope = R::sampleEnvelope(m_server, r);
        int64_t newest = SampleIndex::integerOf(envelope.value("result", Json()));
        for (const Json& row : m_state->listRows(List::BoardQuestions, queryOf(r), Json::array()))
            newest = std::max(newest, SampleIndex::integerOf(row, "seqId"));
        envelope["code"] = 0;
        envelope["result"] = newest;
        return R::jsonReply(envelope);
    }

    std::shared_ptr<ServiceState> m_state;
    std::shared_ptr<AccountState> m_accounts;
    std::shared_ptr<TopicState> m_topics;
};

} // namespace

std::shared_ptr<ServiceState> ServiceMemory::install(DevServer& server, const std::filesystem::path& dataRoot,
    std::shared_ptr<AccountState>* accountsOut)
{
    auto objects = ServiceObjects::install(server, dataRoot);
    // Every walk of the samples goes over what the objects read at start.
    SampleFiles::Walk walk = [objects](const std::filesystem::path& folder, const SampleFiles::Visit& visit) {
        objects->forEachSample(folder, visit);
    };
    SampleIndex index = SampleIndex::load(dataRoot, walk);
    index.users = objects->users();
    for (Json& row : index.follows)
        for (const char* side : { "user", "toUser" })
            if (auto object = objects->user(SampleIndex::integerOf(row.value(side, Json::object()), "uid")))
                row[side] = *object;
    auto state = std::make_shared<ServiceState>(std::move(index));
    auto accounts = AccountMemory::install(server, dataRoot, objects);
    auto topics = TopicMemory::install(server, dataRoot, accounts, walk);
    GoodsSearch::install(server);
    std::make_shared<Installer>(server, state, accounts, topics)->installAll();
    // An account let go leaves no marks behind.
    accounts->logins()->onLetGo([kept = std::weak_ptr<ServiceState>(state)](int64_t uid) {
        if (auto state = kept.lock())
            state->forgetMarks(uid);
    });
    if (accountsOut)
        *accountsOut = accounts;
    // Every reply leaves with the server's own address (the rows the state
    // keeps were read from the files as they are written) and with the
    // users as the run changed them.
    server.setReplyFilter([&server, accounts, state, topics](const RecordedRequest& request, Reply& reply) {
        if (reply.status == 404 && isToolsPageOfAUser(request.path)) {
            RecordedRequest sample;
            sample.method = "GET";
            sample.path = kSampleToolsPage;
            if (auto page = server.fileReply(sample))
                reply = std::move(*page);
        }
        if (!DevServer::isTextType(reply.contentType))
            return;
        reply.body = server.withOwnAddress(std::move(reply.body));
        if (request.path.rfind(kTrialPages, 0) == 0) {
            reply.body = withCaller(std::move(reply.body), request);
            reply.body = withoutFormOnceApplied(std::move(reply.body), request, *accounts);
        }
        if (reply.contentType.rfind("application/json", 0) != 0)
            return;
        // Every user a reply shows carries the caller's follow state, every
        // vendor her user's fans.
        const bool showsFollows = reply.body.find("\"followStatus\"") != std::string::npos
            || reply.body.find("\"fansCount\"") != std::string::npos;
        // Every post shows the reads and replies the run counted.
        const bool showsCounts = topics->hasCounts()
            && (reply.body.find("\"viewCount\"") != std::string::npos || reply.body.find("\"commentCount\"") != std::string::npos);
        if (accounts->changedUsers().empty() && !showsFollows && !showsCounts)
            return;
        Json body = Json::parse(reply.body, nullptr, false);
        if (body.is_discarded())
            return;
        AccountMemory::usersChanged(*accounts, body);
        state->showFollowsOf(ServiceReplies::caller(request), body);
        if (showsCounts)
            topics->showCounts(body);
        reply.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    });
    return state;
}

} // namespace devservice
