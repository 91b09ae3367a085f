/*
 * Runs the tip requests against a scripted test server and checks both the query that went out and
 * the rows left in the store. The helpers build replies, and open() loads a first page and waits
 * for its outcome, so the tests that begin with a filled table go through the real import. Each
 * request needs its route registered first, and run() must have returned before the results are
 * read.
 */
#include "service/knowledge/Tips.h"

#include "service/account/Account.h"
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
using platform::store::key;

namespace {

// The post id and the sequence number are separate: rows are matched by topicId, while seqId is
// what a page counts down.
Json tipJson(const std::string& id, int64_t seqId)
{
    return { { "topicId", id }, { "seqId", seqId }, { "title", "唐筛高风险怎么办" }, { "commentCount", 12 },
        { "user", { { "uid", 10086 }, { "nickname", "禾苗育儿顾问" } } } };
}

Json page(int count, int64_t firstSeqId, const std::string& prefix = "tip-")
{
    // Sequence numbers fall from firstSeqId: page(3, 30, "seven-") gives seven-0, seven-1 and
    // seven-2 with 30, 29 and 28.
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(tipJson(prefix + std::to_string(i), firstSeqId - i));
    return Json { { "topicDTOList", rows }, { "keyName", "唐筛" } };
}

class TipsTest : public ZAVOServiceTestFixture {
protected:
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    void open(int32_t keyId, const Json& reply)
    {
        // The route is replaced on each call, so a second open() gets its own reply from the same
        // path.
        server.route("GET", "/rest/tips/tipsKey/get.json", ok(reply));
        Outcome o;
        bool saved = false;
        Tips::retrieveTipsWithKeyId(keyId,
            [&] {
                // Read inside the callback, since a look at the context after the wait could not
                // tell whether the save came before success.
                saved = !context().hasChanges();
                ++o.successes;
            },
            o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_TRUE(saved) << "success comes after the save";
    }
};

TEST_F(TipsTest, OpeningAKeywordReplacesTheTable)
{
    // The different prefix keeps the two pages' ids apart, so the later count of 2 proves that the
    // three earlier rows were deleted and not merely updated.
    open(7, page(3, 30, "seven-"));
    open(12, page(2, 20));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/tips/tipsKey/get.json")),
        asTexts({ { "keyId", 12 }, { "minTipsId", 0 }, { "pagesize", 100 } }));
    EXPECT_EQ(context().count<Tips>(), 2u);
    EXPECT_EQ(context().count<Tips>(key("keyId") == 12), 2u);
    auto tip = context().findFirst<Tips>(key("topicId") == "tip-0");
    ASSERT_TRUE(tip && tip->account());
    EXPECT_EQ(tip->account()->nickname(), "禾苗育儿顾问");

    // An empty first page still empties the table.
    open(12, Json { { "topicDTOList", Json::array() } });
    EXPECT_EQ(context().count<Tips>(), 0u);
}

TEST_F(TipsTest, NextPage)
{
    // 20 tips mean that more may follow, 19 mean the end. The second round brings tip-0 to tip-18
    // again, and matching by topicId makes the total 20, not 39.
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        server.route("GET", "/rest/tips/tipsKey/get.json", ok(page(count, 500)));
        Outcome o;
        Tips::retrieveMoreTipsWithKeyId(12, kBigMark, o.more(), o.failure());
        run(o);
        EXPECT_EQ(o.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/tips/tipsKey/get.json")),
            asTexts({ { "keyId", 12 }, { "minTipsId", kBigMark } }));
        EXPECT_EQ(context().count<Tips>(key("keyId") == 12), size_t(count));
        EXPECT_FALSE(context().hasChanges());
    }
}

TEST_F(TipsTest, DetailUpdatesTheTipWithTheSamePostId)
{
    auto me = Account::makeTempAccount();
    open(12, page(2, 20));
    auto stored = context().findFirst<Tips>(key("topicId") == "tip-1");
    // Tip-1 already has sequence number 19 from page(2, 20). The reply has no keyId, so the 12
    // checked below must survive from the stored row.
    Json reply = tipJson("tip-1", 19);
    reply["title"] = "更新后的标题";
    reply["user"] = nullptr;
    server.route("GET", "/rest/topic/detail.json", ok(reply));
    Tips::Ptr got;
    Outcome o;
    Tips::retrieveTipsDetailWithTipsId(Json(19), o.into(got), o.failure());
    run(o);
    // Compares pointers: the stored object itself was updated and handed over.
    EXPECT_EQ(got, stored);
    EXPECT_EQ(got->title(), "更新后的标题");
    EXPECT_EQ(got->keyId(), 12);
    EXPECT_EQ(got->account()->uid(), Account::kGuestUid) << "a null author is the placeholder";
    EXPECT_NE(got->account(), me);
    EXPECT_EQ(Account::me(), me);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/topic/detail.json")), asTexts({ { "tipsId", 19 } }));
    EXPECT_EQ(context().count<Tips>(), 2u);

    // A topicId that is not stored adds a third row. The request's id is a text this time and
    // plays no part in the match.
    reply["topicId"] = "tip-new";
    server.route("GET", "/rest/topic/detail.json", ok(reply));
    Outcome added;
    Tips::retrieveTipsDetailWithTipsId(Json("x"), [&](const Tips::Ptr&) { ++added.successes; }, added.failure());
    run(added);
    EXPECT_EQ(context().count<Tips>(), 3u);
}

} // namespace
