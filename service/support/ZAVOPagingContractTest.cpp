// The paging contract every numbered list keeps, checked once over a table of
// the lists of posts, questions, answers and follow relations:
// - a first page sends the list's parameters, deletes exactly the stored rows
//   that list replaces, links each row to its author and tags it as the
//   list's, and raises only its own mark (to the reply's highest value);
// - a next page sends the mark it is given, reports more for a full page of
//   20 rows, deletes nothing, raises no mark and tags its rows likewise;
// - a failed first page reports the service's error and keeps every list.
// What is particular to one entity (its seeds, its rows, what a stored row
// must carry) stands in that entity's description below.
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/community/Topic.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::day;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;

namespace {

// The signed-in user. It differs from the users the lists are asked about (42 and 7) and from the
// authors of the reply rows (77 and 501), so a list that mixes up these roles cannot pass by
// coincidence.
constexpr int32_t kPagingUser = 12;

// One entity's part of the contract.
struct PagedEntity {
    const char* name;
    // A reply row of this entity.
    std::function<Json(const std::string& id, int64_t seqId)> row;
    // Next pages number their rows upwards (answers under a question) or down.
    bool ascending = false;
    // Stored rows, one per list or field a first page may delete, by name.
    std::function<void()> seed;
    // These names must match what `seed` inserts. A name listed here but never seeded reads as
    // deleted in every case, and a seed left out of the list could vanish unnoticed.
    std::vector<std::string> seedNames;
    std::function<bool(const std::string& seedName)> seedStored;
    // Whether a row of the reply is stored, linked to the reply's author.
    std::function<testing::AssertionResult(const std::string& id, int64_t seqId)> stored;
    // The marks a first page of some list of this entity raises.
    std::vector<const char*> marks;
};

// The caller passes `found` apart from the account because a null account alone could mean either
// a missing row or a row without its link, and the two get different messages.
testing::AssertionResult authoredBy77(bool found, const Account::Ptr& account, const std::string& id)
{
    if (!found)
        return testing::AssertionFailure() << id << " is not stored";
    if (!account || account->uid() != 77)
        return testing::AssertionFailure() << id << " is not linked to its author 77";
    return testing::AssertionSuccess();
}

// The seeds tied to this account are the ones that lists asked with queryUid 42 may delete by
// author. Reply rows name author 77, so they never count as rows of this user.
Account::Ptr seedAuthor42()
{
    auto author = context().insert<Account>();
    author->setUid(42);
    return author;
}

PagedEntity posts()
{
    PagedEntity e;
    e.name = "post";
    // The three numbers grow from one seqId but stay apart: for 105 they are 105, 1105 and 2105,
    // so a mark raised from the wrong field shows. Each row says board 5, yet the city board case
    // expects 16 on the stored row, so there the board must come from the request.
    e.row = [](const std::string& id, int64_t seqId) {
        return Json { { "topicId", id }, { "seqId", seqId }, { "title", "宝宝湿疹反反复复怎么办" },
            { "content", "最近天气干，宝宝脸上又起了一片。" }, { "boardId", 5 }, { "postTime", "2026-12-10 09:30:00" },
            { "lastReplyTime", 1000 + seqId }, { "recommendedTime", 2000 + seqId },
            { "user", { { "uid", 77 }, { "nickname", "糖糖麻麻" } } } };
    };
    // The b5 seeds share a board and differ in type, while b16 and b6 share a type and differ in
    // board, so a list that deletes by only one of the two is caught. No case deletes "b6-newest"
    // or "user42"; they must survive all the post lists.
    e.seedNames = { "b5-newest", "b5-reply", "b5-recommended", "b16-newest", "b6-newest", "fav", "main", "user42" };
    e.seed = [] {
        auto author = seedAuthor42();
        auto make = [&](const std::string& name, const std::function<void(Topic&)>& set) {
            auto t = context().insert<Topic>();
            t->setTopicId("seed-" + name);
            set(*t);
        };
        make("b5-newest", [](Topic& t) { t.setBoardId(5), t.setType(Topic::kNewest); });
        make("b5-reply", [](Topic& t) { t.setBoardId(5), t.setType(Topic::kByReply); });
        make("b5-recommended", [](Topic& t) { t.setBoardId(5), t.setType(Topic::kRecommended); });
        make("b16-newest", [](Topic& t) { t.setBoardId(16), t.setType(Topic::kNewest); });
        make("b6-newest", [](Topic& t) { t.setBoardId(6), t.setType(Topic::kNewest); });
        make("fav", [](Topic& t) { t.setIsFav(true); });
        // Has the recommended type but no board, so the recommended list of board 5 must leave it
        // alone while the main page list deletes it.
        make("main", [](Topic& t) { t.setIsMainPageShow(true), t.setType(Topic::kRecommended); });
        make("user42", [&](Topic& t) { t.setAccount(author); });
    };
    // Seeds have ids starting with "seed-" and reply rows with "new-", so a stored reply row can't
    // be taken for a surviving seed.
    e.seedStored = [](const std::string& name) { return bool(Topic::findByTopicId("seed-" + name)); };
    e.stored = [](const std::string& id, int64_t) {
        auto t = Topic::findByTopicId(id);
        return authoredBy77(bool(t), t ? t->account() : nullptr, id);
    };
    // All three are checked after each post case, including the lists that raise none, where each
    // must still read 100.
    e.marks = { "maxTopicLastReplyTime", "maxTopicID", "maxTopicRecommendedTime" };
    return e;
}

PagedEntity questions()
{
    PagedEntity e;
    e.name = "question";
    e.row = [](const std::string& id, int64_t seqId) {
        return Json { { "questionId", id }, { "seqId", seqId }, { "content", "宝宝晚上总醒怎么办？" },
            { "postTime", "2026-12-13 21:00:00" }, { "user", { { "uid", 77 }, { "nickname", "月亮船" } } } };
    };
    // Each seed differs in the one field some list deletes by. "newest", "search" and "april"
    // appear in no case's deleted set, so they show a list that deletes too much.
    e.seedNames = { "all", "recommended", "race", "reward", "newest", "search", "doctor", "fav", "user42", "city",
        "march", "april", "preparing", "board7" };
    e.seed = [] {
        auto author = seedAuthor42();
        auto make = [&](const std::string& name, const std::function<void(Question&)>& set) {
            auto q = context().insert<Question>();
            q->setQuestionId("seed-" + name);
            set(*q);
        };
        make("all", [](Question& q) { q.setType(Question::kAll); });
        make("recommended", [](Question& q) { q.setType(Question::kRecommended); });
        make("race", [](Question& q) { q.setType(Question::kRace); });
        make("reward", [](Question& q) { q.setType(Question::kReward); });
        make("newest", [](Question& q) { q.setType(Question::kNewest); });
        make("search", [](Question& q) { q.setType(Question::kSearch); });
        make("doctor", [](Question& q) { q.setType(Question::kAskDoctor); });
        make("fav", [](Question& q) { q.setIsFav(true); });
        make("user42", [&](Question& q) { q.setAccount(author); });
        make("city", [](Question& q) { q.setCity("浙江省-杭州市"); });
        // This and the next seed stand on either side of a month's end. The birthday list asks
        // with 2015-03-10 and must delete the 31st of March while keeping the 1st of April, so
        // neither an exact date match nor a range running a day too far passes.
        make("march", [](Question& q) { q.setBabyBirthday(day("2015-03-31")); });
        make("april", [](Question& q) { q.setBabyBirthday(day("2015-04-01")); });
        // The matching list passes "1" in place of a birthday and expects it to travel as
        // bbStatus, not as babyBirthday.
        make("preparing", [](Question& q) { q.setBbStatus(1); });
        make("board7", [](Question& q) { q.setBoardId(7); });
    };
    e.seedStored = [](const std::string& name) { return bool(Question::findByQuestionId("seed-" + name)); };
    e.stored = [](const std::string& id, int64_t) {
        auto q = Question::findByQuestionId(id);
        return authoredBy77(bool(q), q ? q->account() : nullptr, id);
    };
    // The "all" and "reward" lists raise the first mark and the board lists the second. The race,
    // recommended, doctor, favourites and user lists must leave both as they were.
    e.marks = { "maxQuestionID", "maxBoardQuestionID" };
    return e;
}

// The question whose detail page lists answers.
Question::Ptr answeredQuestion()
{
    // Every case starts with a fresh store, so the question is made when first asked for. Looking
    // it up first keeps a second call from inserting another Q-1.
    if (auto q = Question::findByQuestionId("Q-1"))
        return q;
    auto q = context().insert<Question>();
    q->setQuestionId("Q-1");
    q->setSeqId(9001);
    return q;
}

PagedEntity answers()
{
    PagedEntity e;
    e.name = "answer";
    e.row = [](const std::string& id, int64_t seqId) {
        return Json { { "answerId", id }, { "seqId", seqId }, { "questionId", "Q-1" }, { "content", "多喝水，注意休息。" },
            { "user", { { "uid", 77 }, { "nickname", "糖糖麻麻" } } } };
    };
    // The flag holds for the whole entity, so next pages of the received and user lists are
    // numbered 5000 to 5019 as well, though those lists ask with maxSeqId.
    e.ascending = true;
    // "by42" is both a received answer and one by user 42, so two different lists delete it. "his"
    // has the tag of the user's list but no author: that list deletes by author and must keep it.
    // "plain" has neither and survives every list.
    e.seedNames = { "detail-other-question", "received", "his", "by42", "plain" };
    e.seed = [] {
        auto author = seedAuthor42();
        auto make = [&](const std::string& name, const std::function<void(Answer&)>& set) {
            auto a = context().insert<Answer>();
            a->setAnswerId("seed-" + name);
            set(*a);
        };
        make("detail-other-question", [](Answer& a) {
            // Belongs to Q-2 although the detail list is asked for Q-1. Its deletion shows that
            // the detail flag decides, not the question.
            a.setQuestionId("Q-2");
            a.setIsTypeQuestionDetail(true);
        });
        make("received", [](Answer& a) { a.setType(Answer::kReceived); });
        make("his", [](Answer& a) { a.setType(Answer::kHis); });
        make("by42", [&](Answer& a) {
            a.setType(Answer::kReceived);
            a.setAccount(author);
        });
        make("plain", [](Answer&) {});
    };
    e.seedStored = [](const std::string& name) { return bool(Answer::findByAnswerId("seed-" + name)); };
    e.stored = [](const std::string& id, int64_t) {
        auto a = Answer::findByAnswerId(id);
        return authoredBy77(bool(a), a ? a->account() : nullptr, id);
    };
    // Only the received list raises this mark; the detail and user lists must leave it at 100.
    e.marks = { "maxAnswerID" };
    return e;
}

// A follow relation has no id of its own: rows are told apart by their
// sequence number, and each names another user as the one followed.
int32_t followedUid(int64_t seqId)
{
    // Gives 600 to 696, clear of the other user ids in these tests. The remainder is taken in 64
    // bits before the cast, so a large number loses nothing: 105 gives 608 and kBigMark gives 670.
    // The twenty consecutive numbers of a full page yield twenty different users.
    return 600 + static_cast<int32_t>(seqId % 97);
}

Fans::Ptr relation(int64_t seqId)
{
    auto rows = context().fetch<Fans>(key("seqId") == seqId);
    // Two rows with one number also give null, so a row stored twice fails just like a row that is
    // absent.
    return rows.size() == 1 ? rows.front() : nullptr;
}

PagedEntity followRelations()
{
    PagedEntity e;
    e.name = "follow relation";
    // The id is ignored, since the sequence number identifies the row. The status runs over 0, 1
    // and 2 with that number; 103 gives 1, so the later comparison of foreStatus with status is
    // not merely zero against zero.
    e.row = [](const std::string&, int64_t seqId) {
        auto user = [](int32_t uid) { return Json { { "uid", uid }, { "nickname", "用户" + std::to_string(uid) } }; };
        return Json { { "seqId", seqId }, { "status", seqId % 3 }, { "followTime", "2026-11-02 20:15:00" },
            { "user", user(501) }, { "toUser", user(followedUid(seqId)) } };
    };
    // This entity names no marks, so the mark checks have nothing to compare for its lists.
    e.seedNames = { "conversation", "follows7", "fans7", "follows8", "fans8" };
    e.seed = [] {
        auto make = [](const char* name, int16_t type, int32_t master) {
            auto row = context().insert<Fans>();
            // The seed's name is kept in the message text, as the relation has no id to hold it,
            // and `seedStored` looks it up there.
            row->setLastMessageContent(std::string(name));
            row->setFansType(type);
            row->setMasterUid(master);
        };
        make("conversation", Fans::kConversations, 0);
        // The seeds for 7 and 8 pair the same kinds with different owners. A list of user 7 must
        // delete one kind of one owner: "follows7" goes while "fans7" and "follows8" stay.
        make("follows7", Fans::kFollows, 7);
        make("fans7", Fans::kFans, 7);
        make("follows8", Fans::kFollows, 8);
        make("fans8", Fans::kFans, 8);
    };
    e.seedStored = [](const std::string& name) {
        return context().count<Fans>(key("lastMessageContent") == name) > 0;
    };
    // Sequence numbers are 64-bit: a row numbered past 32 bits is found by it.
    e.stored = [](const std::string&, int64_t seqId) {
        auto row = relation(seqId);
        if (!row)
            return testing::AssertionFailure() << "relation " << seqId << " is not stored once";
        if (!row->user() || row->user()->uid() != 501 || !row->toUser() || row->toUser()->uid() != followedUid(seqId))
            return testing::AssertionFailure() << "relation " << seqId << " is not linked to its two users";
        return testing::AssertionSuccess();
    };
    return e;
}

// One list of one entity.
struct PagingCase {
    // The tables below fill this struct by position, so a member added or moved here shifts the
    // values in each row. Rows may stop after `deleted`; the list then has no mark, and all the
    // entity's marks are expected to stay at 100.
    std::string name;
    PagedEntity entity;
    const char* path;
    std::function<void(Outcome&)> first;
    // Written as plain JSON and compared as texts, so 5 here matches "5" in the request. The
    // comparison is exact: a parameter that is missing or sent in addition fails the case.
    Json firstParams;
    std::function<void(Outcome&)> next; // asks with kBigMark
    Json nextParams;
    // Whether a stored row carries the list's tag, after a first and after a
    // next page (null: the list tags nothing).
    std::function<bool(const std::string& id, int64_t seqId)> taggedFirst;
    // When null, the next-page test falls back to `taggedFirst`. Only the main page list, whose
    // two pages tag their rows differently, sets this one.
    std::function<bool(const std::string& id, int64_t seqId)> taggedNext;
    // Compared as a whole set, so a seed deleted beyond these names fails the case as much as one
    // left behind.
    std::set<std::string> deleted;
    const char* markKey = nullptr; // raised by a first page, or null
    int64_t markValue = 0;
};

// The row type comes from what `find` returns, which must be a smart pointer with an
// `element_type`. The second parameter takes no part in deduction, so a plain lambda can be passed
// as `tag`.
template<class Find>
std::function<bool(const std::string&, int64_t)> byId(Find find, std::function<bool(const typename decltype(
                                                                      find(std::string()))::element_type&)> tag)
{
    // Both callables are captured by value because the result outlives the function that builds
    // the table. The sequence number is ignored, as these entities are looked up by id, and a row
    // that isn't stored counts as untagged.
    return [find, tag](const std::string& id, int64_t) {
        auto row = find(id);
        return row && tag(*row);
    };
}

std::vector<PagingCase> postCases()
{
    auto find = [](const std::string& id) { return Topic::findByTopicId(id); };
    // Captures by reference, which is fine while the table is being built; the predicate it
    // returns holds its own copies of the board and the tag.
    auto board = [&](int32_t boardId, int16_t tag) {
        return byId(find, [boardId, tag](const Topic& t) { return t.boardId() == boardId && t.type() == tag; });
    };
    PagedEntity e = posts();
    // The expected marks follow from the highest reply row, 105: the newest list keeps 105 itself,
    // the reply list 1000 + 105 and the recommended list 2000 + 105. Next pages must send kBigMark
    // in full, as "7000000123".
    std::vector<PagingCase> cases = {
        { "by reply", e, "/rest/topic/list.json",
            [](Outcome& o) { Topic::retrieveAllByReplyWithBoardId(5, "", "", o.success(), o.failure()); },
            { { "boardId", 5 }, { "actionType", 0 }, { "lastReplyTime", 0 } },
            [](Outcome& o) { Topic::retrieveAllMoreByReplyWithBoardId(5, "", "", kBigMark, o.more(), o.failure()); },
            { { "boardId", 5 }, { "actionType", 1 }, { "lastReplyTime", kBigMark } }, board(5, 2), nullptr,
            { "b5-reply" }, "maxTopicLastReplyTime", 1105 },
        { "newest", e, "/rest/topic/list2.json",
            [](Outcome& o) { Topic::retrieveAllWithBoardId(5, "", "", o.success(), o.failure()); },
            { { "boardId", 5 }, { "actionType", 0 }, { "seqId", 0 } },
            [](Outcome& o) { Topic::retrieveAllMoreWithBoardId(5, "", "", kBigMark, o.more(), o.failure()); },
            { { "boardId", 5 }, { "actionType", 1 }, { "seqId", kBigMark } }, board(5, 1), nullptr, { "b5-newest" },
            "maxTopicID", 105 },
        { "recommended", e, "/rest/topic/list3.json",
            [](Outcome& o) { Topic::retrieveRecommendedWithBoardId(5, "", "", o.success(), o.failure()); },
            { { "boardId", 5 }, { "actionType", 0 } },
            [](Outcome& o) { Topic::retrieveMoreRecommendedWithBoardId(5, "", "", kBigMark, o.more(), o.failure()); },
            { { "boardId", 5 }, { "actionType", 1 }, { "recommendedTime", kBigMark } }, board(5, 3), nullptr,
            { "b5-recommended" }, "maxTopicRecommendedTime", 2105 },
        // The city board asks for 50 a page; more pages still means 20 rows.
        { "city board newest", e, "/rest/topic/list2.json",
            [](Outcome& o) { Topic::retrieveAllWithBoardId(16, "浙江省-杭州市", "", o.success(), o.failure()); },
            { { "boardId", 16 }, { "city", "浙江省-杭州市" }, { "pagesize", 50 }, { "actionType", 0 }, { "seqId", 0 } },
            [](Outcome& o) {
                // The city must be passed here too: a next page repeats the first page's filters
                // and page size and changes only actionType and the mark.
                Topic::retrieveAllMoreWithBoardId(16, "浙江省-杭州市", "", kBigMark, o.more(), o.failure());
            },
            { { "boardId", 16 }, { "city", "浙江省-杭州市" }, { "pagesize", 50 }, { "actionType", 1 },
                { "seqId", kBigMark } },
            board(16, 1), nullptr, { "b16-newest" }, "maxTopicID", 105 },
        { "favourites", e, "/rest/topic/fav/list.json",
            [](Outcome& o) { Topic::retrieveFavWithQueryUid(42, o.success(), o.failure()); }, { { "queryUid", 42 } },
            [](Outcome& o) { Topic::retrieveMoreFavWithWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, byId(find, [](const Topic& t) { return t.isFav(); }),
            nullptr, { "fav" } },
        // A first page marks its rows as the main page's; a next page tags 3 only.
        { "main page", e, "/rest/topic/mp/list.json",
            [](Outcome& o) { Topic::retrieveMainPageAllSuccess(o.success(), o.failure()); }, { { "actionType", 0 } },
            [](Outcome& o) { Topic::retrieveMoreMainPageWithMainPageShowTime(kBigMark, o.more(), o.failure()); },
            { { "actionType", 1 }, { "mainPageShowTime", kBigMark } },
            byId(find, [](const Topic& t) { return t.type() == 3 && t.isMainPageShow(); }),
            byId(find, [](const Topic& t) { return t.type() == 3 && !t.isMainPageShow(); }), { "main" } },
        { "his", e, "/rest/topic/list/his.json",
            [](Outcome& o) { Topic::retrieveHisWithQueryUid(42, o.success(), o.failure()); }, { { "queryUid", 42 } },
            [](Outcome& o) { Topic::retrieveMoreHisWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, nullptr, nullptr, {} },
    };
    return cases;
}

std::vector<PagingCase> questionCases()
{
    auto find = [](const std::string& id) { return Question::findByQuestionId(id); };
    // The tags are written as bare numbers while the seeds use the named constants, so the table
    // also fixes which number each list stores.
    auto tagged = [&](int16_t tag) { return byId(find, [tag](const Question& q) { return q.type() == tag; }); };
    PagedEntity e = questions();
    // Builds the four board cases, which share a path, a board and a mark and differ in their
    // filters. They name no tag, so only storage, links, deletions and marks are checked for them.
    auto board = [&](const char* name, const char* city, const char* birthday, Json params,
                     std::set<std::string> deleted) {
        // A next page sends the same filters as the first page plus the mark, so its parameters
        // are derived rather than written out a second time.
        Json next = params;
        next["maxSeqId"] = kBigMark;
        // The lambdas run long after this call returns, so they capture strings of their own.
        std::string c = city, b = birthday;
        return PagingCase { name, e, "/rest/question/list/board.json",
            [c, b](Outcome& o) { Question::retrieveBoardQuestionWithBoardId(7, c, b, o.success(), o.failure()); },
            params,
            [c, b](Outcome& o) {
                Question::retrieveMoreBoardQuestionWithWithBoardId(7, c, b, kBigMark, o.more(), o.failure());
            },
            next, nullptr, nullptr, deleted, "maxBoardQuestionID", 105 };
    };
    // In the city case below a birthday is given as well, yet only "city" may go: "march" would
    // match the month but must stay, so the city takes precedence in choosing what is deleted.
    return {
        { "all", e, "/rest/question/list.json",
            [](Outcome& o) { Question::retrieveAllSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Question::retrieveMoreAllWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, tagged(1), nullptr, { "all" }, "maxQuestionID", 105 },
        { "race", e, "/rest/question/list/race.json",
            [](Outcome& o) { Question::retrieveRaceSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Question::retrieveMoreRaceWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, tagged(3), nullptr, { "race" } },
        { "recommended", e, "/rest/question/list/recommended.json",
            [](Outcome& o) { Question::retrieveRecommendedSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Question::retrieveMoreRecommendedWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, tagged(2), nullptr, { "recommended" } },
        { "reward", e, "/rest/question/reward/list.json",
            [](Outcome& o) { Question::retrieveRewardSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Question::retrieveMoreRewardWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, tagged(5), nullptr, { "reward" }, "maxQuestionID", 105 },
        { "doctor", e, "/rest/question/reward/doctor/list.json",
            [](Outcome& o) { Question::retrieveAskDoctorSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Question::retrieveMoreAskDoctorWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, tagged(9), nullptr, { "doctor" } },
        { "favourites", e, "/rest/question/fav/list.json",
            [](Outcome& o) { Question::retrieveFavWithQueryUid(42, o.success(), o.failure()); },
            { { "queryUid", 42 } },
            [](Outcome& o) { Question::retrieveMoreFavWithWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } },
            byId(find, [](const Question& q) { return q.isFav(); }), nullptr, { "fav" } },
        { "his", e, "/rest/question/list/his.json",
            [](Outcome& o) { Question::retrieveHisWithQueryUid(42, o.success(), o.failure()); }, { { "queryUid", 42 } },
            [](Outcome& o) { Question::retrieveMoreHisWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, nullptr, nullptr, {} },
        // Deletes every question of the user, whatever list showed it.
        { "unaccepted", e, "/rest/question/list/his/unaccepted.json",
            [](Outcome& o) { Question::retrieveHisUnacceptWithQueryUid(42, o.success(), o.failure()); },
            { { "queryUid", 42 } },
            [](Outcome& o) { Question::retrieveMoreHisUnacceptWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, nullptr, nullptr, { "user42" } },
        // The board lists delete by city, by birthday month, by preparing
        // askers or by board, across every list.
        board("board by city", "浙江省-杭州市", "2015-03-10",
            { { "boardId", 7 }, { "city", "浙江省-杭州市" }, { "babyBirthday", "2015-03-10" } }, { "city" }),
        board("board by birthday", "", "2015-03-10", { { "boardId", 7 }, { "babyBirthday", "2015-03-10" } },
            { "march" }),
        board("board preparing", "", "1", { { "boardId", 7 }, { "bbStatus", "1" } }, { "preparing" }),
        board("board", "", "", { { "boardId", 7 } }, { "board7" }),
    };
}

std::vector<PagingCase> answerCases()
{
    auto find = [](const std::string& id) { return Answer::findByAnswerId(id); };
    auto tagged = [&](int16_t tag) { return byId(find, [tag](const Answer& a) { return a.type() == tag; }); };
    PagedEntity e = answers();
    // The detail list's next call takes no mark from the caller. The seeds hold no answer to Q-1,
    // so minSeqId is expected to be 0, and not the question's own number 9001.
    return {
        // Replaces the detail answers of every question, not only this one's.
        { "detail", e, "/rest/answer/list.json",
            [](Outcome& o) { Answer::retrieveWithQuestion(answeredQuestion(), o.success(), o.failure()); },
            { { "questionId", "Q-1" } },
            [](Outcome& o) { Answer::retrieveMoreWithQuestion(answeredQuestion(), o.more(), o.failure()); },
            { { "questionId", "Q-1" }, { "minSeqId", 0 } },
            byId(find, [](const Answer& a) { return a.isTypeQuestionDetail(); }), nullptr,
            { "detail-other-question" } },
        // By tag: the received rows, "by42" among them.
        { "received", e, "/rest/answer/list/mine.json",
            [](Outcome& o) { Answer::retrieveReceivedSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Answer::retrieveMoreReceivedWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, tagged(Answer::kReceived), nullptr, { "received", "by42" }, "maxAnswerID",
            105 },
        // Every answer of user 42, whatever list showed it.
        { "his", e, "/rest/answer/list/post/his.json",
            [](Outcome& o) { Answer::retrieveHisWithQueryUid(42, o.success(), o.failure()); }, { { "queryUid", 42 } },
            [](Outcome& o) { Answer::retrieveMoreHisWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, tagged(Answer::kHis), nullptr, { "by42" } },
    };
}

std::vector<PagingCase> followCases()
{
    // Tagged with the list's kind, and with its owner where it has one (the
    // status then kept as received).
    auto tagged = [](int16_t type, int32_t master) {
        // Captured by value, since the predicate is called after this function has returned. A
        // master of 0 turns the owner and status checks off, as the conversations case needs.
        return [type, master](const std::string&, int64_t seqId) {
            auto row = relation(seqId);
            return row && row->fansType() == type
                && (!master || (row->masterUid() == master && row->foreStatus() == row->status()));
        };
    };
    PagedEntity e = followRelations();
    // The conversations list replaces relations of every kind and owner, so this set must stay
    // equal to the entity's `seedNames`.
    const std::set<std::string> everything { "conversation", "follows7", "fans7", "follows8", "fans8" };
    return {
        { "conversations", e, "/rest/follow/list2.json",
            [](Outcome& o) { Fans::retrieveReceivedSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Fans::retrieveMoreReceivedWithLastMessageTime(kBigMark, o.more(), o.failure()); },
            { { "lastMessageTime", kBigMark } }, tagged(Fans::kConversations, 0), nullptr, everything },
        { "follows of 7", e, "/rest/follow/list.json",
            [](Outcome& o) { Fans::retrieveAllNoticedFromMeReceivedWithUid(7, o.success(), o.failure()); },
            { { "queryUid", 7 } },
            [](Outcome& o) { Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(kBigMark, 7, o.more(), o.failure()); },
            { { "queryUid", 7 }, { "seqId", kBigMark } }, tagged(Fans::kFollows, 7), nullptr, { "follows7" } },
        { "fans of 7", e, "/rest/follow/fans/list.json",
            [](Outcome& o) { Fans::retrieveAllNoticedToMeReceivedWithUid(7, o.success(), o.failure()); },
            { { "queryUid", 7 } },
            [](Outcome& o) { Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(kBigMark, 7, o.more(), o.failure()); },
            { { "queryUid", 7 }, { "seqId", kBigMark } }, tagged(Fans::kFans, 7), nullptr, { "fans7" } },
    };
}

std::vector<PagingCase> everyPagedList()
{
    std::vector<PagingCase> all;
    // An initializer list holds its elements as const. Taking `cases` by value makes a copy that
    // can be changed, which the renaming and the move below depend on.
    for (auto cases : { postCases(), questionCases(), answerCases(), followCases() })
        for (auto& c : cases) {
            // Names such as "his" and "favourites" occur under several entities; the prefix keeps
            // the traces apart, as in "post: his". It must be added before the case is moved away.
            c.name = std::string(c.entity.name) + ": " + c.name;
            all.push_back(std::move(c));
        }
    return all;
}

// Each round runs in the same order: `start` prepares store, marks and request log, the test
// routes a reply, calls the list, waits with `run`, and then reads back what was sent and stored.
class ZAVOPagingContractTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        // Comes after the base class's set-up. The uid and token the client adds to requests are
        // left out of the parameter comparison, so the cases need not name this user.
        Account::initUserDefaultWithUid(std::to_string(kPagingUser), "t");
    }

    // Returns after the first callback of either kind. A failed assertion here leaves only this
    // helper, not the test, so each test checks the number of callbacks itself straight
    // afterwards.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // A fresh store holding the entity's seeds, every mark at 100.
    void start(const PagingCase& c)
    {
        // Must come before seeding, or the seeds would go into the store that is being replaced.
        Context::resetDefaultContext();
        c.entity.seed();
        // Defaults are not part of the store, so a mark raised by one case would carry over to the
        // next unless it is set back here.
        for (const char* mark : c.entity.marks)
            UserDefaults::standard().setInteger(mark, 100);
        // Several lists share a path, such as the newest list and the city board. With the log
        // cleared, the last request on a path can only be from the current round.
        server.clearRequests();
    }

    std::set<std::string> deletedSeeds(const PagedEntity& e)
    {
        std::set<std::string> gone;
        // Goes by the seeds alone; reply rows stored in the meantime don't affect the result.
        for (const auto& name : e.seedNames)
            if (!e.seedStored(name))
                gone.insert(name);
        return gone;
    }

    void expectMarks(const PagingCase& c, bool raised)
    {
        // Goes through all the entity's marks, not only the one the case names, so a list that
        // raises a neighbouring mark is caught. Keys are compared by their text, not by pointer.
        for (const char* mark : c.entity.marks)
            EXPECT_EQ(UserDefaults::standard().integerForKey(mark),
                raised && c.markKey && std::string(c.markKey) == mark ? c.markValue : 100)
                << mark;
    }
};

TEST_F(ZAVOPagingContractTest, EveryListFirstPage)
{
    // 64-bit sequence numbers: one row is numbered past 32 bits.
    const std::pair<const char*, int64_t> rows[] = { { "new-a", 105 }, { "new-b", 99 }, { "new-c", 103 },
        { "new-big", kBigMark } };
    // The rows come as 105, 99, 103, with the highest first: a mark taken from the last row would
    // read 103 instead of 105. Row 99 lies below the starting mark of 100 and must be stored all
    // the same.
    for (const PagingCase& c : everyPagedList()) {
        SCOPED_TRACE(c.name);
        start(c);
        Json reply = Json::array();
        for (auto& [id, seqId] : rows)
            reply.push_back(c.entity.row(id, seqId));
        // The big row would raise the marks past what the case names.
        if (c.markKey)
            reply.erase(reply.end() - 1);
        server.route("GET", c.path, ok(reply));

        // Declared before the call because the callbacks write into this object through its
        // address.
        Outcome o;
        c.first(o);
        run(o);
        // A failure callback also ends the wait, so this line tells success from failure. It stops
        // the whole test, and the lists after this one are then not tried.
        ASSERT_EQ(o.successes, 1);
        auto request = server.lastRequest(c.path);
        ASSERT_TRUE(request);
        EXPECT_EQ(paramsOf(*request), asTexts(c.firstParams));
        EXPECT_EQ(deletedSeeds(c.entity), c.deleted);
        // Runs to the reply's size, not the array's, because the big row has been dropped for
        // lists that raise a mark.
        for (size_t i = 0; i < reply.size(); ++i) {
            auto [id, seqId] = rows[i];
            EXPECT_TRUE(c.entity.stored(id, seqId));
            // Calling an empty std::function throws, so lists without a tag must skip this check.
            if (c.taggedFirst) {
                EXPECT_TRUE(c.taggedFirst(id, seqId)) << id;
            }
        }
        expectMarks(c, true);
    }
}

TEST_F(ZAVOPagingContractTest, EveryListNextPage)
{
    for (const PagingCase& c : everyPagedList()) {
        // The two sides of the limit: 19 rows must report no more pages and 20 must report more,
        // for the city board's page size of 50 too.
        for (int count : { 19, 20 }) {
            SCOPED_TRACE(c.name + " with " + std::to_string(count) + " rows");
            start(c);
            Json reply = Json::array();
            // Numbers run from 5000 up to 5019 or down to 4981. All lie above the starting mark of
            // 100, so a next page that wrongly raised a mark would show.
            auto seqIdOf = [&](int i) { return c.entity.ascending ? 5000 + i : 5000 - i; };
            for (int i = 0; i < count; ++i)
                reply.push_back(c.entity.row("new-" + std::to_string(i), seqIdOf(i)));
            server.route("GET", c.path, ok(reply));

            Outcome o;
            c.next(o);
            run(o);
            ASSERT_EQ(o.successes, 1);
            // `hasMore` starts out unset, and an unset value equals neither true nor false, so a
            // callback that never delivered it fails here for both counts.
            EXPECT_EQ(o.hasMore, count == 20);
            auto request = server.lastRequest(c.path);
            ASSERT_TRUE(request);
            EXPECT_EQ(paramsOf(*request), asTexts(c.nextParams));
            EXPECT_TRUE(deletedSeeds(c.entity).empty()) << "a next page deletes nothing";
            expectMarks(c, false);
            // Copies whichever predicate applies; it stays empty when the list has neither, and
            // the check below is then skipped.
            auto tagged = c.taggedNext ? c.taggedNext : c.taggedFirst;
            for (int i = 0; i < count; ++i) {
                std::string id = "new-" + std::to_string(i);
                EXPECT_TRUE(c.entity.stored(id, seqIdOf(i)));
                if (tagged) {
                    EXPECT_TRUE(tagged(id, seqIdOf(i))) << id;
                }
            }
        }
    }
}

TEST_F(ZAVOPagingContractTest, AFailedFirstPageTellsTheServicesErrorAndKeepsEveryList)
{
    for (const PagingCase& c : everyPagedList()) {
        SCOPED_TRACE(c.name);
        start(c);
        // Only the first page is tried. The seeds are in the store when the error arrives, so a
        // list that deleted its old rows before looking at the reply would be caught below.
        server.route("GET", c.path, entitytest::serviceError(-500));
        Outcome o;
        c.first(o);
        run(o);
        // Must come before the error is read: only the failure callback fills that optional, and
        // reading it while empty is undefined.
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, -500);
        // The reply carries a code and a null result but no text, so the message has to be found
        // from the code -500.
        EXPECT_EQ(o.error->localizedDescription(), "服务器数据库错误");
        EXPECT_TRUE(deletedSeeds(c.entity).empty());
        // With `raised` false even the case's own mark must still read 100.
        expectMarks(c, false);
    }
}

} // namespace
