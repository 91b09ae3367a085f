/*
 * Drives the Answer service calls against the fixture's server and checks both the parameters sent
 * and the rows left in the store. Where callbacks are expected, a test routes a reply, starts the
 * call with an Outcome's callbacks and passes that Outcome to run, which waits for it before
 * anything is checked. Routes, rows and question Q-1 persist within a test, so a later call builds
 * on what an earlier one stored. The last test takes its replies from sample data instead of rows
 * written here.
 */
#include "service/questions/Answer.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;

namespace {

// One answer as the service sends it. The author is nested under "user", while the entity's
// relation is called account, so the link depends on the import step and not on matching names.
// The defaults cover question Q-1 and author 77, so a test spells out only what it varies.
Json answerJson(const std::string& id, int64_t seqId, const std::string& questionId = "Q-1", int64_t uid = 77)
{
    return { { "answerId", id }, { "seqId", seqId }, { "questionId", questionId }, { "content", "多喝水，注意休息。" },
        { "user", { { "uid", uid }, { "nickname", "糖糖麻麻" } } } };
}

class AnswerTest : public ZAVOServiceTestFixture {
public:
    // The question whose detail page lists answers.
    Question::Ptr question()
    {
        // Looking the row up first lets a test call question() again and again and still read the
        // mark that an earlier page stored on it.
        if (auto q = Question::findByQuestionId("Q-1"))
            return q;
        auto q = context().insert<Question>();
        q->setQuestionId("Q-1");
        // Far from the answers' own numbers, so a mark wrongly taken from the question would show
        // as 9001 instead of 57.
        q->setSeqId(9001);
        return q;
    }

protected:
    // Has to return void because ASSERT_TRUE leaves its function with a bare return. It leaves
    // only this helper: after a timeout the test is marked failed, but its body goes on.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }
};

// This list grows towards newer answers: the next page asks with minSeqId, the highest number
// seen, where the lists of received and written answers page with a maxSeqId.
TEST_F(AnswerTest, DetailListPagesUpwardsFromTheHighestAnswerSeen)
{
    const char* path = "/rest/answer/list.json";
    // The highest number sits in the middle row, so 57 can only come from a maximum over the page;
    // taking the first or the last row would give 50 or 53.
    server.route("GET", path, ok(Json::array({ answerJson("a1", 50), answerJson("a2", 57), answerJson("a3", 53) })));
    Outcome first;
    Answer::retrieveWithQuestion(question(), first.success(), first.failure());
    run(first);
    EXPECT_EQ(question()->lastUpdatedAnswerSeqId(), 57);

    // The next answer's number does not fit in 32 bits, so the mark has to stay 64-bit from the
    // reply through the store to the next query.
    server.route("GET", path, ok(Json::array({ answerJson("a4", kBigMark) })));
    Outcome next;
    Answer::retrieveMoreWithQuestion(question(), next.more(), next.failure());
    run(next);
    EXPECT_EQ(server.lastRequest(path)->query.find("minSeqId")->second, "57");
    EXPECT_EQ(question()->lastUpdatedAnswerSeqId(), kBigMark);

    // An empty page is enough here, because the check reads the request: it must carry the mark
    // that the previous next page raised, with all its digits.
    server.route("GET", path, ok(Json::array()));
    Outcome again;
    Answer::retrieveMoreWithQuestion(question(), again.more(), again.failure());
    run(again);
    EXPECT_EQ(server.lastRequest(path)->query.find("minSeqId")->second, "7000000123");

    // The mark counts only while its answer is stored.
    context().deleteObject(Answer::findByAnswerId("a4"));
    Outcome after;
    Answer::retrieveMoreWithQuestion(question(), after.more(), after.failure());
    run(after);
    // Answers a1 to a3 are still stored, yet the request asks from 0 and not from 57. Without its
    // own answer the mark is dropped altogether, not lowered to the next highest row.
    EXPECT_EQ(server.lastRequest(path)->query.find("minSeqId")->second, "0");
}

TEST_F(AnswerTest, SecondQuestionsDetailReplacesTheFirstOnes)
{
    const char* path = "/rest/answer/list.json";
    server.route("GET", path, ok(Json::array({ answerJson("a1", 1, "Q-1") })));
    Outcome first;
    Answer::retrieveWithQuestion(question(), first.success(), first.failure());
    run(first);

    auto other = context().insert<Question>();
    other->setQuestionId("Q-2");
    server.route("GET", path, ok(Json::array({ answerJson("b1", 2, "Q-2") })));
    Outcome second;
    Answer::retrieveWithQuestion(other, second.success(), second.failure());
    run(second);

    // Fetched by the flag alone, with no question id, so an a1 left over from Q-1 would make the
    // size 2.
    auto detail = context().fetch<Answer>(key("isTypeQuestionDetail") == true);
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_EQ(detail[0]->questionId(), "Q-2");
}

TEST_F(AnswerTest, CreateReportsTheCoinNoticeOnlyWhenCoinsWereEarned)
{
    Account::makeTempAccount();
    struct Case {
        Json result;
        std::optional<std::string> notice;
        int64_t seqId;
    };
    // A notice needs both coins above zero and a message. The first case has a message but 0
    // coins, the third has coins but no message, and both report none. Numbers may also arrive as
    // text: "8902" is stored as 8902, and coins "2" is accepted.
    const Case cases[] = {
        { { { "seqId", 8901 }, { "coins", 0 }, { "noticeMsg", "回答成功" } }, std::nullopt, 8901 },
        { { { "seqId", "8902" }, { "coins", 5 }, { "noticeMsg", "回答成功，金币+5" } }, "回答成功，金币+5", 8902 },
        { { { "seqId", 8903 }, { "coins", "2" } }, std::nullopt, 8903 },
        // Sequence numbers beyond 32 bits are kept whole.
        { { { "seqId", kBigMark }, { "coins", 1 }, { "noticeMsg", "金币+1" } }, "金币+1", kBigMark },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.dump());
        auto answer = context().insert<Answer>();
        answer->setAnswerId("A-" + std::to_string(c.seqId));
        server.route("POST", "/rest/answer/create.json", ok(c.result));
        // Starts as a text that no case expects, so a callback that never ran cannot pass for the
        // two cases whose expected notice is nullopt.
        std::optional<std::string> notice = "unset";
        Outcome o;
        // This callback takes the notice, so the success is counted by hand on the Outcome that
        // run waits for. It writes to locals by reference, which relies on run finishing within
        // the same pass of the loop.
        answer->syncCreateSuccess(
            [&](const std::optional<std::string>& msg) {
                notice = msg;
                ++o.successes;
            },
            o.failure());
        run(o);
        EXPECT_EQ(notice, c.notice);
        EXPECT_EQ(answer->seqId(), c.seqId);
    }
}

TEST_F(AnswerTest, CreateSendsTheFallbackTextsTheCurrentUserAndTheAttachment)
{
    Account::makeTempAccount();
    auto asker = context().insert<Account>();
    asker->setUid(88);
    asker->setNickname("备孕小白兔");
    auto q = question();
    q->setContent("排卵试纸两道杠一样深？");
    q->setAccount(asker);

    auto answer = context().insert<Answer>();
    answer->setAnswerId("A-NEW");
    answer->setQuestionId("Q-1");
    answer->setContent("今天和明天都可以。");
    // The answer is linked to the asker on purpose, so that the sender in the payload can be told
    // apart from the linked account.
    answer->setAccount(asker);
    auto photo = context().insert<Attachment>();
    photo->setAttId("att-9");
    answer->addAttachmentsObject(photo);

    Json sent = Json::parse(answer->createJsonContent());
    EXPECT_FALSE(sent.contains("account"));
    // Neither text was set on the answer. The payload carries the derived reads, which reach the
    // question and its asker through questionId "Q-1" alone.
    EXPECT_EQ(sent["questionNickname"], "备孕小白兔");
    EXPECT_EQ(sent["questionContent"], "排卵试纸两道杠一样深？");
    // The sender is the current user set up by makeTempAccount, uid 1000, and not the answer's own
    // account, uid 88.
    EXPECT_EQ(sent["user"]["uid"], 1000);
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    EXPECT_EQ(sent["attachmentList"][0]["attId"], "att-9");
}

TEST_F(AnswerTest, QuestionTextsFallBackToTheReferredAnswerThenTheQuestion)
{
    auto asker = context().insert<Account>();
    asker->setUid(88);
    asker->setNickname("提问的人");
    auto q = question();
    q->setContent("问题正文");
    q->setAccount(asker);
    auto answerer = context().insert<Account>();
    answerer->setUid(89);
    answerer->setNickname("回答的人");
    auto referred = context().insert<Answer>();
    referred->setAnswerId("R");
    referred->setContent("被回复的回答");
    referred->setAccount(answerer);

    struct Case {
        const char* name;
        const char* referAnswerId;
        const char* storedNickname;
        const char* nickname;
        const char* content;
    };
    // The order of sources is stored text, referred answer, question. The first case also names R,
    // so it shows that a stored text beats an answer that could be found. GONE names an answer
    // that is not stored, and the read moves on to the question instead of stopping there.
    const Case cases[] = {
        { "stored texts win", "R", "存的昵称", "存的昵称", "存的内容" },
        { "reply to an answer", "R", "", "回答的人", "被回复的回答" },
        { "answer to the question", "", "", "提问的人", "问题正文" },
        { "referred answer not stored", "GONE", "", "提问的人", "问题正文" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = context().insert<Answer>();
        a->setQuestionId("Q-1");
        a->setReferAnswerId(std::string(c.referAnswerId));
        a->setQuestionNickname(std::string(c.storedNickname));
        // The content follows the nickname column, so in each case both texts are stored or both
        // fall back.
        a->setQuestionContent(std::string(c.storedNickname).empty() ? "" : "存的内容");
        EXPECT_EQ(a->questionNickname(), c.nickname);
        EXPECT_EQ(a->questionContent(), c.content);
    }
}

TEST_F(AnswerTest, AcceptAndAppreciate)
{
    auto answer = context().insert<Answer>();
    answer->setAnswerId("A-7");
    answer->setAppreciationCount(3);

    // The result is null: accepting must succeed without any data in the reply.
    server.route("POST", "/rest/answer/accept.json", ok(nullptr));
    Outcome accepted;
    answer->syncAcceptedSuccess(accepted.success(), accepted.failure());
    run(accepted);
    EXPECT_EQ(accepted.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/answer/accept.json")), asTexts({ { "answerId", "A-7" } }));
    // The screens set the mark in their callback.
    EXPECT_FALSE(answer->isAccepted());

    // The refusal comes before the successful thank, so the count shows what raises it: 3 stays 3
    // after the error and becomes 4 only after the success.
    server.route("POST", "/rest/answer/appreciation/add.json", entitytest::serviceError(-1007));
    Outcome refused;
    answer->syncAppreciateSuccess(refused.success(), refused.failure());
    run(refused);
    // The route was given only the code -1007; the failure callback must get a text fit to show to
    // the user.
    EXPECT_EQ(refused.error->localizedDescription(), "您已赞过此回复");
    EXPECT_EQ(answer->appreciationCount(), 3);

    server.route("POST", "/rest/answer/appreciation/add.json", ok(nullptr));
    Outcome thanked;
    answer->syncAppreciateSuccess(thanked.success(), thanked.failure());
    run(thanked);
    EXPECT_EQ(thanked.successes, 1);
    EXPECT_EQ(answer->appreciationCount(), 4);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/answer/appreciation/add.json")), asTexts({ { "answerId", "A-7" } }));
}

TEST_F(AnswerTest, DeleteCallsNothingBackAndChangesNothing)
{
    auto answer = context().insert<Answer>();
    answer->setAnswerId("A-7");
    // An error reply is the harder case: there is no callback to report it to, and the stored
    // answer must still be left alone.
    server.route("POST", "/rest/answer/delete.json", entitytest::serviceError(-1004));
    Answer::syncDeleteWithAnswerId("A-7");
    // Without callbacks there is no Outcome to wait for, so the request count is the signal. It
    // shows only that the request arrived; draining the loop next lets anything the reply sets off
    // happen before the row is checked.
    ASSERT_TRUE(wait([&] { return server.requestCount("/rest/answer/delete.json") == 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/answer/delete.json")), asTexts({ { "answerId", "A-7" } }));
    EXPECT_FALSE(answer->isDeleted());
}

TEST_F(AnswerTest, NullAuthorGetsAPlaceholder)
{
    Json row = answerJson("a1", 1);
    // The key is present but null, which the import must treat as an unknown author: the answer
    // still gets an account, so readers of account() need no null check for such a row.
    row["user"] = nullptr;
    server.route("GET", "/rest/answer/list/mine.json", ok(Json::array({ row })));
    Outcome o;
    Answer::retrieveReceivedSuccess(o.success(), o.failure());
    run(o);
    auto author = Answer::findByAnswerId("a1")->account();
    ASSERT_TRUE(author);
    EXPECT_EQ(author->uid(), Account::kGuestUid);
}

} // namespace

namespace {

// The sample replies of the stand-in program fill a question's detail page:
// a reward question with photos, its answers, one of them accepted.
TEST_F(AnswerTest, SampleRepliesFillTheDetailPage)
{
    server.serveFiles(sampleData());
    Question::Ptr question;
    Outcome detail;
    // The id and the counts below, such as 2 photos, one accepted answer and 20 questions, are
    // tied to the sample data; a change there has to be matched here.
    Question::retrieveQuestionDetailWithQuestionId("4D82FEAC-AB62-46CD-B672-D6AE12B80AED", Question::kReward,
        [&](const Question::Ptr& q) {
            question = q;
            ++detail.successes;
        },
        detail.failure());
    run(detail);
    // Fatal, because the lines below dereference the question and the answer request needs it.
    ASSERT_TRUE(question);
    EXPECT_GT(question->reward(), 0);
    EXPECT_EQ(question->attachments().size(), 2u);
    ASSERT_TRUE(question->account());
    EXPECT_FALSE(question->account()->nickname().empty());

    Outcome answers;
    Answer::retrieveWithQuestion(question, answers.success(), answers.failure());
    run(answers);
    // Selected by question id and not by the detail flag, so the rows are also shown to carry the
    // id of the question opened above.
    auto rows = context().fetch<Answer>(key("questionId") == question->questionId());
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& a) { return a->isAccepted(); }), 1);
    EXPECT_GT(question->lastUpdatedAnswerSeqId(), 0);
    for (auto& a : rows)
        EXPECT_TRUE(a->account() && !a->account()->nickname().empty());

    Outcome lists;
    Question::retrieveAllSuccess(lists.success(), lists.failure());
    run(lists);
    EXPECT_EQ(context().count<Question>(key("type") == Question::kAll), 20u);
}

} // namespace
