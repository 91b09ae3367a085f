#include "tools/devservice/ServiceObjects.h"

#include "tools/devservice/GoodsSearch.h"
#include "tools/devservice/SampleFiles.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceReplies.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <functional>
#include <string_view>
#include <vector>

namespace devservice {

using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr size_t kObjectsPageSize = 20;
constexpr int64_t kPreparingStatus = 1; // a user's "status" while preparing for a pregnancy

bool hasKeys(const Json& node, const char* a, const char* b, const char* without = nullptr)
{
    return node.contains(a) && node.contains(b) && (!without || !node.contains(without));
}

std::string idOf(const Json& node, const char* key)
{
    auto it = node.find(key);
    if (it == node.end())
        return {};
    return it->is_string() ? it->get<std::string>() : it->is_number() ? it->dump() : std::string();
}

// A login's token belongs to that login's session, never to the user: an
// object that kept it would hand it to whoever opens her page.
bool sessionOwn(const std::string& key)
{
    return key == "token";
}

// The first kept, filled in by the later ones.
void keepFirst(std::map<std::string, Json>& objects, const std::string& id, const Json& row)
{
    if (id.empty())
        return;
    auto [it, made] = objects.try_emplace(id, row);
    if (made)
        it->second.erase("token");
    else
        for (const auto& [key, value] : row.items())
            if (!sessionOwn(key) && !it->second.contains(key))
                it->second[key] = value;
}

// A wall-clock text of the service ("2026-12-14 09:12:00") moved by `minutes`.
std::string laterText(const std::string& time, int minutes)
{
    std::tm parts {};
    if (std::sscanf(time.c_str(), "%d-%d-%d %d:%d:%d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday, &parts.tm_hour, &parts.tm_min,
            &parts.tm_sec)
        != 6)
        return time;
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    std::time_t at = timegm(&parts) + std::time_t(minutes) * 60;
    std::tm out {};
    gmtime_r(&at, &out);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &out);
    return text;
}

const char* const kReplyTexts[] = {
    "谢谢分享，收藏了！",
    "说得太对了，我家也是这样。",
    "学到了，回头试试看。",
    "同问，蹲一个后续。",
    "我们当时也纠结过，后来听医生的就好了。",
    "楼主加油，都会好起来的。",
    "好实用的经验，已转给老公看。",
    "我家宝宝也这样，过段时间自己就好了。",
    "请问具体是怎么做的呀？",
    "感同身受，抱抱楼主。",
    "这个方法我用过，挺有效的。",
    "马住，谢谢妈妈们的经验。",
};

// The first object of a reply's result, or of its result's first row.
Json* resultObject(Json& body)
{
    if (!body.is_object() || !body.contains("result"))
        return nullptr;
    Json& result = body["result"];
    return result.is_object() ? &result : nullptr;
}

// A page of `rows` (in list order): those after `mark` (below it for a
// descending list) where the app sent one, else the numbered page; of the
// size asked for (the count poll asks for the whole list), else 20.
// What a board's list is ordered and paged by: the last reply, the newest,
// or the recommended, newest first.
const char* boardOrder(const std::string& path)
{
    return path == "topic/list.json" ? "lastReplyTime" : path == "topic/list3.json" ? "recommendedTime" : "seqId";
}

// Whether `post` is of the ages a list asks for ("dayStart" to "dayEnd",
// days from birth, those before it the pregnancy's: the songs board's age
// tabs): an album carries its ages, and is listed where they meet the
// span asked. A list that asks no ages takes every post.
bool ofAgesAsked(const Json& post, const RecordedRequest& request)
{
    if (!request.hasParam("dayStart") || !request.hasParam("dayEnd"))
        return true;
    if (!post.contains("dayStart") || !post.contains("dayEnd"))
        return false;
    return SampleIndex::integerOf(post, "dayStart") <= ServiceReplies::integerParam(request, "dayEnd")
        && SampleIndex::integerOf(post, "dayEnd") >= ServiceReplies::integerParam(request, "dayStart");
}

Json pageOf(const Json& rows, const RecordedRequest& request, const char* markKey, std::optional<int64_t> mark, bool ascending)
{
    int64_t page = std::max<int64_t>(ServiceReplies::integerParam(request, "curPage"), 1);
    size_t size = kObjectsPageSize;
    if (int64_t asked = ServiceReplies::integerParam(request, "pagesize"); asked > 0 && asked <= 1000)
        size = static_cast<size_t>(asked);
    Json out = Json::array();
    size_t skip = mark ? 0 : static_cast<size_t>(page - 1) * size;
    for (const Json& row : rows) {
        if (mark) {
            int64_t value = SampleIndex::integerOf(row, markKey);
            if (ascending ? value <= *mark : value >= *mark)
                continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        if (out.size() >= size)
            break;
        out.push_back(row);
    }
    return out;
}

// The board a question the samples name only by its answers belongs on, by
// what it asks: preparing (3), pregnancy (5), first foods (12), else
// raising a child (8).
int64_t boardFittingQuestion(const std::string& text)
{
    auto holds = [&](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&](const char* word) { return text.find(word) != std::string::npos; });
    };
    if (holds({ "备孕", "排卵", "月经", "要宝宝" }))
        return 3;
    if (holds({ "孕", "唐筛", "胎动", "产检" }))
        return 5;
    if (holds({ "辅食", "米粉" }))
        return 12;
    return 8;
}

// Whether `a` was written after `b` (the higher number first at the same time).
bool writtenLater(const nlohmann::json& a, const nlohmann::json& b)
{
    const std::string at = SampleIndex::textOf(a, "postTime");
    const std::string bt = SampleIndex::textOf(b, "postTime");
    return at != bt ? at > bt : SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId");
}

// Newest first by the time each row was written; the list numbers its rows
// in that order (the mark it is paged by is its own), below the highest
// number among them, so what the run adds comes above.
void newestWrittenFirst(std::vector<nlohmann::json>& rows)
{
    int64_t top = 0;
    for (const nlohmann::json& row : rows)
        top = std::max(top, SampleIndex::integerOf(row, "seqId"));
    std::stable_sort(rows.begin(), rows.end(), writtenLater);
    for (nlohmann::json& row : rows)
        row["seqId"] = top--;
}

} // namespace

std::shared_ptr<const ServiceObjects> ServiceObjects::load(const fs::path& dataRoot)
{
    auto objects = std::make_shared<ServiceObjects>();
    ServiceObjects& o = *objects;
    // Every sample reply is read once, here; the walks below and every
    // reply after go through what was read.
    o.m_dataRoot = dataRoot;
    SampleFiles::forEachReply(dataRoot, [&](const fs::path& file, const Json& reply) { o.m_seed.emplace(file, reply); });
    auto walk = [&o](const fs::path& folder, const SampleFiles::Visit& visit) { o.forEachSample(folder, visit); };
    std::map<std::string, Json> users; // by uid text
    std::map<std::string, std::map<std::string, Json>> replies;
    std::map<std::string, Json> boards;
    std::map<std::string, Json> askedIn; // question id -> an answer row that names it
    std::map<std::string, std::map<std::string, Json>> answers;
    std::function<void(const Json&, bool)> collect = [&](const Json& node, bool withUsers) {
        if (node.is_object()) {
            if (withUsers && hasKeys(node, "uid", "nickname") && SampleIndex::integerOf(node, "uid") > 0)
                keepFirst(users, idOf(node, "uid"), node);
            if (hasKeys(node, "postId", "topicId"))
                replies[idOf(node, "topicId")].try_emplace(idOf(node, "postId"), node);
            else if (hasKeys(node, "topicId", "title"))
                keepFirst(o.m_posts, idOf(node, "topicId"), node);
            if (hasKeys(node, "questionId", "content", "answerId"))
                keepFirst(o.m_questions, idOf(node, "questionId"), node);
            if (hasKeys(node, "boardId", "boardName"))
                keepFirst(boards, idOf(node, "boardId"), node);
            if (hasKeys(node, "vendorId", "shopName", "orderId"))
                keepFirst(o.m_vendors, idOf(node, "vendorId"), node);
            if (hasKeys(node, "commodityId", "commodityName"))
                keepFirst(o.m_commodities, idOf(node, "commodityId"), node);
            if (hasKeys(node, "subjectId", "title"))
                keepFirst(o.m_subjects, idOf(node, "subjectId"), node);
            if (hasKeys(node, "medalId", "medalDesc")) {
                auto [medal, made] = o.m_medals.try_emplace(SampleIndex::integerOf(node, "medalId"), node);
                if (made)
                    medal->second["uid"] = 0;
            }
            if (hasKeys(node, "answerId", "questionId") && node.contains("content"))
                answers[idOf(node, "questionId")].try_emplace(idOf(node, "answerId"), node);
            if (hasKeys(node, "answerId", "questionId") && node.contains("questionContent"))
                askedIn.try_emplace(idOf(node, "questionId"), node);
        }
        if (node.is_structured())
            for (const Json& value : node)
                collect(value, withUsers);
    };
    // The catalogue's keys, by their names there.
    std::function<void(const Json&)> keys = [&](const Json& node) {
        if (node.is_object() && node.contains("keyId") && (node.contains("name") || node.contains("keyName"))) {
            const Json& name = node.contains("keyName") ? node["keyName"] : node["name"];
            if (name.is_string() && !idOf(node, "keyId").empty())
                o.m_tipsKeys.emplace(idOf(node, "keyId"), name.get<std::string>());
        }
        if (node.is_structured())
            for (const Json& value : node)
                keys(value);
    };
    walk(dataRoot / "rest" / "tips" / "tipsGroup", [&](const fs::path&, const Json& reply) { keys(reply); });
    walk(dataRoot / "rest", [&](const fs::path&, const Json& reply) { collect(reply, true); });
    walk(dataRoot / "search" / "rest", [&](const fs::path&, const Json& reply) { collect(reply, false); });
    // A post's detail is its page: its plain fields win over every row.
    walk(dataRoot / "rest" / "topic", [&](const fs::path& file, const Json& reply) {
        if (file.filename().string().rfind("detail", 0) != 0 || !reply.is_object() || !reply.contains("result")
            || !reply["result"].is_object())
            return;
        const Json& detail = reply["result"];
        std::string topicId = idOf(detail, "topicId");
        if (topicId.empty())
            return;
        Json& post = o.m_posts[topicId];
        for (const auto& [key, value] : detail.items())
            if (!value.is_structured() && !sessionOwn(key))
                post[key] = value;
    });
    // A user's profile is her page: it wins over every row.
    walk(dataRoot / "rest" / "user" / "profile", [&](const fs::path& file, const Json& reply) {
        if (file.filename().string().rfind("view", 0) != 0 || !reply.is_object() || !reply.contains("result") || !reply["result"].is_object())
            return;
        const Json& profile = reply["result"];
        std::string uid = idOf(profile, "uid");
        if (!uid.empty())
            users[uid].update(profile);
    });
    for (auto& [uid, user] : users)
        o.m_users.emplace(SampleIndex::integerOf(Json(uid)), std::move(user));
    // A user object carries no one's relation to her: each reply shows the
    // caller's own.
    for (auto& [uid, user] : o.m_users) {
        user["followStatus"] = 0;
        // A user the samples name no level of is at the first, as her page says.
        if (!user.contains("level"))
            user["level"] = 1;
        // A ranking's figures are its list's, not the user's.
        for (const char* figure : { "answerNum", "appreciationNum", "postNum", "accInLastWeek", "accInLastWeekRank" })
            user.erase(figure);
    }
    for (auto& [id, board] : boards)
        o.m_boards.emplace(SampleIndex::integerOf(Json(id)), std::move(board));
    for (auto& [topicId, rows] : replies) {
        std::vector<Json> ordered;
        for (auto& [postId, row] : rows)
            ordered.push_back(std::move(row));
        std::stable_sort(ordered.begin(), ordered.end(),
            [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") < SampleIndex::integerOf(b, "seqId"); });
        o.m_replies[topicId] = Json(ordered);
    }
    for (auto& [questionId, rows] : answers) {
        std::vector<Json> ordered;
        for (auto& [answerId, row] : rows)
            ordered.push_back(std::move(row));
        std::stable_sort(ordered.begin(), ordered.end(),
            [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") < SampleIndex::integerOf(b, "seqId"); });
        o.m_answers[questionId] = Json(ordered);
    }
    o.writeReplies();
    // A question named only by the answers to it: as they show it.
    for (const auto& [questionId, answer] : askedIn) {
        if (o.m_questions.count(questionId))
            continue;
        Json question { { "questionId", questionId }, { "seqId", std::max<int64_t>(SampleIndex::integerOf(answer, "seqId") - 1, 1) },
            { "content", answer.value("questionContent", "") }, { "postTime", laterText(answer.value("postTime", ""), -45) },
            { "commentCount", o.m_answers[questionId].size() }, { "viewCount", 0 }, { "isTop", false }, { "reward", 0 },
            { "boardId", boardFittingQuestion(answer.value("questionContent", "")) }, { "bbStatus", 0 }, { "isDoctorAnswer", false },
            { "attachmentList", Json::array() } };
        std::string asker = answer.value("questionNickname", "");
        for (const auto& [uid, user] : o.m_users)
            if (SampleIndex::textOf(user, "nickname") == asker && !asker.empty()) {
                // Her question shows her city and her stage, as her page does.
                question["user"] = user;
                for (const char* key : { "city", "babyBirthday" })
                    if (!SampleIndex::textOf(user, key).empty())
                        question[key] = user[key];
                question["bbStatus"] = SampleIndex::integerOf(user, "status") == kPreparingStatus ? 1 : 0;
                break;
            }
        o.m_questions.emplace(questionId, std::move(question));
    }
    // A question's number follows when it was asked (the samples' numbers,
    // dealt out again in that order): a board's questions, listed by their
    // numbers, are newest first, and its page and every list agree on it.
    {
        std::vector<Json*> byTime;
        std::vector<int64_t> numbers;
        for (auto& [id, question] : o.m_questions) {
            byTime.push_back(&question);
            numbers.push_back(SampleIndex::integerOf(question, "seqId"));
        }
        std::sort(numbers.begin(), numbers.end(), std::greater<>());
        std::stable_sort(byTime.begin(), byTime.end(), [](const Json* a, const Json* b) { return writtenLater(*a, *b); });
        for (size_t i = 0; i < byTime.size(); ++i)
            (*byTime[i])["seqId"] = numbers[i];
    }
    // A question or a post is about its writer: her city, her baby.
    for (auto* objects : { &o.m_questions, &o.m_posts })
        for (auto& [id, row] : *objects) {
            auto writer = o.m_users.find(SampleIndex::integerOf(row.value("user", Json::object()), "uid"));
            if (writer == o.m_users.end())
                continue;
            // A row without her city is one of her city all the same.
            for (const char* key : { "city", "babyBirthday" })
                if ((row.contains(key) || std::string_view(key) == "city") && !SampleIndex::textOf(writer->second, key).empty())
                    row[key] = writer->second[key];
        }
    // A user's counts are the lengths of her lists.
    for (auto& [uid, user] : o.m_users) {
        user["questionCount"] = o.userRows("question/list/his.json", uid).size();
        user["answerCount"] = o.userRows("answer/list/post/his.json", uid).size();
    }
    return objects;
}

// A post with sample replies counts them; one without gets as many as its
// count says, by the sample users, numbered below every sample reply (so
// the replies the app adds come after them).
void ServiceObjects::writeReplies()
{
    std::vector<const Json*> writers;
    for (const auto& [uid, user] : m_users)
        if (SampleIndex::integerOf(user, "userType") == 0 && user.contains("profileImage"))
            writers.push_back(&user);
    int64_t seqId = 60000;
    for (auto& [topicId, post] : m_posts) {
        Json& rows = m_replies[topicId];
        if (!rows.is_array())
            rows = Json::array();
        if (rows.empty() && !writers.empty()) {
            int64_t count = std::clamp<int64_t>(SampleIndex::integerOf(post, "commentCount"), 0, 200);
            size_t salt = std::hash<std::string> {}(topicId);
            std::string time = SampleIndex::textOf(post, "postTime");
            for (int64_t n = 0; n < count; ++n) {
                const Json& writer = *writers[(salt + size_t(n) * 3) % writers.size()];
                Json user = Json::object();
                for (const char* key : { "uid", "nickname", "city", "status", "babyBirthday", "babyGender", "gender", "level",
                         "isCounsellor", "userType", "coins", "profileImage", "followStatus" })
                    if (writer.contains(key))
                        user[key] = writer[key];
                // Only a mother whose baby was born speaks of hers ("我家…").
                const std::string at = laterText(time, int(n + 1) * 7);
                const std::string born = SampleIndex::textOf(writer, "babyBirthday");
                const bool hasBaby = !born.empty() && born <= at;
                size_t text = (salt + size_t(n)) % std::size(kReplyTexts);
                while (!hasBaby && std::string_view(kReplyTexts[text]).find("我家") != std::string_view::npos)
                    text = (text + 1) % std::size(kReplyTexts);
                rows.push_back(Json { { "postId", topicId + "-r" + std::to_string(n + 1) }, { "seqId", ++seqId },
                    { "topicId", topicId }, { "postTime", at }, { "content", kReplyTexts[text] }, { "isAccepted", false },
                    { "user", std::move(user) }, { "attachmentList", Json::array() } });
            }
        }
        post["commentCount"] = rows.size();
    }
}

std::shared_ptr<const ServiceObjects> ServiceObjects::install(DevServer& server, const fs::path& dataRoot)
{
    auto objects = load(dataRoot);
    server.setSampleRenderer([objects](const RecordedRequest& request, const fs::path& file) { return objects->render(request, file); });
    return objects;
}

void ServiceObjects::forEachSample(const fs::path& folder, const SampleFiles::Visit& visit) const
{
    for (const fs::path& file : SampleFiles::replyFiles(folder))
        if (auto it = m_seed.find(file); it != m_seed.end())
            visit(file, it->second);
}

std::map<int64_t, Json> ServiceObjects::users() const
{
    return m_users;
}

std::optional<Json> ServiceObjects::user(int64_t uid) const
{
    auto it = m_users.find(uid);
    return it == m_users.end() ? std::nullopt : std::optional<Json>(it->second);
}

std::optional<Json> ServiceObjects::post(const std::string& topicId) const
{
    auto it = m_posts.find(topicId);
    return it == m_posts.end() ? std::nullopt : std::optional<Json>(it->second);
}

Json ServiceObjects::replies(const std::string& topicId) const
{
    auto it = m_replies.find(topicId);
    return it == m_replies.end() ? Json::array() : it->second;
}

std::optional<Json> ServiceObjects::render(const RecordedRequest& request, const fs::path& file) const
{
    Json body;
    if (auto it = m_seed.find(file); it != m_seed.end()) {
        body = it->second;
    } else {
        // A file the start did not read (served from another folder, or
        // added since): read as it is now.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        body = Json::parse(text.str(), nullptr, false);
        if (body.is_discarded())
            return std::nullopt;
    }
    int code = 0;
    for (const char* prefix : { "/rest/", "/search/rest/" })
        if (request.path.rfind(prefix, 0) == 0 && !renderRequest(request.path.substr(std::string(prefix).size()), request, file, body, code)) {
            return ServiceReplies::errorBody(code);
        }
    agree(body);
    return body;
}

bool ServiceObjects::renderRequest(const std::string& path, const RecordedRequest& request, const fs::path& file, Json& body, int& code) const
{
    if (!body.is_object())
        return true;
    if (userList(path, request, body, code))
        return code == 0;
    if (ownMessages(path, request, body))
        return true;
    if (path == "question/fav/list.json" || path == "topic/fav/list.json" || path == "article/fav/list.json") {
        const int64_t owner = ServiceReplies::integerParam(request, request.hasParam("queryUid") ? "queryUid" : "uid");
        if (owner != kFavouritesOwner) {
            body["code"] = 0;
            body["result"] = Json::array();
        }
        return true;
    }
    // The answers others wrote to the caller's questions, newest first.
    if (path == "answer/list/mine.json") {
        const int64_t caller = ServiceReplies::caller(request);
        std::vector<Json> rows;
        for (const auto& [questionId, answers] : m_answers) {
            auto question = m_questions.find(questionId);
            if (question == m_questions.end() || SampleIndex::integerOf(question->second.value("user", Json::object()), "uid") != caller)
                continue;
            for (const Json& answer : answers)
                if (SampleIndex::integerOf(answer.value("user", Json::object()), "uid") != caller)
                    rows.push_back(answer);
        }
        std::stable_sort(rows.begin(), rows.end(),
            [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
        body["code"] = 0;
        body["result"] = pageOf(Json(rows), request, "seqId", ServiceReplies::mark(request, "maxSeqId"), false);
        return true;
    }
    // The answer and reply rankings count no more than each user's answer
    // or reply list holds (one nobody knows has none), most first.
    static const std::map<std::string, std::pair<const char*, const char*>> kRankings {
        { "user/tongji/answerList.json", { "answerNum", "answer/list/post/his.json" } },
        { "user/tongji/allAnswerList.json", { "answerNum", "answer/list/post/his.json" } },
        { "user/tongji/postList.json", { "postNum", "post/list/post/his.json" } },
    };
    if (auto ranking = kRankings.find(path); ranking != kRankings.end() && body.contains("result") && body["result"].is_array()) {
        const auto [figure, list] = ranking->second;
        std::vector<Json> rows;
        for (Json row : body["result"]) {
            const int64_t uid = SampleIndex::integerOf(row, "uid");
            if (row.is_object() && row.contains(figure)) {
                const int64_t written = m_users.count(uid) ? static_cast<int64_t>(userRows(list, uid).size()) : 0;
                row[figure] = std::min(SampleIndex::integerOf(row, figure), written);
                if (row.contains("accInLastWeek"))
                    row["accInLastWeek"] = std::min(SampleIndex::integerOf(row, "accInLastWeek"), SampleIndex::integerOf(row, figure));
            }
            rows.push_back(std::move(row));
        }
        std::stable_sort(rows.begin(), rows.end(), [figure = figure](const Json& a, const Json& b) {
            return SampleIndex::integerOf(a, figure) > SampleIndex::integerOf(b, figure);
        });
        body["result"] = Json(rows);
        return true;
    }
    if (path == "question/list/board.json") {
        body["code"] = 0;
        body["result"] = boardQuestions(request);
        return true;
    }
    // A question search, and a post search: the sample reply to its own
    // words (or to none), else the questions (the posts, by title or text)
    // that hold every word sent.
    if ((path == "search.json" || path == "topic/search.json") && body.contains("result") && body["result"].is_object()) {
        const std::string keywords = request.param("keywords");
        const std::string stem = file.stem().string();
        const std::string own = "~keywords=";
        bool samples = GoodsSearch::searchWords(keywords).empty()
            || (stem.find(own) != std::string::npos && stem.substr(stem.find(own) + own.size()) == keywords);
        if (!samples) {
            Json& result = body["result"];
            Json words = Json::array();
            for (const std::string& word : GoodsSearch::searchWords(keywords))
                words.push_back(word);
            result["spiltWords"] = std::move(words);
            result["resultList"] = pageOf(path == "search.json" ? searchedQuestions(keywords) : searchedPosts(keywords), request, "seqId",
                std::nullopt, false);
        }
        return true;
    }
    // A detail: the file's object when it is the one asked, else the
    // object of that id, else the service's refusal.
    auto detail = [&](const char* parameter, const char* idKey, const std::map<std::string, Json>& objects, int refusal) {
        if (!request.hasParam(parameter))
            return true;
        std::string id = request.param(parameter);
        Json* result = resultObject(body);
        auto it = objects.find(id);
        if (result && idOf(*result, idKey) == id) {
            // A question's number is the one its board lists it by.
            if (&objects == &m_questions && it != objects.end())
                (*result)["seqId"] = it->second.value("seqId", Json());
            return true;
        }
        if (it == objects.end()) {
            code = refusal;
            return false;
        }
        body["code"] = 0;
        body["result"] = it->second;
        return true;
    };
    if (path == "topic/detail.json")
        return detail("topicId", "topicId", m_posts, kBadParameter);
    if (path == "question/detail.json")
        return detail("questionId", "questionId", m_questions, kQuestionGone);
    if (path == "vendor/detail.json")
        return detail("vendorId", "vendorId", m_vendors, kBadParameter);
    if (path == "commodity/detail.json")
        return detail("commodityId", "commodityId", m_commodities, kBadParameter);
    if (path == "subject/detail.json")
        return detail("subjectId", "subjectId", m_subjects, kBadParameter);

    // A user's page: her profile, else one made of what the samples show of
    // her (nothing of the default profile's own person stays).
    if (path == "user/profile/view.json" && request.hasParam("queryUid")) {
        int64_t uid = ServiceReplies::integerParam(request, "queryUid");
        Json* result = resultObject(body);
        if (result && SampleIndex::integerOf(*result, "uid") == uid) {
            // Her page shows all her object holds (her medals, her counts).
            if (auto user = m_users.find(uid); user != m_users.end())
                for (const auto& [key, value] : user->second.items())
                    if (!value.is_structured() && !result->contains(key))
                        (*result)[key] = value;
            return true;
        }
        auto user = m_users.find(uid);
        if (user == m_users.end()) {
            code = kNoUser;
            return false;
        }
        if (!result)
            return true;
        Json profile = *result;
        for (const char* count : { "questionCount", "answerCount", "appreciationCount", "coins", "zcoins" })
            if (profile.contains(count))
                profile[count] = 0;
        for (const char* own : { "medalIdListStr", "bgImageUrl", "city", "babyBirthday", "babyGender", "gender", "status", "profileImage",
                 "email", "phoneNumber" })
            profile.erase(own);
        profile["level"] = 1;
        for (const auto& [key, value] : user->second.items())
            if (!value.is_structured())
                profile[key] = value;
        body["code"] = 0;
        body["result"] = std::move(profile);
        return true;
    }
    if (path == "post/list.json" && request.hasParam("topicId")) {
        // Oldest first, after the last reply shown.
        body["code"] = 0;
        body["result"] = pageOf(replies(request.param("topicId")), request, "seqId", ServiceReplies::mark(request, "minSeqId"), true);
        return true;
    }
    // A question's answers: the file's when they are that question's, else
    // every answer the samples show to it.
    if (path == "answer/list.json" && request.hasParam("questionId")) {
        std::string questionId = request.param("questionId");
        const Json& rows = body.contains("result") ? body["result"] : Json();
        bool own = rows.is_array() && !rows.empty()
            && std::all_of(rows.begin(), rows.end(), [&](const Json& row) { return idOf(row, "questionId") == questionId; });
        if (!own) {
            auto it = m_answers.find(questionId);
            body["code"] = 0;
            body["result"] = it == m_answers.end() ? Json::array() : it->second;
        }
        return true;
    }
    if ((path == "topic/list.json" || path == "topic/list2.json" || path == "topic/list3.json") && request.hasParam("boardId")) {
        int64_t boardId = ServiceReplies::integerParam(request, "boardId");
        const Json& rows = body.contains("result") ? body["result"] : Json();
        const std::string city = boardId == kCityBoard ? request.param("city") : std::string();
        bool own = rows.is_array() && !rows.empty()
            && std::all_of(rows.begin(), rows.end(), [&](const Json& row) {
                   return SampleIndex::integerOf(row, "boardId") == boardId
                       && (city.empty() || SampleIndex::inCity(SampleIndex::textOf(row, "city"), city)) && ofAgesAsked(row, request);
               });
        const bool firstPage = !(ServiceReplies::integerParam(request, "actionType") == 1 && request.hasParam(boardOrder(path)))
            && ServiceReplies::integerParam(request, "curPage") <= 1;
        if (!own || !firstPage) {
            body["code"] = 0;
            body["result"] = boardPosts(boardId, path, request);
            return true;
        }
        // The board's own first page, then every other post of the board
        // (one the samples show elsewhere) while the page has room: each
        // post a board names is on its page.
        size_t size = kObjectsPageSize;
        if (int64_t asked = ServiceReplies::integerParam(request, "pagesize"); asked > 0 && asked <= 1000)
            size = static_cast<size_t>(asked);
        std::set<std::string> shown;
        for (const Json& row : rows)
            shown.insert(idOf(row, "topicId"));
        RecordedRequest whole = request;
        whole.query.erase("pagesize");
        whole.query.emplace("pagesize", "1000");
        for (const Json& post : boardPosts(boardId, path, whole))
            if (body["result"].size() < size && !shown.count(idOf(post, "topicId")))
                body["result"].push_back(post);
        return true;
    }
    if (path == "user/search/uid.json") {
        auto found = m_users.find(ServiceReplies::integerParam(request, "queryUid"));
        body["code"] = 0;
        body["result"] = found == m_users.end() ? Json::array() : Json::array({ found->second });
        return true;
    }
    if (path == "vendor/info/id.json" && request.hasParam("queryUid")) {
        int64_t uid = ServiceReplies::integerParam(request, "queryUid");
        body["code"] = 0;
        body["result"] = "";
        for (const auto& [id, vendor] : m_vendors)
            if (SampleIndex::integerOf(vendor, "uid") == uid)
                body["result"] = id;
        return true;
    }
    if (path == "commodity/vendor/list.json" && request.hasParam("vendorId")) {
        std::string vendorId = request.param("vendorId");
        const Json& rows = body.contains("result") ? body["result"] : Json();
        bool own = rows.is_array() && !rows.empty()
            && std::all_of(rows.begin(), rows.end(), [&](const Json& row) { return idOf(row, "vendorId") == vendorId; });
        if (!own) {
            Json goods = Json::array();
            for (const auto& [id, commodity] : m_commodities)
                if (idOf(commodity, "vendorId") == vendorId)
                    goods.push_back(commodity);
            body["code"] = 0;
            body["result"] = pageOf(goods, request, "seqId", std::nullopt, false);
        }
        return true;
    }
    if (path == "tips/tipsKey/get.json" && request.hasParam("keyId")) {
        std::string keyId = request.param("keyId");
        Json* result = resultObject(body);
        if (result && idOf(*result, "keyId") == keyId)
            return true;
        auto key = m_tipsKeys.find(keyId);
        if (key == m_tipsKeys.end()) {
            code = kBadParameter;
            return false;
        }
        body["code"] = 0;
        body["result"] = Json { { "keyId", SampleIndex::integerOf(Json(keyId)) }, { "keyName", key->second },
            { "topicDTOList", keyTips(key->second) } };
        return true;
    }
    if (path == "shopOrder/create.json" && request.hasParam("commodityId")) {
        std::string commodityId = request.param("commodityId");
        Json* order = resultObject(body);
        if (order && idOf(*order, "commodityId") == commodityId)
            return true;
        auto it = m_commodities.find(commodityId);
        if (!order || it == m_commodities.end()) {
            code = kBadParameter;
            return false;
        }
        // The sample order made for the commodity sent, one piece at its price.
        const Json& commodity = it->second;
        std::string oldTitle = SampleIndex::textOf(*order, "commodityTitle");
        std::string title = SampleIndex::textOf(commodity, "commodityName");
        std::string vendorId = idOf(commodity, "vendorId");
        (*order)["commodityId"] = commodityId;
        (*order)["commodityTitle"] = title;
        (*order)["commodityCount"] = 1;
        (*order)["amount"] = SampleIndex::integerOf(commodity, "payAmount");
        (*order)["vendorId"] = vendorId;
        const Json& pictures = commodity.value("mainAtts", Json::array());
        if (pictures.is_array() && !pictures.empty() && pictures[0].is_object())
            (*order)["commodityPic"] = pictures[0].value("fileUrl", "");
        if (auto vendor = m_vendors.find(vendorId); vendor != m_vendors.end())
            (*order)["shopName"] = vendor->second.value("shopName", "");
        if (order->contains("alipayInfo") && (*order)["alipayInfo"].is_string() && !oldTitle.empty()) {
            std::string info = (*order)["alipayInfo"].get<std::string>();
            for (size_t at = info.find(oldTitle); at != std::string::npos; at = info.find(oldTitle, at + title.size()))
                info.replace(at, oldTitle.size(), title);
            (*order)["alipayInfo"] = info;
        }
        return true;
    }
    return true;
}

namespace {

// The experience at which each level begins (level 1 at 0).
constexpr int64_t kLevelExperience[] = { 0, 0, 50, 100, 200, 300, 600, 1000, 1500, 2100, 2800, 3600, 4500, 5500, 6600, 7800, 9100, 10500 };

} // namespace

bool ServiceObjects::userList(const std::string& path, const RecordedRequest& request, Json& body, int& code) const
{
    static const std::set<std::string> kLists { "topic/list/his.json", "question/list/his.json", "answer/list/post/his.json",
        "post/list/post/his.json", "medal/user/list.json", "user/level.json" };
    if (!kLists.count(path))
        return false;
    // Her own lists: "queryUid", else the caller's.
    int64_t uid = ServiceReplies::integerParam(request, request.hasParam("queryUid") ? "queryUid" : "uid");
    auto user = m_users.find(uid);
    if (user == m_users.end()) {
        code = kNoUser; // as her profile is
        return true;
    }
    if (path == "medal/user/list.json") {
        // Every medal there is; hers carry her uid.
        std::set<int64_t> owned;
        const std::string ids = SampleIndex::textOf(user->second, "medalIdListStr");
        for (size_t start = 0; start < ids.size();) {
            size_t comma = std::min(ids.find(',', start), ids.size());
            owned.insert(SampleIndex::integerOf(Json(ids.substr(start, comma - start))));
            start = comma + 1;
        }
        Json medals = Json::array();
        for (const auto& [id, medal] : m_medals) {
            medals.push_back(medal);
            if (owned.count(id))
                medals.back()["uid"] = uid;
        }
        body["code"] = 0;
        body["result"] = std::move(medals);
        return true;
    } else if (path == "user/level.json") {
        // Her level's bounds, and her experience within them: what she
        // has written, never past the next level.
        constexpr int64_t kTop = int64_t(std::size(kLevelExperience)) - 2;
        int64_t level = std::clamp<int64_t>(SampleIndex::integerOf(user->second, "level", 1), 1, kTop);
        int64_t from = kLevelExperience[level];
        int64_t to = kLevelExperience[level + 1];
        const int64_t written = 2 * int64_t(userRows("question/list/his.json", uid).size())
            + 5 * int64_t(userRows("answer/list/post/his.json", uid).size());
        body["code"] = 0;
        body["result"] = Json { { "curLevel", level }, { "userW", from + std::min(written, to - from - 1) }, { "curLevelW", from },
            { "nextLevelW", to } };
        return true;
    }
    body["code"] = 0;
    body["result"] = pageOf(userRows(path, uid), request, "seqId", ServiceReplies::mark(request, "maxSeqId"), false);
    return true;
}

bool ServiceObjects::ownMessages(const std::string& path, const RecordedRequest& request, Json& body) const
{
    static const std::set<std::string> kMessages { "answer/list/mypost/best.json", "answer/appreciation/list.json", "message/list.json",
        "post/list/mine.json" };
    if (!kMessages.count(path))
        return false;
    const int64_t caller = ServiceReplies::caller(request);
    auto uidOf = [](const Json& row) { return SampleIndex::integerOf(row.value("user", Json::object()), "uid"); };
    std::vector<Json> rows;
    if (path == "answer/list/mypost/best.json") {
        // The accepted answers others wrote to her questions ("queryUid",
        // else the caller's), as those answers are.
        const int64_t uid = ServiceReplies::integerParam(request, request.hasParam("queryUid") ? "queryUid" : "uid");
        for (const auto& [questionId, answers] : m_answers) {
            auto question = m_questions.find(questionId);
            if (question == m_questions.end() || uidOf(question->second) != uid)
                continue;
            for (const Json& answer : answers)
                if (answer.value("isAccepted", false) && uidOf(answer) != uid)
                    rows.push_back(Json { { "seqId", answer.value("seqId", int64_t(0)) }, { "answerId", answer.value("answerId", "") },
                        { "answerContent", answer.value("content", "") }, { "questionId", questionId },
                        { "postTime", answer.value("postTime", "") }, { "user", answer.value("user", Json::object()) } });
        }
        // Newest accepted first, each numbered in this list (below the
        // sample's highest number, so the run's accepts come above them).
        std::stable_sort(rows.begin(), rows.end(),
            [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
        int64_t number = 0;
        if (body.contains("result") && body["result"].is_array())
            for (const Json& row : body["result"])
                number = std::max(number, SampleIndex::integerOf(row, "seqId"));
        for (Json& row : rows)
            row["seqId"] = number--;
    } else {
        const Json& sample = body.contains("result") && body["result"].is_array() ? body["result"] : Json::array();
        for (const Json& row : sample) {
            bool hers = false;
            if (path == "message/list.json") {
                // A system message is addressed to one user.
                hers = SampleIndex::integerOf(row, "uid") == caller;
            } else if (path == "post/list/mine.json") {
                // A reply another wrote to one of her posts.
                auto post = m_posts.find(idOf(row, "topicId"));
                hers = post != m_posts.end() && uidOf(post->second) == caller && uidOf(row) != caller;
            } else {
                // A thank for an answer of hers: it names the answer, and
                // shows it as it is.
                if (const Json* answer = answerById(idOf(row, "answerId")); answer && uidOf(*answer) == caller) {
                    Json own = row;
                    own["answerContent"] = answer->value("content", "");
                    own["questionId"] = answer->value("questionId", "");
                    rows.push_back(std::move(own));
                }
                continue;
            }
            if (hers)
                rows.push_back(row);
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
    body["code"] = 0;
    body["result"] = pageOf(Json(rows), request, "seqId", ServiceReplies::mark(request, "maxSeqId"), false);
    return true;
}

const nlohmann::json* ServiceObjects::answerById(const std::string& answerId) const
{
    if (answerId.empty())
        return nullptr;
    for (const auto& [questionId, answers] : m_answers)
        for (const Json& answer : answers)
            if (idOf(answer, "answerId") == answerId)
                return &answer;
    return nullptr;
}

Json ServiceObjects::userRows(const std::string& path, int64_t uid) const
{
    auto hers = [uid](const Json& row) { return SampleIndex::integerOf(row.value("user", Json::object()), "uid") == uid; };
    std::vector<Json> rows;
    if (path == "topic/list/his.json") {
        for (const auto& [id, post] : m_posts)
            if (hers(post))
                rows.push_back(post);
    } else if (path == "question/list/his.json") {
        for (const auto& [id, question] : m_questions)
            if (hers(question))
                rows.push_back(question);
    } else if (path == "answer/list/post/his.json") {
        for (const auto& [questionId, answers] : m_answers) {
            auto question = m_questions.find(questionId);
            for (const Json& answer : answers) {
                if (!hers(answer))
                    continue;
                // A row of her answers names the question it answers.
                Json row = answer;
                if (question != m_questions.end()) {
                    row["questionContent"] = question->second.value("content", "");
                    row["questionNickname"] = SampleIndex::textOf(question->second.value("user", Json::object()), "nickname");
                }
                rows.push_back(std::move(row));
            }
        }
    } else if (path == "post/list/post/his.json") {
        for (const auto& [topicId, replies] : m_replies)
            for (const Json& reply : replies)
                if (hers(reply))
                    rows.push_back(reply);
    }
    newestWrittenFirst(rows);
    return Json(rows);
}

Json ServiceObjects::boardQuestions(const RecordedRequest& request) const
{
    // The app's board filter: the city, else the month of the birthday,
    // else those preparing ("bbStatus" 1), else the board.
    // A city is asked as the app names it ("江苏省-南京市"); a question
    // asked from one of its districts ("江苏省-南京市-鼓楼区") is the city's.
    const std::string city = request.param("city");
    const std::string birthday = request.param("babyBirthday");
    const bool preparing = request.param("bbStatus") == "1";
    const int64_t boardId = ServiceReplies::integerParam(request, "boardId");
    std::vector<Json> rows;
    for (const auto& [id, question] : m_questions) {
        bool belongs = !city.empty()   ? SampleIndex::inCity(SampleIndex::textOf(question, "city"), city)
            : !birthday.empty()        ? SampleIndex::textOf(question, "babyBirthday").substr(0, 7) == birthday.substr(0, 7)
            : preparing                ? SampleIndex::integerOf(question, "bbStatus") == 1
                                       : SampleIndex::integerOf(question, "boardId") == boardId;
        if (belongs)
            rows.push_back(question);
    }
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
    return pageOf(Json(rows), request, "seqId", ServiceReplies::mark(request, "maxSeqId"), false);
}

Json ServiceObjects::searchedQuestions(const std::string& keywords) const
{
    const std::vector<std::string> words = GoodsSearch::searchWords(keywords);
    std::vector<Json> rows;
    for (const auto& [id, question] : m_questions)
        if (GoodsSearch::holdsAll(SampleIndex::textOf(question, "content"), words))
            rows.push_back(question);
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
    return Json(rows);
}

Json ServiceObjects::searchedPosts(const std::string& keywords) const
{
    const std::vector<std::string> words = GoodsSearch::searchWords(keywords);
    std::vector<Json> rows;
    for (const auto& [id, post] : m_posts)
        if (GoodsSearch::holdsAll(SampleIndex::textOf(post, "title") + "\n" + SampleIndex::textOf(post, "content"), words))
            rows.push_back(post);
    std::stable_sort(rows.begin(), rows.end(),
        [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
    return Json(rows);
}

Json ServiceObjects::boardPosts(int64_t boardId, const std::string& path, const RecordedRequest& request) const
{
    const char* order = boardOrder(path);
    // The same-city board asked for a city (as the app names it) is that
    // city's posts, as its questions are.
    const std::string city = boardId == kCityBoard ? request.param("city") : std::string();
    std::vector<Json> rows;
    for (const auto& [id, post] : m_posts) {
        if (SampleIndex::integerOf(post, "boardId") != boardId)
            continue;
        if (!city.empty() && !SampleIndex::inCity(SampleIndex::textOf(post, "city"), city))
            continue;
        if (!ofAgesAsked(post, request))
            continue;
        if (path == "topic/list3.json" && !post.value("isRecommended", false))
            continue;
        rows.push_back(post);
    }
    std::stable_sort(rows.begin(), rows.end(),
        [order](const Json& a, const Json& b) { return SampleIndex::integerOf(a, order) > SampleIndex::integerOf(b, order); });
    // The next page is asked with the mark of the last post shown.
    std::optional<int64_t> mark;
    if (ServiceReplies::integerParam(request, "actionType") == 1 && request.hasParam(order))
        mark = ServiceReplies::integerParam(request, order);
    return pageOf(Json(rows), request, order, mark, false);
}

Json ServiceObjects::keyTips(const std::string& keyName) const
{
    std::vector<Json> tips;
    for (const auto& [id, post] : m_posts)
        if (SampleIndex::textOf(post, "title").find(keyName) != std::string::npos
            || SampleIndex::textOf(post, "content").find(keyName) != std::string::npos)
            tips.push_back(post);
    std::stable_sort(tips.begin(), tips.end(),
        [](const Json& a, const Json& b) { return SampleIndex::integerOf(a, "seqId") > SampleIndex::integerOf(b, "seqId"); });
    return Json(tips);
}

void ServiceObjects::agree(Json& node) const
{
    if (node.is_object()) {
        const Json* object = nullptr;
        const Json* written = nullptr; // a post or a question: it shows its writer's city
        auto find = [&](const auto& objects, const auto& id) {
            auto it = objects.find(id);
            return it == objects.end() ? nullptr : &it->second;
        };
        if (hasKeys(node, "uid", "nickname"))
            object = find(m_users, SampleIndex::integerOf(node, "uid"));
        else if (hasKeys(node, "topicId", "title", "postId"))
            object = written = find(m_posts, idOf(node, "topicId"));
        else if (hasKeys(node, "questionId", "content", "answerId"))
            object = written = find(m_questions, idOf(node, "questionId"));
        else if (hasKeys(node, "boardId", "boardName"))
            object = find(m_boards, SampleIndex::integerOf(node, "boardId"));
        else if (hasKeys(node, "vendorId", "shopName", "orderId"))
            object = find(m_vendors, idOf(node, "vendorId"));
        else if (hasKeys(node, "commodityId", "commodityName"))
            object = find(m_commodities, idOf(node, "commodityId"));
        else if (hasKeys(node, "subjectId", "title"))
            object = find(m_subjects, idOf(node, "subjectId"));
        if (object) {
            if (written && !node.contains("city") && written->contains("city"))
                node["city"] = (*written)["city"];
            // One author: a row names its object's writer.
            auto user = node.find("user");
            auto writer = object->find("user");
            if (user != node.end() && user->is_object() && writer != object->end() && writer->is_object()
                && SampleIndex::integerOf(*user, "uid") != SampleIndex::integerOf(*writer, "uid"))
                *user = *writer;
            for (auto& [key, value] : node.items()) {
                if (key == "seqId" || sessionOwn(key) || value.is_structured())
                    continue;
                auto same = object->find(key);
                if (same != object->end() && !same->is_structured())
                    value = *same;
            }
            // A user shown anywhere is who her page says: her name, city,
            // level, stage and baby, also where a row left them out.
            if (hasKeys(node, "uid", "nickname"))
                for (const char* key : { "nickname", "city", "level", "status", "babyBirthday", "babyGender", "gender", "profileImage" })
                    if (auto same = object->find(key); same != object->end() && !same->is_structured() && !node.contains(key))
                        node[key] = *same;
        }
        // A feed entry about a post or a question shows its figures.
        if (node.contains("referId") && (SampleIndex::integerOf(node, "feedType") == 3 || SampleIndex::integerOf(node, "feedType") == 2)) {
            const Json* about = SampleIndex::integerOf(node, "feedType") == 3 ? find(m_posts, idOf(node, "referId"))
                                                                               : find(m_questions, idOf(node, "referId"));
            if (about) {
                // Its writer is the post's or the question's.
                const Json* writer = nullptr;
                if (about->contains("user") && (*about)["user"].is_object()) {
                    if (node.contains("fromUser"))
                        node["fromUser"] = (*about)["user"];
                    writer = find(m_users, SampleIndex::integerOf((*about)["user"], "uid"));
                }
                // Its board, place, baby and time are what it opens, never
                // the feed's own: what the object leaves out is its writer's
                // (a baby she has not, none).
                for (const char* key : { "title", "content", "postTime", "viewCount", "commentCount", "city", "boardId", "bbStatus",
                         "babyBirthday", "reward" }) {
                    if (!node.contains(key))
                        continue;
                    if (about->contains(key) && !(*about)[key].is_structured())
                        node[key] = (*about)[key];
                    else if (writer && writer->contains(key) && !(*writer)[key].is_structured())
                        node[key] = (*writer)[key];
                    else if (std::string_view(key) == "babyBirthday")
                        node[key] = nullptr;
                }
            }
        }
    }
    if (node.is_structured())
        for (Json& value : node)
            agree(value);
}

} // namespace devservice
