/*
 * Drives the question entity's network calls and derived values against a local test server and
 * checks what ends up in the entity store and what went over the wire. A test routes canned JSON
 * to a path, starts a call with an Outcome that counts successes and failures, waits until the
 * Outcome is done, and then reads the stored rows or the last request. Objects inserted beforehand
 * stand for data the app already has, so many checks ask which side wins when a reply disagrees
 * with a stored row. The route must be set before the call that uses it.
 */
#include "service/questions/Question.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Answer.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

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

// A mark beyond 32 bits: sequence numbers of the service outgrow them.
Json questionJson(const std::string& id, int64_t seqId, int64_t uid = 77)
{
    // There is no followStatus, type or attachmentList here, so tests add just the field they are
    // about. The default asker, 77, is the uid that tests store beforehand when they want a row to
    // meet a known account.
    return { { "questionId", id }, { "seqId", seqId }, { "content", "宝宝晚上总醒怎么办？" },
        { "postTime", "2026-12-13 21:00:00" }, { "user", { { "uid", uid }, { "nickname", "月亮船" } } } };
}

// Numbers fall as the rows go on, newest first: two rows from 900 are new-0 with 900 and new-1
// with 899.
Json questionRows(int count, int64_t firstSeqId, const std::string& prefix = "new-")
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(questionJson(prefix + std::to_string(i), firstSeqId - i));
    return rows;
}


// Adds seeding and waiting to the service fixture. The context, server and loop that the tests use
// come from outside this class.
class QuestionTest : public ZAVOServiceTestFixture {
protected:
    // The refresher outlives the call that starts it, and a call made while it runs gets no
    // callbacks of its own. Stopping it here lets the next test start one, and it happens before
    // the base fixture takes its own parts down.
    void TearDown() override
    {
        Question::resetCallboardMessageRefresher();
        ZAVOServiceTestFixture::TearDown();
    }

    // The assertion leaves only this helper, not the calling test. A timeout is therefore
    // reported, but the test goes on, which is why the tests still check the outcome and assert on
    // pointers before using them.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Stored questions, one per list or field that a first page may delete.
    void seed()
    {
        // This account has a fixed uid, 42, which differs from the default asker in questionJson,
        // so rows from a reply do not attach themselves to the seeded one.
        auto author = context().insert<Account>();
        author->setUid(42);
        // Each seed gets an id of "seed-" plus its name and one setting, so it can belong to one
        // list only by that setting.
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
        // March 31 and April 1 are neighbouring days on two sides of a month's end, so a choice by
        // month takes one of these two rows and leaves the other.
        make("march", [](Question& q) { q.setBabyBirthday(day("2015-03-31")); });
        make("april", [](Question& q) { q.setBabyBirthday(day("2015-04-01")); });
        make("preparing", [](Question& q) { q.setBbStatus(1); });
        make("board7", [](Question& q) { q.setBoardId(7); });
    }

    std::set<std::string> deletedSeeds()
    {
        std::set<std::string> gone;
        for (const char* name : { "all", "recommended", "race", "reward", "newest", "search", "doctor", "fav", "user42",
                 "city", "march", "april", "preparing", "board7" })
            if (!Question::findByQuestionId(std::string("seed-") + name))
                gone.insert(name);
        return gone;
    }
};

// --- lists (the paging contract of every list: ZAVOPagingContractTest) ------------

TEST_F(QuestionTest, EmptyFirstPageEmptiesTheList)
{
    // The seed gives the zero below its meaning: with no stored row of the list, the count would
    // be zero before the request too.
    seed();
    server.route("GET", "/rest/question/list.json", ok(Json::array()));
    Outcome o;
    Question::retrieveAllSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(context().count<Question>(key("type") == 1), 0u);
}

// Checks both ends of the call: a filled list gives a question that carries the list's type, and
// an empty list is still a success, with a null question.
TEST_F(QuestionTest, LatestQuestionIsARowOfTheNewestList)
{
    server.route("GET", "/rest/question/list/newest.json", ok(questionRows(2, 900)));
    Question::Ptr latest;
    Outcome o;
    // The callback takes a question, so it is written out here and raises successes itself;
    // without that, run() would wait until it timed out.
    Question::retrieveLatestQuestionSuccess(
        [&](const Question::Ptr& q) {
            latest = q;
            ++o.successes;
        },
        o.failure());
    run(o);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->type(), Question::kNewest);

    // Routing the same path again replaces the reply for the second half of the test.
    server.route("GET", "/rest/question/list/newest.json", ok(Json::array()));
    Outcome empty;
    // A null result alone would not show that the callback ran, so the call is recorded
    // separately. At this point latest still holds the question from the first half, and it can
    // become null only through the callback.
    bool called = false;
    Question::retrieveLatestQuestionSuccess(
        [&](const Question::Ptr& q) {
            called = true;
            latest = q;
            ++empty.successes;
        },
        empty.failure());
    run(empty);
    EXPECT_TRUE(called);
    EXPECT_FALSE(latest);
}

// The stored question and the reply's first row share the id q-1, and the stored account, the
// rows' user and the queried uid are all 77. The row has to update the stored question in place
// instead of adding a second one.
TEST_F(QuestionTest, UserListKeepsTheKnownAskersFollowStatus)
{
    auto asker = context().insert<Account>();
    asker->setUid(77);
    asker->setFollowStatus(2);
    auto stored = context().insert<Question>();
    stored->setQuestionId("q-1");
    stored->setType(Question::kAll);
    stored->setAccount(asker);

    Json row = questionJson("q-1", 300);
    row["content"] = "改过的问题";
    // The reply says 0 where the stored account has 2. The second row names the same user with no
    // follow status at all, so the 2 has to survive both forms.
    row["user"]["followStatus"] = 0;
    server.route("GET", "/rest/question/list/his.json", ok(Json::array({ row, questionJson("q-2", 299) })));
    Outcome o;
    Question::retrieveHisWithQueryUid(77, o.success(), o.failure());
    run(o);

    EXPECT_EQ(context().count<Question>(key("questionId") == "q-1"), 1u);
    EXPECT_EQ(stored->content(), "改过的问题");
    // The content is taken from the row, but the question stays in the list it was in: reading a
    // user's questions does not move it out of kAll.
    EXPECT_EQ(stored->type(), Question::kAll);
    EXPECT_EQ(asker->followStatus(), 2);
    EXPECT_TRUE(Question::findByQuestionId("q-2"));
}

// --- one question -----------------------------------------------------------------

TEST_F(QuestionTest, DetailOfANewQuestion)
{
    struct Case {
        int32_t listType;
        int commentCount;
        int16_t expectedType;
    };
    // The type a new question gets depends on the list it was opened from and on its comments.
    // List 3 holds only while there are none: 3 with 2 comments gives -1, 3 with 0 gives 3, and 1
    // with 2 comments stays 1.
    for (const Case& c : { Case { 3, 2, -1 }, Case { 3, 0, 3 }, Case { 1, 2, 1 } }) {
        SCOPED_TRACE(testing::Message() << c.listType << "/" << c.commentCount);
        // Without a fresh context the second case would find d-1 stored by the first, and a stored
        // question keeps its type instead of taking one from the arguments.
        Context::resetDefaultContext();
        Json reply = questionJson("d-1", 500);
        reply["commentCount"] = c.commentCount;
        reply["isFav"] = true;
        server.route("GET", "/rest/question/detail.json", ok(reply));
        Question::Ptr got;
        Outcome o;
        Question::retrieveQuestionDetailWithQuestionId("d-1", c.listType,
            [&](const Question::Ptr& q) {
                got = q;
                ++o.successes;
            },
            o.failure());
        run(o);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->type(), c.expectedType);
        // The reply says true, yet the flag stays false: a detail does not make a question a
        // favourite.
        EXPECT_FALSE(got->isFav());
        // Only the id is sent. The list type is used on this side alone, to choose the type of a
        // new row.
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/question/detail.json")), asTexts({ { "questionId", "d-1" } }));
    }
}

TEST_F(QuestionTest, DetailOfAStoredQuestionKeepsItsListAndTakesNewAttachments)
{
    // Every row takes the reply's number; a search result keeps its place in
    // the results, which the reply does not name.
    for (int16_t storedType : { 8, 1 }) {
        SCOPED_TRACE(storedType);
        Context::resetDefaultContext();
        auto stored = context().insert<Question>();
        stored->setQuestionId("d-1");
        stored->setType(storedType);
        stored->setSeqId(4);
        // Only the search result, type 8, has a place to lose. The other case starts at 0, so the
        // reply's 9 would show up in either case.
        stored->setSearchIndex(storedType == 8 ? 44 : 0);
        auto old = context().insert<Attachment>();
        old->setAttId("old");
        stored->addAttachmentsObject(old);

        Json reply = questionJson("d-1", 500);
        // Both the reply and the list type passed below say 3, which is neither of the stored
        // types, so a change from either source would be seen.
        reply["type"] = 3;
        reply["searchIndex"] = 9;
        reply["attachmentList"] = Json::array({ { { "attId", "new" }, { "fileUrl", "http://h/n.jpg" } } });
        server.route("GET", "/rest/question/detail.json", ok(reply));
        Question::Ptr got;
        Outcome o;
        Question::retrieveQuestionDetailWithQuestionId("d-1", 3,
            [&](const Question::Ptr& q) {
                got = q;
                ++o.successes;
            },
            o.failure());
        run(o);
        // This compares the pointers: the call must hand back the stored object itself, so holders
        // of it see the update.
        ASSERT_EQ(got, stored);
        EXPECT_EQ(got->type(), storedType);
        EXPECT_EQ(got->seqId(), 500);
        EXPECT_EQ(got->searchIndex(), storedType == 8 ? 44 : 0);
        auto attachments = got->attachments();
        // The reply's list replaces the stored one. Had the two been merged, there would be two
        // attachments here, old and new.
        ASSERT_EQ(attachments.size(), 1u);
        EXPECT_EQ(attachments[0]->attId(), "new");
        // Only the link went; the old attachment row stays.
        EXPECT_FALSE(old->isDeleted());
    }
}

TEST_F(QuestionTest, DetailWithoutAnObjectFails)
{
    // The service reports success but sends null in place of a question, and the caller must then
    // get the failure callback, not a success without an object.
    server.route("GET", "/rest/question/detail.json", ok(nullptr));
    Outcome o;
    Question::retrieveQuestionDetailWithQuestionId("d-1", 1, [&](const Question::Ptr&) { ++o.successes; }, o.failure());
    run(o);
    EXPECT_EQ(o.failures, 1);
}

// --- changes ------------------------------------------------------------------------

TEST_F(QuestionTest, CreateSendsTheCurrentUserAndTheAttachments)
{
    Account::makeTempAccount();
    auto me = Account::me();
    me->setNickname("小雨妈妈");
    auto other = context().insert<Account>();
    other->setUid(55);
    auto question = context().insert<Question>();
    question->setQuestionId("NEW-UUID");
    question->setContent("宝宝发烧38.5度怎么办");
    question->setType(Question::kReward);
    question->setReward(50);
    // The question is given another account, uid 55, on purpose. What is sent must name the
    // current user, uid 1000, whatever account the question holds.
    question->setAccount(other);
    auto photo = context().insert<Attachment>();
    photo->setAttId("att-1");
    photo->setFileUrl("http://h/p.jpg");
    // The image bytes exist only on this side; the check at the end makes sure they stay out of
    // the JSON while the id and URL go in.
    photo->setImage(platform::store::Data { 1, 2, 3 });
    question->addAttachmentsObject(photo);

    // The reply's data is a bare number, and it becomes the sequence number of the question that
    // was created.
    server.route("POST", "/rest/question/create.json", ok(1234));
    Outcome o;
    question->syncCreateSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(question->seqId(), 1234);

    auto request = server.lastRequest("/rest/question/create.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    // The whole question travels as one parameter, jsonContent, whose value is itself JSON text.
    // It has to be parsed a second time before its fields can be read.
    auto params = paramsOf(*request);
    ASSERT_EQ(params.size(), 1u);
    Json sent = Json::parse(params["jsonContent"].get<std::string>());
    EXPECT_FALSE(sent.contains("account"));
    EXPECT_FALSE(sent.contains("searchIndex")) << "the search page's number is ours";
    EXPECT_EQ(sent["questionId"], "NEW-UUID");
    EXPECT_EQ(sent["content"], "宝宝发烧38.5度怎么办");
    EXPECT_EQ(sent["type"], 5);
    EXPECT_EQ(sent["reward"], 50);
    // A time that was never set is sent as an empty string; the key is not left out.
    EXPECT_EQ(sent["postTime"], "");
    EXPECT_EQ(sent["user"]["uid"], 1000);
    EXPECT_EQ(sent["user"]["nickname"], "小雨妈妈");
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    EXPECT_EQ(sent["attachmentList"][0]["attId"], "att-1");
    EXPECT_EQ(sent["attachmentList"][0]["fileUrl"], "http://h/p.jpg");
    EXPECT_FALSE(sent["attachmentList"][0].contains("image"));
}

TEST_F(QuestionTest, CreateWithoutAttachmentsSendsAnEmptyList)
{
    Account::makeTempAccount();
    auto question = context().insert<Question>();
    question->setQuestionId("Q");
    // With no attachments the key must still hold an array, not null. The text can be checked
    // directly, with no request.
    EXPECT_EQ(Json::parse(question->createJsonContent())["attachmentList"], Json::array());
}

TEST_F(QuestionTest, FailedCreateKeepsTheQuestion)
{
    Account::makeTempAccount();
    auto question = context().insert<Question>();
    question->setQuestionId("Q");
    server.route("POST", "/rest/question/create.json", entitytest::serviceError(-1003));
    Outcome o;
    question->syncCreateSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.failures, 1);
    // The code -1003 from the service turns into a text for the user, here that there are not
    // enough coins.
    EXPECT_EQ(o.error->localizedDescription(), "金币不足");
    EXPECT_FALSE(question->isDeleted());
    // The number is still the initial 0, and the row is still stored, so the same question can be
    // sent again.
    EXPECT_EQ(question->seqId(), 0);
}

TEST_F(QuestionTest, FavouriteDeleteCalls)
{
    // The favourite calls take the id from this object, while the delete call is static and is
    // given the same id as text. One expected parameter list therefore fits all three cases.
    auto question = context().insert<Question>();
    question->setQuestionId("Q-9");
    struct Case {
        const char* path;
        std::function<void(Outcome&)> call;
    };
    const Case cases[] = {
        { "/rest/question/fav/add.json", [&](Outcome& o) { question->syncFavSuccess(o.success(), o.failure()); } },
        { "/rest/question/fav/del.json", [&](Outcome& o) { question->syncUnfavSuccess(o.success(), o.failure()); } },
        { "/rest/question/delete.json",
            [&](Outcome& o) { Question::syncDeleteWithQuestionId("Q-9", o.success(), o.failure()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Null data counts as success for these calls, unlike for the detail, which needs an
        // object.
        server.route("POST", c.path, ok(nullptr));
        Outcome o;
        c.call(o);
        run(o);
        EXPECT_EQ(o.successes, 1);
        auto request = server.lastRequest(c.path);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "POST");
        EXPECT_EQ(paramsOf(*request), asTexts({ { "questionId", "Q-9" } }));
    }
    // The callers set the flag; the calls leave it alone.
    EXPECT_FALSE(question->isFav());
}

// --- derived values ------------------------------------------------------------------

TEST_F(QuestionTest, LastUpdatedAnswerSeqIdCountsOnlyWhileTheAnswerIsStored)
{
    auto question = context().insert<Question>();
    // The mark is 7000000123, above the 32-bit limit of 4294967295. A number cut to 32 bits would
    // give a different cache key.
    question->setSeqId(kBigMark);
    EXPECT_EQ(question->cacheKey(), "lastAnswerSeqid:7000000123");
    EXPECT_EQ(question->lastUpdatedAnswerSeqId(), 0);
    // The value is kept even while it reads as 0: once an answer with number 57 is stored, 57
    // comes back without being set again, and it goes back to 0 when that answer is deleted.
    question->setLastUpdatedAnswerSeqId(57);
    EXPECT_EQ(question->lastUpdatedAnswerSeqId(), 0);
    auto answer = context().insert<Answer>();
    answer->setSeqId(57);
    EXPECT_EQ(question->lastUpdatedAnswerSeqId(), 57);
    context().deleteObject(answer);
    EXPECT_EQ(question->lastUpdatedAnswerSeqId(), 0);
}

TEST_F(QuestionTest, BirthdayTextsWithoutABirthday)
{
    auto question = context().insert<Question>();
    // With no birthday set, both texts say that the parents are preparing for pregnancy. A date
    // gives year, month and day, with the month padded to two digits.
    EXPECT_EQ(question->formattedBirthday(), "备孕中");
    EXPECT_EQ(question->relativeBirthday(), "备孕中");
    question->setBabyBirthday(day("2015-03-10"));
    EXPECT_EQ(question->formattedBirthday(), "2015年03月10日");
}

TEST_F(QuestionTest, NullAskerGetsAPlaceholderAndMissingFollowStatusIsKept)
{
    auto known = context().insert<Account>();
    known->setUid(77);
    known->setFollowStatus(2);
    Json rows = Json::array({ questionJson("a", 10), questionJson("b", 9) });
    // Only row b loses its user. Row a keeps user 77 without a follow status, so one reply covers
    // both a missing user and a missing field.
    rows[1]["user"] = nullptr;
    server.route("GET", "/rest/question/list.json", ok(rows));
    Outcome o;
    Question::retrieveAllSuccess(o.success(), o.failure());
    run(o);
    // The row is attached to the account that was already stored, and the status 2 stays because
    // the reply says nothing about it.
    EXPECT_EQ(Question::findByQuestionId("a")->account(), known);
    EXPECT_EQ(known->followStatus(), 2);
    auto placeholder = Question::findByQuestionId("b")->account();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->uid(), Account::kGuestUid);
    EXPECT_EQ(placeholder->isGuest(), 1);
}

// --- the refresher -------------------------------------------------------------------

TEST_F(QuestionTest, RefresherRunsEveryTenMinutesFromTheFirstCallOnly)
{
    const char* path = "/rest/question/list.json";
    // The replies are used in order: the first request gets two rows, the second an error. This
    // lets one test see both a good and a failed refresh.
    server.route("GET", path, std::vector<devservice::Reply> { ok(questionRows(2, 700)), entitytest::serviceError(-400) });
    Outcome o;
    Question::retrieveCallboardMessageSuccess(o.success(), o.failure());
    Outcome later;
    // The second call comes while the refresher is already running, so it neither sends a request
    // nor keeps its callbacks.
    Question::retrieveCallboardMessageSuccess(later.success(), later.failure());

    loop().runUntilIdle();
    ASSERT_TRUE(wait([&] { return o.successes == 1; }));
    EXPECT_EQ(server.requestCount(path), 1u);
    EXPECT_EQ(context().count<Question>(key("type") == 1), 2u);

    // At 599 seconds nothing may be due yet. Draining the background queue and then the loop gives
    // a request sent too early the chance to show up in the count.
    loop().advance(599);
    platform::DispatchQueue::global().drain();
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(path), 1u);

    // One more second makes 600, the full ten minutes. The wait is for the failure itself, because
    // this Outcome already counts a success and would be done at once.
    loop().advance(1);
    ASSERT_TRUE(wait([&] { return o.failures == 1; }));
    EXPECT_EQ(server.requestCount(path), 2u);
    EXPECT_EQ(o.error->code, -400);
    // The second refresh also reported to the first caller's callbacks; the later ones were never
    // called.
    EXPECT_FALSE(later.done());
}

} // namespace
