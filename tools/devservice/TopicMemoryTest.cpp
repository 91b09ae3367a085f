// The remembered posts and replies of the stand-in, asked over HTTP as the
// app asks them, on the sample data of the program.
#include "tools/devservice/TopicMemory.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceClock.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/ServiceObjects.h"
#include "tools/devservice/StandInCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using devservice::DevServer;
using devservice::ServiceClock;
using devservice::ServiceMemory;
using devservice::ServiceObjects;
using devservice::StandInCalls;
using Json = nlohmann::json;

namespace {

// The helpers below ask as this user unless a call names another. The sample post t1001 is hers,
// so a reply written to it counts as one she received.
const int64_t kPoster = 100231;
// The second user, for checks from the other side: what she writes to the poster's posts, and what
// must not leak into her lists or balance.
const int64_t kReader = 100458;
const char* const kSampleTopic = "t1001"; // four sample replies, 81001 … 81015

// Fixture for the tests below. GoogleTest builds a new one for each test, so each starts with its
// own server, accounts and login tokens on the plain sample data, and no post, reply or favourite
// carries over to the next test.
class TopicMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test asks a server that
        // never came up.
        ASSERT_TRUE(server.isRunning());
        // The clock stands still for the whole test, so the time the service stamps on a post can
        // be compared as exact text.
        ServiceClock::setNow(1797454800000); // 2026-12-17 05:00 China time
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        // Install hands the account state back through its last argument. It has to run before the
        // next line, which takes the sessions from that state to issue each caller's token.
        ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
        calls = std::make_unique<StandInCalls>(server, accounts->sessions());
    }
    // The clock is set through a static call and so outlives the fixture; the fixed time must not
    // stay behind for tests that run later in the same process.
    void TearDown() override { ServiceClock::setNow(0); }

    Json get(const std::string& path, StandInCalls::Params params, int64_t uid = kPoster)
    {
        return calls->call("GET", path, std::move(params), uid);
    }
    Json post(const std::string& path, StandInCalls::Params params, int64_t uid = kPoster)
    {
        return calls->call("POST", path, std::move(params), uid);
    }
    // The values of one key over the rows of a reply, in the order served. A row without the key
    // gives an empty string and still counts, so the size is the number of rows; a reply that is
    // no JSON object gives no ids.
    static std::vector<std::string> ids(const Json& reply, const char* key)
    {
        std::vector<std::string> out;
        for (const Json& row : StandInCalls::rows(reply))
            out.push_back(row.value(key, ""));
        return out;
    }

    // Sends a post as a JSON text in the "jsonContent" parameter. A board of 0 is the way the
    // tests provoke a refusal, and sending the same id twice is a retry.
    Json createTopic(const std::string& id, int boardId, int64_t uid = kPoster)
    {
        // The number 0 and the time 04:59 are the writer's own. The service gives its own number
        // and the time of its clock, 05:00 here, and the tests check that these win.
        Json sent { { "topicId", id }, { "seqId", 0 }, { "title", "宝宝第一次翻身" }, { "content", "今天宝宝自己翻身了！" },
            { "boardId", boardId }, { "postTime", "2026-12-17 04:59:00" }, { "topicType", 1 },
            { "user", { { "uid", uid }, { "nickname", "小雨妈妈" } } }, { "attachmentList", Json::array() } };
        return post("topic/create.json", { { "jsonContent", sent.dump() } }, uid);
    }
    // Writes a reply to a post. Its answer carries the number as "seqId" inside an object, whereas
    // a new post's answer is the bare number in "result".
    Json createReply(const std::string& postId, const std::string& topicId, int64_t uid = kPoster)
    {
        Json sent { { "postId", postId }, { "seqId", 0 }, { "topicId", topicId }, { "content", "同意楼上" },
            { "user", { { "uid", uid }, { "nickname", "小雨妈妈" } } }, { "attachmentList", Json::array() } };
        return post("post/create.json", { { "jsonContent", sent.dump() } }, uid);
    }
    // With "actionType" 0 the handler takes no mark from "seqId", so this is the first page of the
    // board. An "actionType" of 1 would make "seqId" the mark to page below.
    std::vector<std::string> newest(int boardId)
    {
        return ids(get("topic/list2.json", { { "boardId", std::to_string(boardId) }, { "actionType", "0" }, { "seqId", "0" } }), "topicId");
    }

    // Declared before the calls, which keep a reference to it: members go in reverse order, so the
    // server outlives its caller.
    DevServer server;
    std::shared_ptr<devservice::AccountState> accounts;
    std::unique_ptr<StandInCalls> calls;
};

// What a post, a reply or an answer earns, as its reply tells the writer,
// is in her balance from then on; a create repeated earns nothing more.
TEST_F(TopicMemoryTest, WritingEarnsTheCoinsItsReplySays)
{
    // Each user reads her own profile. The default of -1 cannot pass for an empty balance, and its
    // 64-bit type makes the value be read as one.
    auto coins = [&](int64_t uid) {
        return get("user/profile/view.json", { { "queryUid", std::to_string(uid) } }, uid)["result"].value("coins", int64_t(-1));
    };
    // The sample accounts bring balances of their own, so the checks compare with these starting
    // figures and not with fixed sums.
    const int64_t start = coins(kPoster);
    const int64_t readerStart = coins(kReader);
    Json answer { { "answerId", "A-EARN-1" }, { "questionId", "072235C2-8FCD-4F40-B3C1-CD2C81F98B52" }, { "content", "多喝温水" } };
    struct Step {
        const char* what;
        std::function<Json()> act;
        int64_t earned; // in all, after the step
    };
    // The steps share one balance and must run in this order, as "earned" is a running total: 5
    // for the post, 5 again after its retry, 5 + 2 = 7 with the reply, 7 + 1 = 8 with the answer.
    // A retry pays nothing because the handlers award coins only when something was made, and a
    // refused post returns before the award.
    const Step steps[] = {
        { "a post: 金币+5", [&] { return createTopic("T-EARN-1", 3); }, 5 },
        { "the same post again", [&] { return createTopic("T-EARN-1", 3); }, 5 },
        { "a reply: 金币+2", [&] { return createReply("P-EARN-1", kSampleTopic); }, 7 },
        { "the same reply again", [&] { return createReply("P-EARN-1", kSampleTopic); }, 7 },
        { "an answer: 金币+1", [&] { return post("answer/create.json", { { "jsonContent", answer.dump() } }); }, 8 },
        { "a refused post (no board)", [&] { return createTopic("T-EARN-2", 0); }, 8 },
    };
    for (const Step& step : steps) {
        // The reply itself is not looked at; the balance asked for afterwards is what counts.
        step.act();
        EXPECT_EQ(coins(kPoster), start + step.earned) << step.what;
    }
    EXPECT_EQ(coins(kReader), readerStart) << "nobody else earns";
}

// Follows one new post through the lists that must show it, those that must not, its detail page,
// a retry and a refusal.
TEST_F(TopicMemoryTest, NewPostHeadsItsBoardsNewestAndItsAuthorsPosts)
{
    Json made = createTopic("T-NEW-1", 3);
    ASSERT_EQ(StandInCalls::code(made), 0);
    // The handler puts the post's number straight into "result" and leaves the rest of the sample
    // envelope alone, which is why the message checked below survives.
    int64_t number = made.value("result", int64_t(0));
    EXPECT_GT(number, 52100) << "numbered above every sample post";
    EXPECT_EQ(made.value("errorMSg", ""), "发帖成功，金币+5") << "the service's message stays";

    struct Case {
        const char* list;
        std::vector<std::string> got;
        bool heads;
    };
    // All five lists are fetched while the table is built, after the one create. The author's list
    // is asked for by the reader, since it goes by "queryUid" and not by the caller. The next page
    // asks below 52000, and the new post, numbered above 52100, is not below that mark.
    const Case cases[] = {
        { "board 3, newest", newest(3), true },
        { "board 16, newest", newest(16), false },
        { "the author's posts", ids(get("topic/list/his.json", { { "queryUid", std::to_string(kPoster) } }, kReader), "topicId"), true },
        { "another user's posts", ids(get("topic/list/his.json", { { "queryUid", std::to_string(kReader) } }), "topicId"), false },
        { "board 3, next page", ids(get("topic/list2.json", { { "boardId", "3" }, { "actionType", "1" }, { "seqId", "52000" } }), "topicId"), false },
    };
    for (const Case& c : cases) {
        // An empty list has no front to read, so emptiness is tested first.
        bool heads = !c.got.empty() && c.got.front() == "T-NEW-1";
        EXPECT_EQ(heads, c.heads) << c.list;
        // Heading the list is not enough: the post must come once, and not again further down
        // among the sample rows.
        EXPECT_EQ(std::count(c.got.begin(), c.got.end(), "T-NEW-1"), c.heads ? 1 : 0) << c.list;
    }
    Json detail = get("topic/detail.json", { { "topicId", "T-NEW-1" } }, kReader)["result"];
    EXPECT_EQ(detail.value("seqId", int64_t(0)), number);
    EXPECT_EQ(detail.value("title", ""), "宝宝第一次翻身");
    // The service's clock, not the 04:59 the writer sent.
    EXPECT_EQ(detail.value("postTime", ""), "2026-12-17 05:00:00");

    EXPECT_EQ(createTopic("T-NEW-1", 3).value("result", int64_t(0)), number) << "a retry keeps its number";
    auto again = newest(3);
    EXPECT_EQ(std::count(again.begin(), again.end(), "T-NEW-1"), 1);
    EXPECT_EQ(StandInCalls::code(createTopic("T-NEW-2", 0)), -501) << "no board";
}

// Follows one new reply through the pages of its post, the lists of its writer and its receiver,
// the poll's count and the post's own reply count.
TEST_F(TopicMemoryTest, ReplyFollowsThePostsRepliesAndStaysAfterTheNextPage)
{
    // The reader writes to the poster's post, so writer and receiver are two users and their lists
    // can be told apart.
    Json made = createReply("P-NEW-1", kSampleTopic, kReader);
    ASSERT_EQ(StandInCalls::code(made), 0);
    int64_t number = made["result"].value("seqId", int64_t(0));
    EXPECT_GT(number, 81015);
    // The handler merges its own fields into the sample's "result" object, so the notice text
    // stays beside the new number.
    EXPECT_EQ(made["result"].value("noticeMsg", ""), "回复成功，金币+2");

    struct Case {
        const char* page;
        StandInCalls::Params params;
        bool holdsReply;
        bool holdsSampleRows;
    };
    // The handler keeps rows numbered above "minSeqId". Above 81015 no sample reply is left and
    // only the new one remains; above the new number nothing does. Page 2 without a mark is empty
    // because the first page, with four sample replies, is not full: the new reply was already
    // shown there.
    const Case cases[] = {
        { "first page", { { "topicId", kSampleTopic } }, true, true },
        { "after the last sample reply", { { "topicId", kSampleTopic }, { "minSeqId", "81015" } }, true, false },
        { "after the new reply", { { "topicId", kSampleTopic }, { "minSeqId", std::to_string(number) } }, false, false },
        { "numbered page 2", { { "topicId", kSampleTopic }, { "curPage", "2" } }, false, false },
    };
    for (const Case& c : cases) {
        auto got = ids(get("post/list.json", c.params), "postId");
        EXPECT_EQ(std::count(got.begin(), got.end(), "P-NEW-1"), c.holdsReply ? 1 : 0) << c.page;
        // One sample reply, r2001, stands for the sample rows of the page.
        EXPECT_EQ(std::count(got.begin(), got.end(), "r2001"), c.holdsSampleRows ? 1 : 0) << c.page;
        if (c.holdsReply) {
            EXPECT_EQ(got.back(), "P-NEW-1") << c.page << ": the newest reply comes last";
        }
    }
    // The reader's own replies list it; the post's author received it.
    EXPECT_EQ(ids(get("post/list/post/his.json", { { "queryUid", std::to_string(kReader) } }), "postId").front(), "P-NEW-1");
    // She wrote the reply and did not receive it, so it must stay out of this list.
    auto readerReceived = ids(get("post/list/mine.json", {}, kReader), "postId");
    EXPECT_EQ(std::count(readerReceived.begin(), readerReceived.end(), "P-NEW-1"), 0);
    EXPECT_EQ(ids(get("post/list/mine.json", {}, kPoster), "postId").front(), "P-NEW-1");
    // The poll sends the highest reply number the user has seen and gets back how many newer ones
    // she received. With one below the new number the post's author has 1, with the number itself
    // 0, and the writer has 0 either way.
    auto newReceived = [&](int64_t uid, int64_t seen) {
        return get("answer/util/count.json", { { "topicReplyMaxSeqId", std::to_string(seen) } }, uid)["result"].value("postCount", int64_t(-1));
    };
    EXPECT_EQ(newReceived(kPoster, number - 1), 1);
    EXPECT_EQ(newReceived(kPoster, number), 0);
    EXPECT_EQ(newReceived(kReader, number - 1), 0);

    // The count without the new reply has to come from a second server that has no service memory
    // installed, as the first one already counts the reply. The block ends that server before the
    // test goes on.
    int64_t before = 0;
    {
        DevServer plain;
        plain.serveFiles(ZAVO_DEVSERVICE_DATA);
        ServiceObjects::install(plain, ZAVO_DEVSERVICE_DATA);
        before = StandInCalls(plain).call("GET", "topic/detail.json", { { "topicId", kSampleTopic } }, kReader)["result"].value("commentCount", int64_t(0));
    }
    EXPECT_EQ(get("topic/detail.json", { { "topicId", kSampleTopic } })["result"].value("commentCount", int64_t(0)), before + 1);
    EXPECT_EQ(createReply("P-NEW-1", kSampleTopic, kReader)["result"].value("seqId", int64_t(0)), number) << "a retry keeps its number";
}

// A sample post is shown with as many replies as it is served, all its own,
// by others than the signed-in sample user, oldest first; the next page
// after them holds none again.
TEST_F(TopicMemoryTest, ASamplePostsRepliesAreAsManyAsItsCount)
{
    // The post's count is gathered from two places, its row in the board's list and its detail
    // page, and both must match the replies served.
    const std::string topicId = "t3-004"; // 测排卵试纸出现强阳了…
    std::vector<int64_t> shown;
    for (const Json& row : StandInCalls::rows(get("topic/list2.json", { { "boardId", "3" }, { "actionType", "0" }, { "seqId", "0" } })))
        if (row.value("topicId", "") == topicId)
            shown.push_back(row.value("commentCount", int64_t(-1)));
    ASSERT_EQ(shown.size(), 1u) << "the post heads its board's sample list";
    shown.push_back(get("topic/detail.json", { { "topicId", topicId } })["result"].value("commentCount", int64_t(-1)));

    Json replies = StandInCalls::rows(get("post/list.json", { { "topicId", topicId } }));
    for (int64_t count : shown)
        EXPECT_EQ(count, static_cast<int64_t>(replies.size()));
    // Starting from 0 also makes the first reply prove that its number is positive.
    int64_t last = 0;
    for (const Json& row : replies) {
        SCOPED_TRACE(row.value("postId", ""));
        EXPECT_EQ(row.value("topicId", ""), topicId);
        EXPECT_NE(row["user"].value("uid", int64_t(0)), kPoster);
        EXPECT_FALSE(row.value("content", "").empty());
        EXPECT_GT(row.value("seqId", int64_t(0)), last) << "oldest first";
        last = row.value("seqId", int64_t(0));
    }
    // The check below reads the fourth reply, so there must be at least four.
    ASSERT_GE(replies.size(), 4u);
    EXPECT_TRUE(StandInCalls::rows(get("post/list.json", { { "topicId", topicId }, { "minSeqId", std::to_string(last) } })).empty());
    // Marking the fourth reply as seen leaves all but four: of 6 replies, 2 would remain.
    EXPECT_EQ(StandInCalls::rows(get("post/list.json", { { "topicId", topicId }, { "minSeqId", std::to_string(replies[3]["seqId"].get<int64_t>()) } })).size(),
        replies.size() - 4);
}

// Counts the feed before and after three new posts, to see that they push the sample entries on
// and that none is lost.
TEST_F(TopicMemoryTest, TheHomeFeedHeadsWithNewPostsAndItsPagesAreFull)
{
    // Feed entries name their post in "referId", not "topicId".
    auto page = [&](int number) { return ids(get("feed/list/v2.json", { { "curPage", std::to_string(number) } }), "referId"); };
    // The first two pages are taken as the whole feed; the empty third page checked below confirms
    // it.
    const size_t samples = page(1).size() + page(2).size();
    // A fresh start has a next page to load.
    ASSERT_GT(samples, 20u);
    EXPECT_EQ(page(1).size(), 20u);
    EXPECT_TRUE(page(3).empty());

    for (const char* id : { "T-FEED-1", "T-FEED-2", "T-FEED-3" })
        ASSERT_EQ(StandInCalls::code(createTopic(id, 3)), 0);
    auto first = page(1);
    ASSERT_EQ(first.size(), 20u) << "a page with a next page is full";
    EXPECT_EQ(first[0], "T-FEED-3");
    // The user's own post is a plain post, tagged as nothing else.
    EXPECT_EQ(get("feed/list/v2.json", { { "curPage", "1" } })["result"][0].value("feedActType", -1), 0);
    EXPECT_EQ(first[1], "T-FEED-2");
    EXPECT_EQ(first[2], "T-FEED-1");
    // The three posts move three sample entries to the second page. With 25 samples there would be
    // 28 entries, 20 on the first page and 8 on the second.
    EXPECT_EQ(page(2).size(), samples + 3 - 20);
    EXPECT_TRUE(page(3).empty());
}

// For a post made in the run the handler drops sample rows that name another post, so the list
// starts empty and then holds exactly the one reply written to it.
TEST_F(TopicMemoryTest, RepliesToANewPostAreOnlyItsOwn)
{
    ASSERT_EQ(StandInCalls::code(createTopic("T-NEW-3", 3)), 0);
    EXPECT_TRUE(ids(get("post/list.json", { { "topicId", "T-NEW-3" } }), "postId").empty());
    ASSERT_EQ(StandInCalls::code(createReply("P-NEW-3", "T-NEW-3", kReader)), 0);
    EXPECT_EQ(ids(get("post/list.json", { { "topicId", "T-NEW-3" } }), "postId"), std::vector<std::string> { "P-NEW-3" });
    EXPECT_EQ(get("topic/detail.json", { { "topicId", "T-NEW-3" } })["result"].value("commentCount", 0), 1);
}

TEST_F(TopicMemoryTest, FavouritesOfPostsAndArticlesShowInTheUsersCollection)
{
    struct Case {
        const char* kind;
        const char* add;
        const char* remove;
        const char* list;
        const char* idKey;
        const char* newId; // not among the sample favourites
        const char* sampleId; // among them
    };
    // Posts and articles go through the same steps, each with an id the poster's sample collection
    // lacks and one it already holds.
    const Case cases[] = {
        { "post", "topic/fav/add.json", "topic/fav/del.json", "topic/fav/list.json", "topicId", "t1001", "t1002" },
        { "article", "article/fav/add.json", "article/fav/del.json", "article/fav/list.json", "articleId", "a501", "a502" },
    };
    for (const Case& c : cases) {
        // Asked without a mark or page number, this is the first page, the only one that gets the
        // favourites added in the run put at its head.
        auto listed = [&](int64_t uid) { return ids(get(c.list, {}, uid), c.idKey); };
        auto before = listed(kPoster);
        ASSERT_EQ(std::count(before.begin(), before.end(), c.newId), 0) << c.kind;
        ASSERT_EQ(std::count(before.begin(), before.end(), c.sampleId), 1) << c.kind;

        ASSERT_EQ(StandInCalls::code(post(c.add, { { c.idKey, c.newId } })), 0) << c.kind;
        auto added = listed(kPoster);
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added.front(), c.newId) << c.kind << ": heads the collection";
        EXPECT_EQ(added.size(), before.size() + 1) << c.kind;
        EXPECT_EQ(StandInCalls::rows(get(c.list, {}))[0].value("isFav", false), true) << c.kind;
        auto others = listed(kReader);
        EXPECT_EQ(std::count(others.begin(), others.end(), c.newId), 0) << c.kind << ": another user's collection";

        // A sample favourite is part of the sample reply, so its removal is remembered for the
        // user and the row is left out when the list is served; the one added in the run is then
        // taken back as well.
        ASSERT_EQ(StandInCalls::code(post(c.remove, { { c.idKey, c.sampleId } })), 0) << c.kind;
        ASSERT_EQ(StandInCalls::code(post(c.remove, { { c.idKey, c.newId } })), 0) << c.kind;
        auto after = listed(kPoster);
        EXPECT_EQ(std::count(after.begin(), after.end(), c.newId), 0) << c.kind;
        EXPECT_EQ(std::count(after.begin(), after.end(), c.sampleId), 0) << c.kind;
        // An id found neither among the run's posts nor the samples reaches the state with a null
        // row, and is refused.
        EXPECT_EQ(StandInCalls::code(post(c.add, { { c.idKey, "no-such-id" } })), -501) << c.kind;
    }
}

TEST_F(TopicMemoryTest, ADayCardOfTheKnowledgePageMayBeMadeAFavourite)
{
    // The day card's article id names its month, week or phase: the card
    // the day article hands out for that id is the one kept, whoever's day
    // it was.
    struct Case {
        const char* articleId;
        const char* title; // empty: the id names no card
    };
    // The ids that name a card are a stage with a number and its unit, or the window phase. A week
    // within a card's span finds that card: week 12 gives the one for weeks 11 to 13. The refused
    // ids lack the number or the unit, have a minus sign, use the wrong unit for the stage, or lie
    // beyond the cards.
    const Case cases[] = {
        { "a-baby-0m", "新生宝宝：按需喂奶，护理好脐带" },
        { "a-baby-3m", "宝宝三个月：抬头稳了" },
        { "a-baby-18m", "宝宝一岁半：会说的词越来越多" },
        { "a-pregnancy-12w", "孕11-13周：做NT检查" },
        { "a-pregnancy-0w", "孕早期：坚持补充叶酸" },
        { "a-baby-11m", "宝宝十一个月：会叫爸爸妈妈了" }, // each month has its card
        { "a-prepare-window", "排卵期：把握受孕的好时机" },
        { "a-baby-73m", "" }, // past the last card's month
        { "a-prepare-", "" },
        { "a-baby-m", "" },
        { "a-baby-3", "" },
        { "a-baby--3m", "" },
        { "a-pregnancy-99w", "" },
        { "a-pregnancy-12m", "" },
    };
    for (const Case& c : cases) {
        const int code = StandInCalls::code(post("article/fav/add.json", { { "articleId", c.articleId } }, kReader));
        // An empty title begins with the terminating zero, which marks the ids that must be
        // refused; nothing was added for them, so the list is not asked.
        if (*c.title == 0) {
            EXPECT_EQ(code, -501) << c.articleId;
            continue;
        }
        ASSERT_EQ(code, 0) << c.articleId;
        Json rows = StandInCalls::rows(get("article/fav/list.json", {}, kReader));
        ASSERT_FALSE(rows.empty()) << c.articleId;
        // A favourite article added in the run is numbered above the sample ones, so the card is
        // expected in the first row.
        EXPECT_EQ(rows[0].value("articleId", ""), c.articleId);
        EXPECT_EQ(rows[0].value("title", ""), c.title) << c.articleId;
        EXPECT_EQ(rows[0].value("isFav", false), true) << c.articleId;
        // Taking the card out again leaves the collection as it was, so the next id is checked
        // without this one in the list.
        ASSERT_EQ(StandInCalls::code(post("article/fav/del.json", { { "articleId", c.articleId } }, kReader)), 0) << c.articleId;
        auto after = ids(get("article/fav/list.json", {}, kReader), "articleId");
        EXPECT_EQ(std::count(after.begin(), after.end(), c.articleId), 0) << c.articleId;
    }
}

} // namespace
