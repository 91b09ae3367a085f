/*
 * Runs the subject requests against a fake server and checks the stored rows, the parameters sent
 * and the shared marks. Most tests go through first(), which routes an answer, sends the
 * first-page request and waits for its one success; the next-page and sample tests drive an
 * Outcome themselves. Rows are then read back from the shared store context, so the order of the
 * loads within a test matters.
 */
#include "service/community/TopicAggregate.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {

Json postJson(const std::string& id, int64_t seqId, int64_t lastReplyTime)
{
    return { { "topicId", id }, { "seqId", seqId }, { "title", "六个月宝宝辅食怎么加" }, { "lastReplyTime", lastReplyTime },
        { "published", 1 }, { "user", { { "uid", 100458 }, { "nickname", "糖糖麻麻" } } },
        { "attachmentList", Json::array({ { { "attId", id + "-1" }, { "fileUrl", "http://h/" + id + ".jpg" } } }) } };
}

// Sequence numbers fall while reply times rise: posts(3, 90) gives 90, 89, 88 with times 500, 501,
// 502. The highest time is thus in the last row, and a mark taken from the first row alone would
// be caught.
Json posts(int count, int64_t firstSeqId)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(postJson("p" + std::to_string(i), firstSeqId - i, 500 + i));
    return rows;
}

size_t topicRowsOf(const char* subjectId)
{
    return context().count<TopicAggregate>(key("subjectId") == subjectId);
}

class TopicAggregateTest : public ZAVOServiceTestFixture {
protected:
    // A failed ASSERT leaves only this helper, so callers still check the success count
    // themselves.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    void first(const char* subjectId, const Json& result)
    {
        server.route("GET", "/rest/subject/detail.json", ok(result));
        Outcome o;
        TopicAggregate::retrieveSubjectDetailWithSubjectId(subjectId, o.success(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
    }
};

TEST_F(TopicAggregateTest, FirstPageReplacesTheSubjectsPosts)
{
    // Starts at the lowest time used: s2 brings at most 501 and s1 502, so the 502 expected below
    // proves that the mark was raised.
    UserDefaults::standard().setInteger("maxTopicLastReplyTime", 500);
    // Loaded before s1, so that replacing s1's rows has another subject's rows to spare and the
    // last request recorded is the one for s1.
    first("s2", Json { { "topicList", posts(2, 80) } });
    first("s1", Json { { "topicList", posts(3, 90) } });
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/subject/detail.json")),
        asTexts({ { "subjectId", "s1" }, { "actionType", 0 }, { "pagesize", 100 } }));
    EXPECT_EQ(topicRowsOf("s1"), 3u);
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxTopicLastReplyTime"), 502);

    // The same post in two subjects is a row in each.
    EXPECT_EQ(context().count<TopicAggregate>(key("topicId") == "p0"), 2u);
    auto row = context().findFirst<TopicAggregate>(key("subjectId") == "s1" && key("topicId") == "p1");
    ASSERT_TRUE(row);
    // p1 is the second post of the page that starts at 90, hence 89.
    EXPECT_EQ(row->seqId(), 89);
    EXPECT_EQ(row->coverImg(), "http://h/p1.jpg");
    ASSERT_TRUE(row->account());
    EXPECT_EQ(row->account()->nickname(), "糖糖麻麻");

    // An empty or absent list empties the subject's rows only.
    first("s1", Json { { "topicList", Json::array() } });
    EXPECT_EQ(topicRowsOf("s1"), 0u);
    // This answer has no "topicList" at all; it must still count as a success and clear the rows.
    first("s2", Json { { "title", "没有帖子" } });
    EXPECT_EQ(topicRowsOf("s2"), 0u);
}

TEST_F(TopicAggregateTest, NextPageReadsEitherShape)
{
    struct Case {
        const char* name;
        int count;
        bool object; // under "topicList" in a result object, else the result itself
    };
    // 19 and 20 lie on either side of the count at which another page is expected; each is tried
    // in both result shapes.
    for (Case c : { Case { "19 in an object", 19, true }, Case { "20 in an object", 20, true },
             Case { "19 as the result", 19, false }, Case { "20 as the result", 20, false } }) {
        SCOPED_TRACE(c.name);
        // Next pages add rows without removing any, so the rows of the case before would be
        // counted too: 19 + 20 = 39 instead of 20.
        context().truncate<TopicAggregate>();
        Json rows = posts(c.count, 7000);
        server.route("GET", "/rest/subject/detail.json", ok(c.object ? Json { { "topicList", rows } } : rows));
        Outcome o;
        TopicAggregate::retrieveMoreSubjectDetailWithSubjectId("s1", kBigMark, o.more(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(o.hasMore, c.count == 20);
        EXPECT_EQ(topicRowsOf("s1"), size_t(c.count));
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/subject/detail.json")),
            asTexts({ { "subjectId", "s1" }, { "maxSeqId", kBigMark }, { "actionType", 1 } }));
    }
}

TEST_F(TopicAggregateTest, SharesThePostsReplyMark)
{
    first("s1", Json { { "topicList", Json::array({ postJson("p", kBigMark, 1) }) } });
    auto row = context().findFirst<TopicAggregate>(key("topicId") == "p");
    auto post = context().insert<Topic>();
    post->setSeqId(kBigMark);
    // The mark reads back only while a reply with that number is stored, so 31 needs this row.
    auto reply = context().insert<TopicReply>();
    reply->setSeqId(31);
    EXPECT_EQ(row->cacheKey(), post->cacheKey());
    row->setLastUpdatedPostSeqId(31);
    EXPECT_EQ(post->lastUpdatedPostSeqId(), 31);
    // Written through the post and read through the row: the shared mark is now 30, which has no
    // stored reply, so the read gives 0 and not the earlier 31.
    post->setLastUpdatedPostSeqId(30);
    EXPECT_EQ(row->lastUpdatedPostSeqId(), 0) << "no reply 30 is stored";
}

TEST_F(TopicAggregateTest, NullAuthorGetsAPlaceholderAndTheCurrentUserStays)
{
    // Made before the import, so that a null author could be mistaken for the current user if the
    // import confused the two.
    auto me = Account::makeTempAccount();
    Json row = postJson("p", 1, 1);
    row["user"] = nullptr;
    first("s1", Json { { "topicList", Json::array({ row }) } });
    auto author = context().findFirst<TopicAggregate>()->account();
    ASSERT_TRUE(author);
    EXPECT_EQ(author->uid(), Account::kGuestUid);
    EXPECT_NE(author, me);
    EXPECT_EQ(Account::me(), me);
}


TEST_F(TopicAggregateTest, SampleSubjectHoldsSeveralPosts)
{
    server.serveFiles(sampleData());
    Outcome o;
    TopicAggregate::retrieveSubjectDetailWithSubjectId("s301", o.success(), o.failure());
    run(o);
    EXPECT_GE(topicRowsOf("s301"), 3u);
    Outcome other;
    TopicAggregate::retrieveSubjectDetailWithSubjectId("s303", other.success(), other.failure());
    run(other);
    EXPECT_GE(topicRowsOf("s303"), 2u);
    // Counted again because loading s303 must not delete the rows of s301.
    EXPECT_GE(topicRowsOf("s301"), 3u);
}

} // namespace
