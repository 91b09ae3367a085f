// The whole road of each thing a user creates in the questions area,
// through the app's own entity calls against the service stand-in with its
// memory on and the sample data: the create, then the lists and the detail
// showing it, then the count poll, which counts it until the list that
// shows it is read.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"
#include "service/questions/Appreciation.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using entitytest::context;
using entitytest::Outcome;
using platform::UserDefaults;
using Counts = ZAVOCountChangeUtilities;

namespace {

// Sample data: a question no one has answered, asked by the sample user; a
// question with four answers and none accepted, the first written by the
// sample user.
const char* const kRaceQuestion = "5AFFB229-7631-4992-B0CE-583505C6AF07";
// Tests that reply, thank or mark a favourite use this one, since they need answers that already
// exist.
const char* const kOpenQuestion = "072235C2-8FCD-4F40-B3C1-CD2C81F98B52";
const char* const kSampleUsersAnswer = "072235C2-A01";
const int32_t kSampleUser = 100231;
// The second user of the tests, whose questions, answers and thanks are meant to reach somebody
// else.
const int32_t kOtherUser = 100872;
const int32_t kAsker = 103019; // of kOpenQuestion

// Joins the app's entity calls to a server that remembers what it is sent. The usual path is
// signInAs, a create or change, a list or detail that reads it back, and poll, whose result count
// reads. Tests switch users within one store, so rows and read marks left by one user are still
// there for the next.
class RememberingServiceRoadTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the server is used right after it. The install call
        // fills m_accounts, and signInAs needs that to issue tokens, so no user can sign in before
        // this is done.
        ZAVOServiceTestFixture::SetUp();
        server.serveFiles(sampleData());
        devservice::ServiceMemory::install(server, sampleData(), &m_accounts);
        // The callback holds a pointer to this fixture, so the observation must not outlast it;
        // TearDown drops the token for that reason.
        m_observation = platform::NotificationCenter::defaultCenter().observe(
            Counts::kChangedNotification, [this](const platform::Notification&) { ++m_notifications; });
    }

    // Stricter than a plain wait: a failure also fails the test and prints its text. Calls that
    // the service is expected to refuse must not go through here, so those tests wait on done()
    // themselves.
    void run(Outcome& o)
    {
        ASSERT_TRUE(wait([&] { return o.done(); }));
        ASSERT_EQ(o.failures, 0) << (o.error ? o.error->localizedDescription() : "");
    }

    // The user the next requests come from (the settings the client reads).
    Account::Ptr signInAs(int32_t uid, const std::string& nickname)
    {
        // The account may already be stored, for example as the asker of a fetched question.
        // Reusing that row keeps a single account for each uid.
        auto account = Account::account(uid);
        if (!account) {
            account = context().insert<Account>();
            account->setUid(uid);
        }
        account->setNickname(nickname);
        // With a token the stand-in issued her.
        Account::initUserDefaultWithUid(uid, m_accounts->sessions()->issue(uid));
        return account;
    }

    // The poll as the app makes it, with the marks its lists have raised;
    // its answer is stored when the counts' notification comes.
    void poll()
    {
        // Read before the request starts, so that a notification arriving early is still seen as
        // new. The wait is for the notification and not for a changed number, since a poll may
        // leave the counts as they were.
        const int before = m_notifications;
        Counts::checkCount();
        ASSERT_TRUE(wait([&] { return m_notifications > before; }));
    }
    // Reads a stored number without asking the service, so a new count shows only after poll().
    // The highest question number is read the same way after a list.
    static int64_t count(const char* key) { return UserDefaults::standard().integerForKey(key); }

    // The list type kAll matters only for a question that is not stored yet; a stored one keeps
    // its own. The result stays null if the request fails, so callers assert on it where they go
    // on to use it.
    Question::Ptr fetchDetail(const std::string& questionId)
    {
        Outcome o;
        Question::Ptr question;
        Question::retrieveQuestionDetailWithQuestionId(questionId, Question::kAll, o.into(question), o.failure());
        run(o);
        return question;
    }
    // The answers land in the store and are not returned; the tests look them up afterwards by
    // answer id.
    void fetchAnswers(const Question::Ptr& question)
    {
        Outcome o;
        Answer::retrieveWithQuestion(question, o.success(), o.failure());
        run(o);
    }
    // Writes as whoever signed in last. An empty referTo makes a plain answer, and an answer id
    // makes a reply to that answer.
    Answer::Ptr writeAnswer(const std::string& questionId, const std::string& content, const std::string& referTo = {})
    {
        auto answer = context().insert<Answer>();
        // The id is made on this side before sending, so a test can find the same answer again in
        // a later list.
        answer->setAnswerId(platform::makeUuid());
        answer->setQuestionId(questionId);
        answer->setContent(content);
        answer->setReferAnswerId(referTo);
        answer->setAccount(Account::me());
        Outcome o;
        // This callback receives an optional text, so it is written out and counts the success
        // itself.
        answer->syncCreateSuccess([&](const std::optional<std::string>&) { ++o.successes; }, o.failure());
        run(o);
        return answer;
    }

    void TearDown() override
    {
        // Ends the observation first, so no notification can reach the fixture while the base
        // class is taking things down.
        m_observation.reset();
        ZAVOServiceTestFixture::TearDown();
    }

private:
    // Only ever grows; poll() compares it with the value it had at the start, so there is no need
    // to reset it.
    int m_notifications = 0;
    platform::NotificationCenter::Token m_observation;
    // Shared with the service memory, whose sessions issue the tokens that signInAs stores.
    std::shared_ptr<devservice::AccountState> m_accounts;
};

TEST_F(RememberingServiceRoadTest, AQuestionAskedHeadsTheListsShowsItsDetailAndCountsForOthersUntilRead)
{
    signInAs(kSampleUser, "小雨妈妈");
    auto question = context().insert<Question>();
    question->setQuestionId(platform::makeUuid());
    question->setContent("八个月宝宝辅食怎么加？");
    // A reward question belongs to two lists, the full one and the reward one, and the test reads
    // both.
    question->setType(Question::kReward);
    question->setReward(20);
    question->setBoardId(3);
    question->setAccount(Account::me());
    Outcome created;
    question->syncCreateSuccess(created.success(), created.failure());
    run(created);
    EXPECT_GT(question->seqId(), 30512); // above every sample question

    Outcome all, reward;
    Question::retrieveAllSuccess(all.success(), all.failure());
    run(all);
    auto listed = Question::findByQuestionId(question->questionId());
    ASSERT_TRUE(listed);
    // The question was made as kReward, but reading the full list files it under kAll, and reading
    // the reward list files it back. A question carries the type of the list that brought it last.
    EXPECT_EQ(listed->type(), Question::kAll);
    // Reading the list raises the stored mark to its newest question. The next poll counts from
    // this mark.
    EXPECT_EQ(count(Counts::kMaxQuestionID), question->seqId()); // the newest of the list
    Question::retrieveRewardSuccess(reward.success(), reward.failure());
    run(reward);
    EXPECT_EQ(Question::findByQuestionId(question->questionId())->type(), Question::kReward);

    auto detail = fetchDetail(question->questionId());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->content(), "八个月宝宝辅食怎么加？");
    EXPECT_EQ(detail->reward(), 20);
    EXPECT_EQ(detail->commentCount(), 0);
    ASSERT_TRUE(detail->account());
    EXPECT_EQ(detail->account()->uid(), kSampleUser);

    // The list read, nothing is new; another user's question is.
    poll();
    EXPECT_EQ(count(Counts::kNewQuestionCount), 0);
    signInAs(kOtherUser, "豆豆妈");
    auto other = context().insert<Question>();
    other->setQuestionId(platform::makeUuid());
    other->setContent("孕晚期腿抽筋怎么办？");
    other->setType(Question::kAll);
    other->setAccount(Account::me());
    Outcome second;
    other->syncCreateSuccess(second.success(), second.failure());
    run(second);
    // Numbers follow the order of creation, so the second question lies above the mark left by the
    // first user's reading and is the only one to be counted.
    EXPECT_GT(other->seqId(), question->seqId());
    poll();
    EXPECT_EQ(count(Counts::kNewQuestionCount), 1);
    Outcome again;
    // Reading the list again moves the mark up to the second question, which brings the count back
    // to 0.
    Question::retrieveAllSuccess(again.success(), again.failure());
    run(again);
    poll();
    EXPECT_EQ(count(Counts::kNewQuestionCount), 0);
}

TEST_F(RememberingServiceRoadTest, AnAnswerGoesUnderItsQuestionRaisesItsCountAndReachesTheAsker)
{
    // The asker has read the answers they received.
    signInAs(kSampleUser, "小雨妈妈");
    // Reading the received answers sets the mark above all the sample ones. The 1 expected later
    // can then be only the answer written in this test.
    Outcome received;
    Answer::retrieveReceivedSuccess(received.success(), received.failure());
    run(received);
    poll();
    EXPECT_EQ(count(Counts::kNewAnswerCount), 0);

    signInAs(kOtherUser, "豆豆妈");
    auto question = fetchDetail(kRaceQuestion);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->commentCount(), 0);
    auto answer = writeAnswer(kRaceQuestion, "少量多次，慢慢加。");
    EXPECT_GT(answer->seqId(), 9742); // above every sample answer

    // The detail is fetched again because the new comment count comes from the service, 0 before
    // the answer and 1 after it.
    question = fetchDetail(kRaceQuestion);
    EXPECT_EQ(question->commentCount(), 1);
    fetchAnswers(question);
    auto shown = Answer::findByAnswerId(answer->answerId());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isTypeQuestionDetail());
    EXPECT_EQ(shown->content(), "少量多次，慢慢加。");
    // Fetching the answers raised the question's mark to the new answer's number, and the request
    // for the next page goes on from there.
    EXPECT_EQ(question->lastUpdatedAnswerSeqId(), answer->seqId());
    // The next page, after the highest answer seen, holds nothing more.
    Outcome more;
    Answer::retrieveMoreWithQuestion(question, more.more(), more.failure());
    run(more);
    EXPECT_EQ(more.hasMore, false);
    // Its author is not told of it.
    poll();
    EXPECT_EQ(count(Counts::kNewAnswerCount), 0);

    // The same poll gives 0 for the writer and 1 for the asker, so the difference comes from the
    // user who is signed in.
    signInAs(kSampleUser, "小雨妈妈");
    poll();
    EXPECT_EQ(count(Counts::kNewAnswerCount), 1);
    Outcome read;
    Answer::retrieveReceivedSuccess(read.success(), read.failure());
    run(read);
    // The answer was last shown under its question; reading the received list files it there
    // instead, and that reading also clears the count.
    EXPECT_EQ(Answer::findByAnswerId(answer->answerId())->type(), Answer::kReceived);
    poll();
    EXPECT_EQ(count(Counts::kNewAnswerCount), 0);
}

TEST_F(RememberingServiceRoadTest, AReplyToAnAnswerShowsWhatItRepliesToAndReachesTheAsker)
{
    // The asker of the question (in the samples) has read their answers.
    signInAs(kAsker, "月亮船");
    // Clears the way for the count at the end: without it, the sample answers to this asker would
    // be counted along with the reply.
    Outcome received;
    Answer::retrieveReceivedSuccess(received.success(), received.failure());
    run(received);

    signInAs(kOtherUser, "豆豆妈");
    auto question = fetchDetail(kOpenQuestion);
    fetchAnswers(question);
    // The sample answer must be in the store first, as its content is compared below with what the
    // reply quotes.
    auto referred = Answer::findByAnswerId(kSampleUsersAnswer);
    ASSERT_TRUE(referred);
    auto reply = writeAnswer(kOpenQuestion, "同意，我家也是这样。", kSampleUsersAnswer);

    question = fetchDetail(kOpenQuestion);
    // Four sample answers and the new reply make 5, so a reply counts as a comment like any other
    // answer.
    EXPECT_EQ(question->commentCount(), 5);
    fetchAnswers(question);
    auto shown = Answer::findByAnswerId(reply->answerId());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isTypeQuestionDetail());
    EXPECT_EQ(shown->referAnswerId(), kSampleUsersAnswer);
    EXPECT_EQ(shown->referAnswerContent(), referred->content());
    // For a reply these two fields describe the answer it refers to, not the question: the
    // nickname is that of the answer's author, while the question was asked by another user.
    EXPECT_EQ(shown->questionNickname(), "小雨妈妈");
    EXPECT_EQ(shown->questionContent(), referred->content());

    signInAs(kAsker, "月亮船");
    poll();
    // The reply was to the sample user's answer, yet it also counts for the asker of the question.
    EXPECT_EQ(count(Counts::kNewAnswerCount), 1);
}

TEST_F(RememberingServiceRoadTest, AFavouriteStaysInTheFavouritesAndCountsForNothing)
{
    signInAs(kSampleUser, "小雨妈妈");
    auto question = fetchDetail(kOpenQuestion);
    Outcome fav;
    question->syncFavSuccess(fav.success(), fav.failure());
    run(fav);
    Outcome list;
    // Marking a favourite does not set the flag on the object; the row of the favourites list
    // does, so the list is read before the check.
    Question::retrieveFavWithQueryUid(kSampleUser, list.success(), list.failure());
    run(list);
    EXPECT_TRUE(Question::findByQuestionId(kOpenQuestion)->isFav());

    Outcome unfav, again;
    question->syncUnfavSuccess(unfav.success(), unfav.failure());
    run(unfav);
    Question::retrieveFavWithQueryUid(kSampleUser, again.success(), again.failure());
    run(again);
    auto stored = Question::findByQuestionId(kOpenQuestion);
    // Once the favourite is removed, the new first page no longer names the question. Its row may
    // be gone or may remain without the flag, and either is right.
    EXPECT_TRUE(!stored || !stored->isFav());
    // Neither the detail nor the favourites list moved the mark for new questions, so the count
    // still covers the whole sample.
    poll();
    EXPECT_EQ(count(Counts::kNewQuestionCount), 20); // no list read: the sample's questions, no more
}

TEST_F(RememberingServiceRoadTest, AFollowHoldsWhenTheQuestionIsFetchedAgain)
{
    signInAs(kSampleUser, "小雨妈妈");
    const char* const askedByFollowed = "2EAE05CF-96D0-4C5F-94C2-8C2E7C26847F"; // asked by 102266
    auto question = fetchDetail(askedByFollowed);
    ASSERT_TRUE(question && question->account());
    // The starting point is no follow; the later 2 can come only from the follow made in this
    // test.
    EXPECT_EQ(question->account()->followStatus(), 0);
    Outcome follow;
    Account::attentionUserWithUserUid(102266, follow.success(), follow.failure());
    run(follow);
    // 102266 is a fan of hers: followed back, the service says both ways,
    // as the follow asked it again.
    EXPECT_EQ(question->account()->followStatus(), 2);

    // Each fetch brings the asker's data again, first through the detail and then through the race
    // list. Neither may set the status back.
    question = fetchDetail(askedByFollowed);
    EXPECT_EQ(question->account()->followStatus(), 2);
    Outcome race;
    Question::retrieveRaceSuccess(race.success(), race.failure());
    run(race);
    EXPECT_EQ(Question::findByQuestionId(askedByFollowed)->account()->followStatus(), 2);

    Outcome unfollow;
    Account::deleteAttentionUserWithUserUid(102266, unfollow.success(), unfollow.failure());
    run(unfollow);
    // After the unfollow the question is fetched once more, to see that the old 2 does not come
    // back with it.
    EXPECT_EQ(fetchDetail(askedByFollowed)->account()->followStatus(), 0);
    poll();
    EXPECT_EQ(count(Counts::kNewAnswerCount), 73); // nothing read: every answer others wrote to her questions
}

TEST_F(RememberingServiceRoadTest, AThankRaisesTheAnswersCountOnceAndReachesItsAuthor)
{
    // The author of the answer has read their thanks.
    signInAs(kSampleUser, "小雨妈妈");
    Outcome thanks;
    // Reading the thanks first brings the count to 0, so that the single thank given below shows
    // as exactly 1.
    Appreciation::retrieveReceivedSuccess(thanks.success(), thanks.failure());
    run(thanks);
    poll();
    EXPECT_EQ(count(Counts::kNewAppreciationCount), 0);

    signInAs(kOtherUser, "豆豆妈");
    auto question = fetchDetail(kOpenQuestion);
    fetchAnswers(question);
    auto answer = Answer::findByAnswerId(kSampleUsersAnswer);
    ASSERT_TRUE(answer);
    // Copied as a number before the thank, because the object itself changes. The checks then hold
    // whatever count the sample data starts from.
    const int32_t before = answer->appreciationCount();
    Outcome liked;
    answer->syncAppreciateSuccess(liked.success(), liked.failure());
    run(liked);
    // The answer's own count goes up as soon as the call succeeds, before anything is fetched
    // again.
    EXPECT_EQ(answer->appreciationCount(), before + 1);
    // A second thank of the same user is refused by the service.
    Outcome twice;
    answer->syncAppreciateSuccess(twice.success(), twice.failure());
    // Waits directly instead of using run(), which would fail the test on the refusal that is
    // expected here. The refused thank must leave the count at before + 1.
    ASSERT_TRUE(wait([&] { return twice.done(); }));
    ASSERT_TRUE(twice.error);
    EXPECT_EQ(twice.error->code, -1007);
    EXPECT_EQ(answer->appreciationCount(), before + 1);

    // Fetches the number the service holds. It must agree with the one raised on this side, so the
    // thank is counted once and not twice.
    fetchAnswers(fetchDetail(kOpenQuestion));
    EXPECT_EQ(Answer::findByAnswerId(kSampleUsersAnswer)->appreciationCount(), before + 1);

    signInAs(kSampleUser, "小雨妈妈");
    poll();
    EXPECT_EQ(count(Counts::kNewAppreciationCount), 1);
    Outcome read;
    Appreciation::retrieveReceivedSuccess(read.success(), read.failure());
    run(read);
    poll();
    EXPECT_EQ(count(Counts::kNewAppreciationCount), 0);
}

TEST_F(RememberingServiceRoadTest, AnAcceptMarksTheAnswerOnceAndReachesTheAcceptedList)
{
    signInAs(kSampleUser, "小雨妈妈");
    Outcome mine;
    // Reading the accepted answers first sets the mark, so the count later covers only the one
    // accepted here.
    AcceptedAnswer::retrieveMineWithQueryUid(kSampleUser, mine.success(), mine.failure());
    run(mine);
    poll();
    EXPECT_EQ(count(Counts::kNewAcceptedAnswerCount), 0);

    signInAs(kOtherUser, "豆豆妈");
    auto first = writeAnswer(kRaceQuestion, "白天多活动，晚上睡得香。");
    // Two answers are needed: one to accept, and one for the second attempt to be refused on.
    auto second = writeAnswer(kRaceQuestion, "睡前洗个温水澡。");

    signInAs(kSampleUser, "小雨妈妈");
    // The asker signs in and reads the answers again, so the objects she accepts from are those of
    // the question's list.
    fetchAnswers(fetchDetail(kRaceQuestion));
    auto accepted = Answer::findByAnswerId(first->answerId());
    ASSERT_TRUE(accepted);
    Outcome accept;
    accepted->syncAcceptedSuccess(accept.success(), accept.failure());
    run(accept);
    // One accepted answer a question: the service refuses a second.
    Outcome again;
    Answer::findByAnswerId(second->answerId())->syncAcceptedSuccess(again.success(), again.failure());
    ASSERT_TRUE(wait([&] { return again.done(); }));
    ASSERT_TRUE(again.error);
    // The refusal has a code of its own, -1009, different from the -1007 of a repeated thank.
    EXPECT_EQ(again.error->code, -1009);

    // Read back from the service, to show that the refused attempt neither marked the second
    // answer nor took the mark from the first.
    fetchAnswers(fetchDetail(kRaceQuestion));
    EXPECT_TRUE(Answer::findByAnswerId(first->answerId())->isAccepted());
    EXPECT_FALSE(Answer::findByAnswerId(second->answerId())->isAccepted());

    poll();
    // The count is for the asker, who accepted the answer herself, and it stays until she reads
    // her accepted list.
    EXPECT_EQ(count(Counts::kNewAcceptedAnswerCount), 1);
    Outcome read;
    AcceptedAnswer::retrieveMineWithQueryUid(kSampleUser, read.success(), read.failure());
    run(read);
    auto rows = context().fetch<AcceptedAnswer>();
    // Looks for the answer among all stored rows, since accepted answers from the sample data may
    // be there as well.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](auto& r) { return r->answerId() == first->answerId(); }));
    poll();
    EXPECT_EQ(count(Counts::kNewAcceptedAnswerCount), 0);
}

} // namespace
