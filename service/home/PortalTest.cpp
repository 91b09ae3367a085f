/*
 * Runs the portal list calls against routed replies and checks the rows left in the store, the
 * parameters sent and what success receives. A test routes its reply first, starts the call, then
 * waits on an Outcome; rows and the last request are read only after that wait. The reply builders
 * derive the picture and reference from the sequence number, so a check can tell which entry a row
 * came from.
 */
#include "service/home/Portal.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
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

Json itemJson(int64_t seqId)
{
    return { { "seqId", seqId }, { "title", "孕期营养讲座报名中" }, { "picUrl", "http://h/p" + std::to_string(seqId) + ".jpg" },
        { "portalType", "3" }, { "referId", "r" + std::to_string(seqId) }, { "postTime", "2015-06-01 08:30:00" },
        { "referObj", { { "boardId", 5 }, { "name", "孕期交流" } } } };
}

// Sequence numbers fall by one from the first: items(3, 30) gives 30, 29 and 28, so the first
// entry is the newest.
Json items(int count, int64_t firstSeqId)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(itemJson(firstSeqId - i));
    return rows;
}

class PortalTest : public ZAVOServiceTestFixture {
protected:
    // ASSERT_TRUE returns only from this helper when the wait times out; the calling test carries
    // on with its next statement.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // The bool tells whether success was called, apart from what it handed over: an empty page
    // gives true with a null item.
    std::pair<bool, Portal::Ptr> latest(const Json& reply)
    {
        server.route("GET", "/rest/portal/list.json", ok(reply));
        Portal::Ptr got;
        Outcome o;
        Portal::retrieveSingleLatestSuccess(o.into(got), o.failure());
        run(o);
        return { o.successes == 1, got };
    }
};

TEST_F(PortalTest, List)
{
    auto newest = context().insert<Portal>();
    newest->setType(Portal::kLatest);
    auto stale = context().insert<Portal>();
    stale->setType(Portal::kList);
    // Starts below the page's highest number, so that the step from 10 to 30 shows the mark being
    // raised.
    UserDefaults::standard().setInteger("maxPortalID", 10);
    server.route("GET", "/rest/portal/list.json", ok(items(3, 30)));
    Outcome o;
    Portal::retrieveAllSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/portal/list.json")), Json::object());
    EXPECT_EQ(context().count<Portal>(key("type") == 1), 3u);
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_FALSE(newest->isDeleted());
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxPortalID"), 30);
    auto row = context().findFirst<Portal>(key("seqId") == 30);
    EXPECT_EQ(row->portalType(), 3);
    // The reply's nested object is kept as text; parsing it again compares the content and not the
    // spacing or key order.
    EXPECT_EQ(Json::parse(row->referObj()), itemJson(30)["referObj"]);

    // 19 and 20 sit on either side of the page size: a full page means there may be more, one
    // entry fewer means the end.
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        server.route("GET", "/rest/portal/list.json", ok(items(count, 500)));
        Outcome more;
        Portal::retrieveMoreWithSeqId(kBigMark, more.more(), more.failure());
        run(more);
        EXPECT_EQ(more.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/portal/list.json")),
            asTexts({ { "actionType", 1 }, { "seqId", kBigMark }, { "pagesize", 20 } }));
    }
    // Both later pages start at 500, yet their rows add up to 3 + 19 + 20 = 42: next pages append
    // and do not merge equal sequence numbers.
    EXPECT_EQ(context().count<Portal>(key("type") == 1), 3u + 19 + 20);
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxPortalID"), 30);
}

TEST_F(PortalTest, NewestItemIsMadeByHand)
{
    auto [called1, first] = latest(items(2, 77));
    auto [called2, second] = latest(items(1, 78));
    ASSERT_TRUE(called1 && called2);
    ASSERT_TRUE(first && second);
    // Both items carry the same fixed sequence number, so only their identity tells the
    // replacement from the item it replaced.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isDeleted());
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/portal/list.json")), asTexts({ { "pagesize", 1 } }));
    EXPECT_EQ(context().count<Portal>(key("type") == 2), 1u);
    EXPECT_EQ(second->seqId(), 2014103022);
    EXPECT_EQ(second->referId(), "r78");
    EXPECT_EQ(second->title(), "孕期营养讲座报名中");
    EXPECT_EQ(second->picUrl(), "http://h/p78.jpg");
    EXPECT_EQ(second->portalType(), 3);
    // The service's wall clock, whatever the phone's zone.
    EXPECT_EQ(second->postTime(),
        platform::DateFormatter("yyyy-MM-dd HH:mm:ss", *platform::TimeZone::named("Asia/Shanghai")).dateFromString("2015-06-01 08:30:00"));
    EXPECT_EQ(Json::parse(second->referObj()), itemJson(78)["referObj"]);

    // An empty page changes nothing and hands over no item.
    auto [called3, none] = latest(Json::array());
    EXPECT_TRUE(called3);
    EXPECT_FALSE(none);
    EXPECT_FALSE(second->isDeleted());
}

} // namespace
