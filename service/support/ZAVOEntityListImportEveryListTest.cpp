// Every list of every entity against a page reply that holds no array where
// its rows belong: the call fails with the bad-server-response error and the
// rows the user has seen stay, however the list replaces its rows.
#include "service/support/ZAVOEntityListImport.h"

#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"
#include "service/account/UserMedal.h"
#include "service/community/Board.h"
#include "service/community/RecommendUser.h"
#include "service/community/Subject.h"
#include "service/community/TalentDTO.h"
#include "service/community/Topic.h"
#include "service/community/TopicAggregate.h"
#include "service/community/TopicReceived.h"
#include "service/community/TopicReply.h"
#include "service/home/Feed.h"
#include "service/home/Portal.h"
#include "service/knowledge/Article.h"
#include "service/knowledge/Tips.h"
#include "service/messages/Mail.h"
#include "service/messages/Message.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"
#include "service/questions/Appreciation.h"
#include "service/questions/Question.h"
#include "service/search/HotWordsDTO.h"
#include "service/shop/CateItem.h"
#include "service/shop/Commodity.h"
#include "service/shop/Order.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/ZAVOShopTestFixture.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/system/ViewPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;

namespace {

// One object that every entity imports a row from.
Json anyRow()
{
    // The row carries an id or key for many entities at once, so the same object can be sent to
    // each list. Some values line up with what the calls ask for: boardId 3 is the board the board
    // lists request, viewType 1 is the banner type requested, and the nested user has uid 9, the
    // uid most per-user calls pass. The top-level uid is 5, so the two uids stay distinguishable.
    // Changing one of these numbers means checking the table below as well.
    return { { "seqId", 7 }, { "topicId", "x1" }, { "postId", "x1" }, { "questionId", "x1" }, { "answerId", "x1" },
        { "articleId", "x1" }, { "pkId", "x1" }, { "subjectId", "x1" }, { "boardId", 3 }, { "medalId", 1 },
        { "uid", 5 }, { "coins", 5 }, { "coinsYesterday", 5 }, { "viewType", 1 }, { "feedId", 7 },
        { "user", { { "uid", 9 }, { "nickname", "糖糖麻麻" } } }, { "talent", { { "uid", 9 }, { "tag", "达人" } } } };
}

// One row of the table: how to start a list operation, which route answers it and how to count
// what it left in the store. Both tests that walk the table treat a case as repeatable, so a call
// must work on a store that already holds its rows as well as on a fresh one.
struct EveryListCase {
    const char* name;
    const char* path;
    // Starts the request and returns before it is answered. The callbacks write into the Outcome
    // by reference, so the caller has to keep it alive until it is done.
    std::function<void(Outcome&)> call;
    std::function<size_t()> rows; // the rows of the entity the list keeps
    bool underKey = false;        // the page's array sits inside the result object
};

// Returns a counter rather than a count: the store is looked up each time it is called, so a case
// built before the default context is reset still counts in the new one. It counts every row of
// the entity whatever list tag the row has, so rows left by earlier cases are included.
template<class T>
std::function<size_t()> rowsOf()
{
    return [] { return context().count<T>(); };
}

// Builds the table anew for each caller. The helper lambdas below are captured by value because
// the cases outlive this function; capturing them by reference would leave the stored calls with
// dangling references.
std::vector<EveryListCase> everyListCases()
{
    // Finds the parent post or creates it, at the moment the case runs. The first test calls each
    // case once with rows and then once for each bad reply, so a plain insert would pile up posts
    // with the same id. Creating it late also puts it in the context current at that time, after a
    // reset. The cases using it count replies, so this extra Topic does not disturb their numbers.
    auto topic = [] {
        auto t = Topic::findByTopicId("post");
        if (!t) {
            t = context().insert<Topic>();
            t->setTopicId("post");
        }
        return t;
    };
    // The same find-or-create for the parent of the answer lists. Those cases count Answer rows,
    // so the extra Question does not show in their counts.
    auto question = [] {
        auto q = Question::findByQuestionId("question");
        if (!q) {
            q = context().insert<Question>();
            q->setQuestionId("question");
        }
        return q;
    };
    // Resolved inside the call, not while the table is built, so the account belongs to the store
    // the case runs against.
    auto account = [] { return Account::account(9); };
    // For operations whose success callback has a signature that the plain success() and more() do
    // not cover. The generic lambda takes whatever arguments arrive, drops them and counts one
    // success. It holds the Outcome by reference, so the Outcome must outlive the request.
    auto success = [](Outcome& o) { return [&o](auto&&...) { ++o.successes; }; };
    // Several entries share a path, such as a first page and its next page, or two ways of listing
    // one post's replies. That works because the tests run one case at a time and the bad-reply
    // test sets the route again before each call. A trailing true marks the lists whose array sits
    // inside the result object. A new list needs an entry here to be covered by both tests.
    return {
        // Questions, answers, appreciations, accepted answers.
        { "questions", "/rest/question/list.json", [](Outcome& o) { Question::retrieveAllSuccess(o.success(), o.failure()); }, rowsOf<Question>() },
        { "questions next", "/rest/question/list.json", [](Outcome& o) { Question::retrieveMoreAllWithMaxSeqId(1, o.more(), o.failure()); }, rowsOf<Question>() },
        { "race questions", "/rest/question/list/race.json", [](Outcome& o) { Question::retrieveRaceSuccess(o.success(), o.failure()); }, rowsOf<Question>() },
        { "recommended questions", "/rest/question/list/recommended.json", [](Outcome& o) { Question::retrieveRecommendedSuccess(o.success(), o.failure()); }, rowsOf<Question>() },
        { "reward questions", "/rest/question/reward/list.json", [](Outcome& o) { Question::retrieveRewardSuccess(o.success(), o.failure()); }, rowsOf<Question>() },
        { "doctor questions", "/rest/question/reward/doctor/list.json", [](Outcome& o) { Question::retrieveAskDoctorSuccess(o.success(), o.failure()); }, rowsOf<Question>() },
        { "newest question", "/rest/question/list/newest.json", [success](Outcome& o) { Question::retrieveLatestQuestionSuccess(success(o), o.failure()); }, rowsOf<Question>() },
        { "favourite questions", "/rest/question/fav/list.json", [](Outcome& o) { Question::retrieveFavWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Question>() },
        { "a user's questions", "/rest/question/list/his.json", [](Outcome& o) { Question::retrieveHisWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Question>() },
        { "unaccepted questions", "/rest/question/list/his/unaccepted.json", [](Outcome& o) { Question::retrieveHisUnacceptWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Question>() },
        { "board questions", "/rest/question/list/board.json", [](Outcome& o) { Question::retrieveBoardQuestionWithBoardId(3, "", "", o.success(), o.failure()); }, rowsOf<Question>() },
        { "answers", "/rest/answer/list.json", [question](Outcome& o) { Answer::retrieveWithQuestion(question(), o.success(), o.failure()); }, rowsOf<Answer>() },
        { "answers next", "/rest/answer/list.json", [question](Outcome& o) { Answer::retrieveMoreWithQuestion(question(), o.more(), o.failure()); }, rowsOf<Answer>() },
        { "received answers", "/rest/answer/list/mine.json", [](Outcome& o) { Answer::retrieveReceivedSuccess(o.success(), o.failure()); }, rowsOf<Answer>() },
        { "a user's answers", "/rest/answer/list/post/his.json", [](Outcome& o) { Answer::retrieveHisWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Answer>() },
        { "appreciations", "/rest/answer/appreciation/list.json", [](Outcome& o) { Appreciation::retrieveReceivedSuccess(o.success(), o.failure()); }, rowsOf<Appreciation>() },
        { "a user's appreciations", "/rest/answer/appreciation/list/his.json", [account](Outcome& o) { Appreciation::retrieveHisReceivedWithQueryUid(account(), o.success(), o.failure()); }, rowsOf<Appreciation>() },
        { "accepted answers", "/rest/answer/list/mypost/best.json", [](Outcome& o) { AcceptedAnswer::retrieveMineWithQueryUid(9, o.success(), o.failure()); }, rowsOf<AcceptedAnswer>() },
        { "a user's accepted answers", "/rest/answer/list/his/best.json", [](Outcome& o) { AcceptedAnswer::retrieveHisWithQueryUid(9, o.success(), o.failure()); }, rowsOf<AcceptedAnswer>() },
        // Ranks, medals, banners.
        { "coin rank", "/rest/user/list.json", [success](Outcome& o) { Account::retrieveTotalRankListSuccess(success(o), o.failure()); }, rowsOf<Account>() },
        { "yesterday's rank", "/rest/user/list/yesterday.json", [success](Outcome& o) { Account::retrieveYestdaylRankListSuccess(success(o), o.failure()); }, rowsOf<Account>() },
        { "counsellors", "/rest/user/counsellor/list.json", [success](Outcome& o) { Account::retrieveConsellerListSuccess(success(o), o.failure()); }, rowsOf<Account>() },
        { "star mothers", "/rest/user/medalCountTop/list.json", [](Outcome& o) { Account::retrieveStarMotherListSuccess(o.success(), o.failure()); }, rowsOf<Account>() },
        { "newcomers", "/rest/user/medalNewTop/list.json", [](Outcome& o) { Account::retrieveNewcomeListSuccess(o.success(), o.failure()); }, rowsOf<Account>() },
        { "statistics", "/rest/user/tongji/answerList.json", [](Outcome& o) { Account::retrieveAllGloriousWithType(4, o.success(), o.failure()); }, rowsOf<Account>() },
        { "medals", "/rest/medal/user/list.json", [](Outcome& o) { UserMedal::retrieveAllUserMedalWithQueryUid(9, o.success(), o.failure()); }, rowsOf<UserMedal>() },
        { "banners", "/rest/viewPicture/list.json", [success](Outcome& o) { ViewPicture::retrieveViewPictureWithViewType(1, success(o), o.failure()); }, rowsOf<ViewPicture>() },
        // Follow relations, mails, system messages, hot words.
        { "conversations", "/rest/follow/list2.json", [](Outcome& o) { Fans::retrieveReceivedSuccess(o.success(), o.failure()); }, rowsOf<Fans>() },
        { "conversations next", "/rest/follow/list2.json", [](Outcome& o) { Fans::retrieveMoreReceivedWithLastMessageTime(1, o.more(), o.failure()); }, rowsOf<Fans>() },
        { "follows", "/rest/follow/list.json", [](Outcome& o) { Fans::retrieveAllNoticedFromMeReceivedWithUid(9, o.success(), o.failure()); }, rowsOf<Fans>() },
        { "follows next", "/rest/follow/list.json", [](Outcome& o) { Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(1, 9, o.more(), o.failure()); }, rowsOf<Fans>() },
        { "fans", "/rest/follow/fans/list.json", [](Outcome& o) { Fans::retrieveAllNoticedToMeReceivedWithUid(9, o.success(), o.failure()); }, rowsOf<Fans>() },
        { "fans next", "/rest/follow/fans/list.json", [](Outcome& o) { Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(1, 9, o.more(), o.failure()); }, rowsOf<Fans>() },
        { "followed users", "/rest/follow/uid/list.json", [](Outcome& o) { Follows::retrieveAllFollowsSuccess(o.success(), o.failure()); }, rowsOf<Follows>() },
        { "mails", "/rest/follow/mail/list.json", [](Outcome& o) { Mail::retrieveMailByFansId("103019", o.success(), o.failure()); }, rowsOf<Mail>() },
        { "earlier mails", "/rest/follow/mail/list.json", [](Outcome& o) { Mail::retrieveMoreMailByFansId("103019", 5006, o.more(), o.failure()); }, rowsOf<Mail>() },
        { "system messages", "/rest/message/list.json", [](Outcome& o) { Message::retrieveMessageSuccess(o.success(), o.failure()); }, rowsOf<Message>() },
        { "system messages next", "/rest/message/list.json", [](Outcome& o) { Message::retrieveMoreMessageWithMaxSeqId(1, o.more(), o.failure()); }, rowsOf<Message>() },
        { "hot words", "/rest/hotWords/list.json", [success](Outcome& o) { HotWordsDTO::retrieveHotWordsSuccess(success(o), o.failure()); }, rowsOf<HotWordsDTO>() },
        // Posts, replies, boards, subjects, talents.
        { "board posts", "/rest/topic/list2.json", [](Outcome& o) { Topic::retrieveAllWithBoardId(3, "", "", o.success(), o.failure()); }, rowsOf<Topic>() },
        { "board posts by reply", "/rest/topic/list.json", [](Outcome& o) { Topic::retrieveAllByReplyWithBoardId(3, "", "", o.success(), o.failure()); }, rowsOf<Topic>() },
        { "recommended posts", "/rest/topic/list3.json", [](Outcome& o) { Topic::retrieveRecommendedWithBoardId(3, "", "", o.success(), o.failure()); }, rowsOf<Topic>() },
        { "favourite posts", "/rest/topic/fav/list.json", [](Outcome& o) { Topic::retrieveFavWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Topic>() },
        { "main page posts", "/rest/topic/mp/list.json", [](Outcome& o) { Topic::retrieveMainPageAllSuccess(o.success(), o.failure()); }, rowsOf<Topic>() },
        { "a user's posts", "/rest/topic/list/his.json", [](Outcome& o) { Topic::retrieveHisWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Topic>() },
        { "a user's posts next", "/rest/topic/list/his.json", [](Outcome& o) { Topic::retrieveMoreHisWithQueryUid(9, 1, o.more(), o.failure()); }, rowsOf<Topic>() },
        { "a post's replies", "/rest/post/list.json", [topic](Outcome& o) { TopicReply::retrieveWithTopic(topic(), o.success(), o.failure()); }, rowsOf<TopicReply>() },
        { "a post's reply page", "/rest/post/list.json", [topic](Outcome& o) { TopicReply::retrieveWithTopic(topic(), 2, o.success(), o.failure()); }, rowsOf<TopicReply>() },
        { "replies by post id", "/rest/post/list.json", [](Outcome& o) { TopicReply::retrieveWithTopic(nullptr, std::string("post"), o.success(), o.failure()); }, rowsOf<TopicReply>() },
        { "received replies", "/rest/post/list/mine.json", [](Outcome& o) { TopicReceived::retrieveReceivedSuccess(o.success(), o.failure()); }, rowsOf<TopicReceived>() },
        { "a user's replies", "/rest/post/list/post/his.json", [](Outcome& o) { TopicReply::retrieveHisWithQueryUid(9, o.success(), o.failure()); }, rowsOf<TopicReply>() },
        { "received replies of a post", "/rest/post/list.json", [topic](Outcome& o) { TopicReceived::retrieveWithTopic(topic(), o.success(), o.failure()); }, rowsOf<TopicReceived>() },
        { "followed boards", "/rest/board/my/list.json", [](Outcome& o) { Board::retireveMyBoardListSuccess(o.success(), o.failure()); }, rowsOf<Board>() },
        { "all boards", "/rest/board/list.json", [](Outcome& o) { Board::retrieveAllSuccess(o.success(), o.failure()); }, rowsOf<Board>() },
        { "a subject's posts", "/rest/subject/detail.json", [](Outcome& o) { TopicAggregate::retrieveSubjectDetailWithSubjectId("x1", o.success(), o.failure()); }, rowsOf<TopicAggregate>(), true },
        { "a subject's posts next", "/rest/subject/detail.json", [](Outcome& o) { TopicAggregate::retrieveMoreSubjectDetailWithSubjectId("x1", 1, o.more(), o.failure()); }, rowsOf<TopicAggregate>(), true },
        { "subjects", "/rest/subject/list.json", [](Outcome& o) { Subject::retrieveSubjectSuccess(o.success(), o.failure()); }, rowsOf<Subject>() },
        { "talents", "/rest/talent/list.json", [](Outcome& o) { TalentDTO::retrieveAllTalentDTOSuccess(o.success(), o.failure()); }, rowsOf<TalentDTO>() },
        { "recommended users", "/rest/recomment/list.json", [success](Outcome& o) { RecommendUser::retrieveRecommendUserForHomeWithSuccess(success(o), o.failure()); }, rowsOf<RecommendUser>() },
        // Knowledge and home.
        { "knowledge list", "/rest/article/list.json", [](Outcome& o) { Article::retrieveSuccess(o.success(), o.failure()); }, rowsOf<Article>() },
        { "favourite articles", "/rest/article/fav/list.json", [](Outcome& o) { Article::retrieveFavWithQueryUid(9, o.success(), o.failure()); }, rowsOf<Article>() },
        { "tips", "/rest/tips/tipsKey/get.json", [](Outcome& o) { Tips::retrieveTipsWithKeyId(12, o.success(), o.failure()); }, rowsOf<Tips>(), true },
        { "tips next", "/rest/tips/tipsKey/get.json", [](Outcome& o) { Tips::retrieveMoreTipsWithKeyId(12, 1, o.more(), o.failure()); }, rowsOf<Tips>(), true },
        { "feed", "/rest/feed/list/v2.json", [success](Outcome& o) { Feed::retrieveAllFeedWithsuccess(success(o), o.failure()); }, rowsOf<Feed>() },
        { "feed next", "/rest/feed/list/v2.json", [success](Outcome& o) { Feed::retrieveAllMoreFeedWithcurPage(2, 1, success(o), o.failure()); }, rowsOf<Feed>() },
        { "portal", "/rest/portal/list.json", [](Outcome& o) { Portal::retrieveAllSuccess(o.success(), o.failure()); }, rowsOf<Portal>() },
        { "newest portal item", "/rest/portal/list.json", [success](Outcome& o) { Portal::retrieveSingleLatestSuccess(success(o), o.failure()); }, rowsOf<Portal>() },
    };
}

// Adds nothing to the base fixture; the subclass only gives these tests a suite name of their own,
// while the server and the waiting come from the base.
class ZAVOEntityListImportEveryListTest : public ZAVOServiceTestFixture {};

// Each list first gets a good reply, so that there is something to lose, and then four results
// without a usable array. Every bad one must end in exactly one failure and leave the row count as
// it was. The store is not reset between cases, so counts are compared with the value taken just
// before the bad replies, not with a fixed number.
TEST_F(ZAVOEntityListImportEveryListTest, PageWithoutAnArrayFailsAndKeepsTheRows)
{
    // An endpoint outside the table, answered once for the whole loop. The cases route only their
    // own list paths, so this route stays in force throughout.
    server.route("GET", "/rest/admin/sys/config.json", ok(Json { { "verBlackLlistIos", "" } }));
    for (const EveryListCase& c : everyListCases()) {
        SCOPED_TRACE(c.name);
        // The rows the user has seen.
        Json rows = Json::array({ anyRow() });
        // The wildcard method lets the case use GET or POST. For lists with their array under a
        // key, the rows are sent under both names, because the flag tells only that a key is used
        // and not which one; the operation picks the one it reads.
        server.route("*", c.path, ok(c.underKey ? Json { { "topicList", rows }, { "topicDTOList", rows } } : rows));
        Outcome seen;
        c.call(seen);
        // The callbacks arrive on the run loop, so nothing may be checked before this returns. The
        // fatal assertion matters too: going on after a timeout would destroy the Outcome while a
        // callback still refers to it.
        ASSERT_TRUE(wait([&] { return seen.done(); }));
        ASSERT_EQ(seen.successes, 1);
        // Taken after the good reply and before the first bad one, as the reference for all four.
        size_t before = c.rows();
        // With no rows at the start, a list that wrongly deletes its rows would still pass the
        // comparison below, so an empty store ends the test here.
        ASSERT_GT(before, 0u);

        // Under a key, an object without the key is an empty page; the key
        // holding something else is not.
        Json objectInstead = c.underKey ? Json { { "topicList", "x" }, { "topicDTOList", { { "a", 1 } } } }
                                        : Json { { "rows", rows } };
        // The four results are an object, a text, null and a number. For a list without a key the
        // object is { "rows": [row] }: it does contain an array, but not where that list's rows
        // belong, so it has to fail as well. For a list with a key, the key is present and holds a
        // text or an object, which differs from an absent key. One store serves all four, so
        // damage done by one result would show in the following checks too.
        for (const Json& result : { objectInstead, Json("没有数据"), Json(), Json(3) }) {
            SCOPED_TRACE(result.dump());
            server.route("*", c.path, ok(result));
            // A new Outcome for each result, so the counters start from zero and one failure here
            // means one failure of this call.
            Outcome o;
            c.call(o);
            ASSERT_TRUE(wait([&] { return o.done(); }));
            EXPECT_EQ(o.successes, 0);
            // Fatal because the next line dereferences the error, which is there only when the
            // failure callback has run.
            ASSERT_EQ(o.failures, 1);
            EXPECT_EQ(o.error->code, platform::Error::kBadServerResponse);
            // Comparing the count catches both halves of a wrong import: rows deleted before the
            // array was checked, and a row made out of something that is no array.
            EXPECT_EQ(c.rows(), before);
        }
    }
}

// The stand-in program's sample replies fill every list.
TEST_F(ZAVOEntityListImportEveryListTest, SampleRepliesFillEveryList)
{
    // One set of sample files answers all cases, so no route is set per case. This checks the
    // paths in the table and the sample data against each other: a path without a usable sample
    // shows up as a failed case.
    server.serveFiles(sampleData());
    for (const EveryListCase& c : everyListCases()) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so the count at the end proves that this call
        // imported rows and not an earlier one. It must come before the call, because the parent
        // post, question or account is created inside it. It also means that the next-page cases
        // run here without a first page before them.
        platform::store::Context::resetDefaultContext();
        Outcome o;
        c.call(o);
        ASSERT_TRUE(wait([&] { return o.done(); }));
        // The error text is added only when there is an error. A case can also miss its success
        // without reporting one, and the null check keeps the message from dereferencing nothing.
        EXPECT_EQ(o.successes, 1) << (o.error ? o.error->description() : "");
        EXPECT_GT(c.rows(), 0u);
    }
}

// A detail reply about another object than the one asked for is a
// malformed reply: the call fails and the stored object stays as it was.
TEST_F(ZAVOEntityListImportEveryListTest, ADetailReplyAboutAnotherObjectIsRefused)
{
    // The steps of a case run in the order store, call, unchanged. The reply names a different id
    // from the one stored and asked for, so a handler that trusts the reply would either overwrite
    // the stored object or add a second one; unchanged looks for these effects.
    struct Case {
        const char* name;
        const char* path;
        Json reply;                               // about another object
        std::function<void()> store;              // the object asked for
        std::function<void(Outcome&)> call;
        std::function<bool()> unchanged;          // the stored object as it was, nothing else imported
    };
    auto success = [](Outcome& o) { return [&o](auto&&...) { ++o.successes; }; };
    // The lambdas may capture the success helper by reference here, since the array and the helper
    // live in the same test body. The order reply differs from the others in shape: its object
    // lies one level down, under "shopOrder", so the id has to be compared inside that member.
    const Case cases[] = {
        { "question", "/rest/question/detail.json", { { "questionId", "q2" }, { "content", "另一个问题" } },
            [] { context().insert<Question>()->setQuestionId("q1"); },
            [&](Outcome& o) { Question::retrieveQuestionDetailWithQuestionId("q1", 1, success(o), o.failure()); },
            [] { return Question::findByQuestionId("q1") && !Question::findByQuestionId("q2"); } },
        { "topic", "/rest/topic/detail.json", { { "topicId", "t2" }, { "title", "另一个帖子" } },
            [] {
                // The stored post gets a title as well as an id, so that an overwrite can be seen:
                // with the id alone, copying only the other post's title into t1 would go
                // unnoticed.
                auto t = context().insert<Topic>();
                t->setTopicId("t1");
                t->setTitle("宝宝湿疹怎么办");
            },
            [&](Outcome& o) { Topic::retrieveTopicDetailWithTopicId("t1", success(o), o.failure()); },
            [] {
                auto t = Topic::findByTopicId("t1");
                // Three things must hold: t1 still exists, its title is the stored one and not the
                // reply's, and no t2 was imported. An overwrite that also changed the id would
                // already fail on the first.
                return t && t->title() == "宝宝湿疹怎么办" && !Topic::findByTopicId("t2");
            } },
        { "board", "/rest/board/detail.json", { { "boardId", 4 }, { "boardName", "另一个版块" } },
            [] {
                // Board 3 is stored and asked for while the reply names board 4, both as numbers;
                // the text ids of the other cases exercise the other form of the comparison.
                auto b = context().insert<Board>();
                b->setBoardId(3);
                b->setBoardName("宝宝喂养");
            },
            [&](Outcome& o) { Board::retrieveDetailWithBoardId(3, success(o), o.failure()); },
            [] {
                auto b = context().findFirst<Board>(platform::store::key("boardId") == 3);
                // The total count makes this stricter than looking for board 4: a new row would be
                // noticed whatever id it was given. It relies on no other case in this test
                // storing a board.
                return b && b->boardName() == "宝宝喂养" && context().count<Board>() == 1;
            } },
        { "user", "/rest/user/profile/view.json", { { "uid", 10 }, { "nickname", "别人" } },
            [] {
                auto a = context().insert<Account>();
                a->setUid(9);
                a->setNickname("糖糖麻麻");
            },
            [&](Outcome& o) { Account::retrieveProfileWithUid(9, success(o), o.failure()); },
            [] {
                auto a = context().findFirst<Account>(platform::store::key("uid") == 9);
                // This looks for uid 10 rather than counting accounts, so it does not depend on
                // how many other accounts the store holds.
                return a && a->nickname() == "糖糖麻麻" && !context().findFirst<Account>(platform::store::key("uid") == 10);
            } },
        { "order", "/rest/shopOrder/detail.json", { { "shopOrder", { { "orderId", "SO2" }, { "status", 1 } } } },
            [] { context().insert<ShopOrder>()->setOrderId("SO1"); },
            [&](Outcome& o) { ShopOrder::retrieveShopOrderDetailWithOrderId("SO1", o.success(), o.failure()); },
            [] { return ShopOrder::findByOrderId("SO1") && !ShopOrder::findByOrderId("SO2"); } },
        { "commodity", "/rest/commodity/detail.json", { { "commodityId", "C2" }, { "commodityName", "另一件商品" } },
            [] {
                // As with the post, the name is stored so that a detail written into the wrong
                // commodity becomes visible.
                auto c = context().insert<Commodity>();
                c->setCommodityId("C1");
                c->setCommodityName("婴儿湿巾");
            },
            [&](Outcome& o) { Commodity::retrieveCommodityDetailWithCommodityId("C1", success(o), o.failure()); },
            [] {
                auto c = Commodity::findByCommodityId("C1");
                return c && c->commodityName() == "婴儿湿巾" && !Commodity::findByCommodityId("C2");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede the call, or there would be no object to protect. The store is not reset
        // between cases; they stay independent because each one works on an entity of its own.
        c.store();
        server.route("GET", c.path, ok(c.reply));
        Outcome o;
        c.call(o);
        ASSERT_TRUE(wait([&] { return o.done(); }));
        EXPECT_EQ(o.successes, 0);
        // A success here would mean the reply was accepted, even if the store happened to look
        // right. Both callbacks are therefore checked, and then the store.
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, platform::Error::kBadServerResponse);
        EXPECT_TRUE(c.unchanged());
    }
}

// A next page that repeats a row of the page before: first [3, 2], then
// [2, 1]. The list holds 3, 2, 1 once each; a repeated row takes its place
// from the later page.
class ZAVOEntityListImportRepeatsTest : public ZAVOShopTestFixture {};

// Runs both pages through the entity's own operations and then counts. Two pages of two rows bring
// four rows; row 2 comes twice, so three must remain. How an entity recognises a repeat differs,
// which is why each list needs its own case.
TEST_F(ZAVOEntityListImportRepeatsTest, ARowANextPageRepeatsIsListedOnce)
{
    struct Case {
        const char* name;
        const char* path; // empty: the rows are imported without a request
        // Builds row n, and gives equal content for equal n. The second copy of row 2 is therefore
        // the same thing by whatever values the entity compares.
        std::function<Json(int)> row;
        // The page is passed for the cases without a path, which import it directly. The others
        // ignore it and receive the same page from the server.
        std::function<void(Outcome&, const Json& page)> first;
        std::function<void(Outcome&, const Json& page)> next;
        std::function<size_t()> rows;
    };
    // Rows 3, 2 and 1 get seqId 7, 8 and 9, and the other user is 103, 102 and 101. Both sides of
    // the relation are filled in, so the same row builder serves the follows, the fans and the
    // conversations.
    auto fansRow = [](int n) { return Json { { "seqId", 10 - n }, { "user", { { "uid", kMe } } }, { "toUser", { { "uid", 100 + n } } } }; };
    // Returns a counter limited to one list type. Three cases store Fans rows in the same store,
    // so after the follows and the fans a plain count would give 6 where 3 is expected. The type
    // is captured by value because the counter outlives this call.
    auto fansOf = [](int16_t type) { return [type] { return context().count<Fans>(platform::store::key("fansType") == int64_t(type)); }; };
    // The row has no order id, only a sequence number, a title and coins. Row 2 is seqId 8, "孕妇枕
    // 2" and 2 coins on both pages, so the two copies agree in every value sent.
    auto orderRow = [](int n) { return Json { { "seqId", 10 - n }, { "tbItemTitle", "孕妇枕 " + std::to_string(n) }, { "itemCoins", n } }; };
    // The two order lists share an entity and a path and differ in their tag alone, so each is
    // counted by its own coinStatus.
    auto ordersTagged = [](int16_t tag) { return [tag] { return context().count<Order>(platform::store::key("coinStatus") == int64_t(tag)); }; };
    // Every row has both type "101" and vendor "V1". The rows the category case leaves behind
    // therefore also match the vendor count, and the vendor case must still end at three.
    auto goods = [](int n) { return Json { { "commodityId", "C" + std::to_string(n) }, { "commodityName", "商品" }, { "commodityType", "101" }, { "vendorId", "V1" } }; };
    // The position arguments, such as 8 or page 2, only select the next-page operation: the reply
    // is whatever page was routed just before. Recommended shops use one function for both steps,
    // told apart by its last argument, 1 and then 2. Each counter has to select just the rows of
    // its own list, since the store is kept from case to case.
    const Case cases[] = {
        { "follows", "/rest/follow/list.json", fansRow,
            [](Outcome& o, const Json&) { Fans::retrieveAllNoticedFromMeReceivedWithUid(int32_t(kMe), o.success(), o.failure()); },
            [](Outcome& o, const Json&) { Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(8, int32_t(kMe), o.more(), o.failure()); },
            fansOf(Fans::kFollows) },
        { "fans", "/rest/follow/fans/list.json", fansRow,
            [](Outcome& o, const Json&) { Fans::retrieveAllNoticedToMeReceivedWithUid(int32_t(kMe), o.success(), o.failure()); },
            [](Outcome& o, const Json&) { Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(8, int32_t(kMe), o.more(), o.failure()); },
            fansOf(Fans::kFans) },
        { "conversations", "/rest/follow/list2.json", fansRow,
            [](Outcome& o, const Json&) { Fans::retrieveReceivedSuccess(o.success(), o.failure()); },
            [](Outcome& o, const Json&) { Fans::retrieveMoreReceivedWithLastMessageTime(8, o.more(), o.failure()); },
            fansOf(Fans::kConversations) },
        { "system messages", "/rest/message/list.json",
            [](int n) { return Json { { "seqId", 10 - n }, { "messageId", "M" + std::to_string(n) }, { "messageType", 1 } }; },
            [](Outcome& o, const Json&) { Message::retrieveMessageSuccess(o.success(), o.failure()); },
            [](Outcome& o, const Json&) { Message::retrieveMoreMessageWithMaxSeqId(8, o.more(), o.failure()); },
            [] { return context().count<Message>(); } },
        { "rebate orders awaiting", "/market/openApi/order/my", orderRow,
            [](Outcome& o, const Json&) { Order::retrieveOrderListWithCurPage(1, o.success(), o.failure()); },
            [](Outcome& o, const Json&) { Order::retrieveMoreOrderListWithCurPage(2, o.more(), o.failure()); },
            ordersTagged(Order::kAwaitingRebate) },
        { "rebate orders not paid", "/market/openApi/order/my", orderRow,
            [](Outcome& o, const Json&) { Order::retrieveNotPayOrderListWithCurPage(1, o.success(), o.failure()); },
            [](Outcome& o, const Json&) { Order::retrieveMoreNotPayOrderListWithCurPage(2, o.more(), o.failure()); },
            ordersTagged(Order::kNotPaid) },
        { "recommended shops", "/rest/vendor/recommend/list/v2.json",
            [](int n) { return Json { { "listOrder", n }, { "vendor", { { "vendorId", "V" + std::to_string(n) }, { "shopName", "店" } } } }; },
            [](Outcome& o, const Json&) { RecommendShop::retrieveRecommendShopWithType(1, 1, o.more(), o.failure()); },
            [](Outcome& o, const Json&) { RecommendShop::retrieveRecommendShopWithType(1, 2, o.more(), o.failure()); },
            [] { return context().count<RecommendShop>(platform::store::key("recommendType") == 1); } },
        { "category goods", "", goods,
            [](Outcome& o, const Json& page) {
                (void)Commodity::importCategoryPage("101", page, true);
                // The import is a direct call without a callback, so the case counts its own
                // success. The last argument is true for the first page and false for the next
                // one; with true in both steps the second page would be handled as a first page
                // again.
                ++o.successes;
            },
            [](Outcome& o, const Json& page) {
                (void)Commodity::importCategoryPage("101", page, false);
                ++o.successes;
            },
            [] { return context().count<Commodity>(platform::store::key("commodityType") == "101"); } },
        { "vendor goods", "", goods,
            [](Outcome& o, const Json& page) {
                (void)Commodity::importVendorPage("V1", page, true);
                ++o.successes;
            },
            [](Outcome& o, const Json& page) {
                (void)Commodity::importVendorPage("V1", page, false);
                ++o.successes;
            },
            [] { return context().count<Commodity>(platform::store::key("vendorId") == "V1"); } },
        { "goods search", "", [](int n) { return Json { { "tbItemId", "52881130000" + std::to_string(n) }, { "title", "婴儿车" } }; },
            [](Outcome& o, const Json& page) {
                (void)CateItem::importSearchPage(page, true);
                // The search rows are counted by their isSearchResult flag, so the import has to
                // set it: the rows sent contain only an id and a title.
                ++o.successes;
            },
            [](Outcome& o, const Json& page) {
                (void)CateItem::importSearchPage(page, false);
                ++o.successes;
            },
            [] { return context().count<CateItem>(platform::store::key("isSearchResult") == 1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json firstPage = Json::array({ c.row(3), c.row(2) });
        const Json nextPage = Json::array({ c.row(2), c.row(1) });
        // The order is the point of the test: the next page has to meet the rows of the first
        // already in the store. Each call is paired with its page, so the route and the argument
        // given below carry the same rows.
        for (const auto& [call, page] : { std::pair { c.first, firstPage }, std::pair { c.next, nextPage } }) {
            // An empty path has the terminator as its first character, so this is false for the
            // cases that import without a request, and no route is set for them.
            if (*c.path)
                server.route("*", c.path, ok(page));
            // Separate for each step, so that a success of the first page cannot stand in for one
            // of the next page.
            Outcome o;
            call(o, page);
            // For a direct import the Outcome is already done here; for a request this is where
            // the reply is handled.
            ASSERT_TRUE(wait([&] { return o.done(); }));
            // Fatal, because the final count says nothing about repeats unless both pages were
            // imported.
            ASSERT_EQ(o.successes, 1);
        }
        // The number tells the possible mistakes apart: 4 would mean that row 2 is listed twice,
        // and 2 that the next page replaced the list instead of adding to it.
        EXPECT_EQ(c.rows(), 3u);
    }
}

} // namespace
