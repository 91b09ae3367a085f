#include "service/account/Fans.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using entitytest::serviceError;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {

constexpr int32_t kMe = 12;

Json userJson(int32_t uid, const std::string& nickname)
{
    return { { "uid", uid }, { "nickname", nickname } };
}

Json rowJson(int64_t seqId, int16_t status, int32_t userUid = 501, int32_t toUserUid = 502)
{
    return { { "seqId", seqId }, { "status", status }, { "followTime", "2026-11-02 20:15:00" },
        { "user", userJson(userUid, "用户" + std::to_string(userUid)) },
        { "toUser", userJson(toUserUid, "用户" + std::to_string(toUserUid)) } };
}

class FansTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        Account::initUserDefaultWithUid(std::to_string(kMe), "t");
    }

    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    Account::Ptr makeMe()
    {
        auto me = context().insert<Account>();
        me->setUid(kMe);
        me->setNickname("我");
        return me;
    }

    // One stored row per list a first page may replace.
    void seed()
    {
        auto make = [](const char* name, int16_t type, int32_t master) {
            auto row = context().insert<Fans>();
            row->setLastMessageContent(std::string(name));
            row->setFansType(type);
            row->setMasterUid(master);
        };
        make("conversation", Fans::kConversations, 0);
        make("follows7", Fans::kFollows, 7);
        make("fans7", Fans::kFans, 7);
        make("follows8", Fans::kFollows, 8);
        make("fans8", Fans::kFans, 8);
    }

    std::set<std::string> deletedSeeds()
    {
        std::set<std::string> gone;
        for (const char* name : { "conversation", "follows7", "fans7", "follows8", "fans8" })
            if (context().count<Fans>(key("lastMessageContent") == std::string(name)) == 0)
                gone.insert(name);
        return gone;
    }
};

// --- every list: what it asks, how it marks, what its first page deletes ---------

struct FansListCase {
    const char* name;
    const char* path;
    std::function<void(Outcome&)> first;
    Json firstParams;
    std::function<void(Outcome&)> next; // asks with kBigMark
    Json nextParams;
    int16_t fansType;
    int32_t masterUid; // 0: the list marks no owner
    std::set<std::string> deleted;
};

std::vector<FansListCase> fansListCases()
{
    std::set<std::string> everything { "conversation", "follows7", "fans7", "follows8", "fans8" };
    return {
        { "conversations", "/rest/follow/list2.json",
            [](Outcome& o) { Fans::retrieveReceivedSuccess(o.success(), o.failure()); }, Json::object(),
            [](Outcome& o) { Fans::retrieveMoreReceivedWithLastMessageTime(kBigMark, o.more(), o.failure()); },
            { { "lastMessageTime", kBigMark } }, Fans::kConversations, 0, everything },
        { "follows of 7", "/rest/follow/list.json",
            [](Outcome& o) { Fans::retrieveAllNoticedFromMeReceivedWithUid(7, o.success(), o.failure()); },
            { { "queryUid", 7 } },
            [](Outcome& o) { Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(kBigMark, 7, o.more(), o.failure()); },
            { { "queryUid", 7 }, { "seqId", kBigMark } }, Fans::kFollows, 7, { "follows7" } },
        { "fans of 7", "/rest/follow/fans/list.json",
            [](Outcome& o) { Fans::retrieveAllNoticedToMeReceivedWithUid(7, o.success(), o.failure()); },
            { { "queryUid", 7 } },
            [](Outcome& o) { Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(kBigMark, 7, o.more(), o.failure()); },
            { { "queryUid", 7 }, { "seqId", kBigMark } }, Fans::kFans, 7, { "fans7" } },
    };
}

void expectMarked(const FansListCase& c, const Fans& row)
{
    EXPECT_EQ(row.fansType(), c.fansType);
    if (c.masterUid) {
        EXPECT_EQ(row.masterUid(), c.masterUid);
        EXPECT_EQ(row.foreStatus(), row.status()) << "the status as received";
    }
}

TEST_F(FansTest, EveryListFirstPage)
{
    for (const FansListCase& c : fansListCases()) {
        SCOPED_TRACE(c.name);
        platform::store::Context::resetDefaultContext();
        seed();
        server.route("GET", c.path, ok(Json::array({ rowJson(kBigMark, 2, 501, 502), rowJson(41, 1, 501, 503), rowJson(40, 0, 501, 504) })));
        Outcome o;
        c.first(o);
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.firstParams));
        EXPECT_EQ(deletedSeeds(), c.deleted);
        auto rows = context().fetch<Fans>(key("seqId") >= 40);
        ASSERT_EQ(rows.size(), 3u);
        for (auto& row : rows) {
            expectMarked(c, *row);
            ASSERT_TRUE(row->user());
            ASSERT_TRUE(row->toUser());
            EXPECT_EQ(row->user()->uid(), 501);
            EXPECT_EQ(row->toUser()->uid(), row->seqId() == kBigMark ? 502 : 544 - row->seqId());
        }
        EXPECT_EQ(context().count<Fans>(key("seqId") == kBigMark), 1u) << "sequence numbers are 64-bit";
    }
}

TEST_F(FansTest, EveryListNextPage)
{
    for (const FansListCase& c : fansListCases()) {
        for (int count : { 19, 20 }) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(count) + " rows");
            platform::store::Context::resetDefaultContext();
            seed();
            Json rows = Json::array();
            for (int i = 0; i < count; ++i)
                rows.push_back(rowJson(1000 + i, static_cast<int16_t>(i % 3), 501, 600 + i));
            server.route("GET", c.path, ok(rows));
            Outcome o;
            c.next(o);
            run(o);
            ASSERT_EQ(o.successes, 1);
            EXPECT_EQ(o.hasMore, count == 20);
            EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.nextParams));
            EXPECT_TRUE(deletedSeeds().empty());
            auto imported = context().fetch<Fans>(key("seqId") >= 1000);
            EXPECT_EQ(imported.size(), size_t(count));
            for (auto& row : imported)
                expectMarked(c, *row);
        }
    }
}

TEST_F(FansTest, AFailedPageKeepsEveryList)
{
    for (const FansListCase& c : fansListCases()) {
        SCOPED_TRACE(c.name);
        platform::store::Context::resetDefaultContext();
        seed();
        server.route("GET", c.path, serviceError(-1));
        Outcome o;
        c.first(o);
        run(o);
        EXPECT_EQ(o.failures, 1);
        EXPECT_TRUE(deletedSeeds().empty());
    }
}

TEST_F(FansTest, TheCurrentUsersListsAreAskedForUnderUid)
{
    struct Call {
        const char* path;
        std::function<void(int32_t, Outcome&)> call;
    };
    std::vector<Call> calls {
        { "/rest/follow/list.json", [](int32_t uid, Outcome& o) { Fans::retrieveAllNoticedFromMeReceivedWithUid(uid, o.success(), o.failure()); } },
        { "/rest/follow/list.json", [](int32_t uid, Outcome& o) { Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(5, uid, o.more(), o.failure()); } },
        { "/rest/follow/fans/list.json", [](int32_t uid, Outcome& o) { Fans::retrieveAllNoticedToMeReceivedWithUid(uid, o.success(), o.failure()); } },
        { "/rest/follow/fans/list.json", [](int32_t uid, Outcome& o) { Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(5, uid, o.more(), o.failure()); } },
    };
    for (const Call& c : calls) {
        server.route("GET", c.path, ok(Json::array()));
        for (int32_t uid : { kMe, 30 }) {
            SCOPED_TRACE(std::string(c.path) + " of " + std::to_string(uid));
            Outcome o;
            c.call(uid, o);
            run(o);
            auto request = server.lastRequest(c.path);
            ASSERT_TRUE(request);
            EXPECT_EQ(request->param("uid"), std::to_string(kMe));
            EXPECT_EQ(request->hasParam("queryUid"), uid != kMe);
            if (uid != kMe) {
                EXPECT_EQ(request->param("queryUid"), "30");
            }
        }
    }
}

TEST_F(FansTest, UsersOfRowsAreLinkedAndTheCurrentUserStays)
{
    auto me = makeMe();
    Json rows = Json::array({ rowJson(1, 2, 501, kMe), rowJson(2, 2), rowJson(3, 2), rowJson(4, 2) });
    rows[0]["toUser"]["nickname"] = "别处的副本";
    rows[1]["user"] = nullptr;
    rows[2].erase("user");
    rows[3]["user"] = Json::array({ userJson(503, "列表") });
    rows[3]["toUser"] = "502";
    server.route("GET", "/rest/follow/list2.json", ok(rows));
    Outcome o;
    Fans::retrieveReceivedSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    auto stored = context().fetch<Fans>({}, { { "seqId", true } });
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0]->toUser(), me);
    EXPECT_EQ(me->nickname(), "我");
    for (size_t i : { 1, 2, 3 }) {
        ASSERT_TRUE(stored[i]->user()) << i;
        EXPECT_EQ(stored[i]->user()->uid(), Account::kGuestUid) << i;
        EXPECT_NE(stored[i]->user(), me) << i;
    }
    ASSERT_TRUE(stored[3]->toUser());
    EXPECT_EQ(stored[3]->toUser()->uid(), Account::kGuestUid);
    EXPECT_EQ(Account::me(), me);
    EXPECT_EQ(context().count<Account>(key("uid") == 503), 0u);
}

TEST_F(FansTest, ALocalFollowIsNumberedPastTheHighestRowAndSaved)
{
    auto me = makeMe();
    auto other = context().insert<Account>();
    other->setUid(77);

    auto first = Fans::MakeFansWithToUser(other);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->seqId(), 1);

    for (int64_t seqId : { 41, 7, 40 }) {
        auto row = context().insert<Fans>();
        row->setSeqId(seqId);
    }
    auto second = Fans::MakeFansWithToUser(other);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->seqId(), 42);
    EXPECT_EQ(second->masterUid(), kMe);
    EXPECT_EQ(second->user(), me);
    EXPECT_EQ(second->toUser(), other);
    EXPECT_EQ(second->fansType(), Fans::kFollows);

    context().insert<Fans>()->setSeqId(kBigMark);
    EXPECT_EQ(Fans::MakeFansWithToUser(other)->seqId(), kBigMark + 1) << "counted in 64 bits";

    // Saved before it was returned: a restart finds it.
    platform::store::Context::resetDefaultContext();
    auto again = context().findFirst<Fans>(key("seqId") == kBigMark + 1);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->toUser());
    EXPECT_EQ(again->toUser()->uid(), 77);
    ASSERT_TRUE(again->user());
    EXPECT_EQ(again->user()->uid(), kMe);
}

TEST_F(FansTest, ALocalFollowNeedsACurrentAccount)
{
    auto other = context().insert<Account>();
    other->setUid(77);
    EXPECT_FALSE(Fans::MakeFansWithToUser(other)) << "the setting names a user the store does not hold";
    EXPECT_EQ(context().count<Fans>(), 0u);
}

TEST_F(FansTest, MailDetail)
{
    server.route("GET", "/rest/topic/detail.json", ok(rowJson(9, 2)));
    Fans::Ptr got;
    Outcome o;
    Fans::retrieveMailDetailWithFansId("f-9", o.into(got), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/topic/detail.json")), asTexts({ { "topicId", "f-9" } }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->seqId(), 9);
    EXPECT_EQ(got->user()->uid(), 501);

    server.route("GET", "/rest/topic/detail.json", ok(Json::array({ rowJson(10, 2) })));
    Outcome bad;
    Fans::retrieveMailDetailWithFansId("f-10", bad.into(got), bad.failure());
    run(bad);
    EXPECT_EQ(bad.failures, 1);
    EXPECT_EQ(bad.error->code, platform::Error::kBadServerResponse);
    EXPECT_EQ(context().count<Fans>(), 1u);
}

// --- the followed uids ------------------------------------------------------------

TEST_F(FansTest, FollowsReplaceTheTable)
{
    context().insert<Follows>()->setToUid(300);
    server.route("GET", "/rest/follow/uid/list.json",
        ok(Json::array({ { { "toUid", 501 }, { "status", 1 } }, { { "toUid", "502" }, { "status", 2 } },
            { { "toUid", 501 }, { "status", 2 } } })));
    Outcome o;
    Follows::retrieveAllFollowsSuccess(o.success(), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/follow/uid/list.json")), Json::object());
    EXPECT_EQ(context().count<Follows>(key("toUid") == 300), 0u);
    ASSERT_EQ(context().count<Follows>(), 2u) << "one row per followed user";
    EXPECT_EQ(context().findFirst<Follows>(key("toUid") == 501)->status(), 2);
    EXPECT_EQ(context().findFirst<Follows>(key("toUid") == 502)->status(), 2);
}

TEST_F(FansTest, UserStatusIsHandedOverAsReceived)
{
    Json status { { "uid", 30 }, { "status", 2 } };
    server.route("GET", "/rest/status/query.json", ok(status));
    Json got;
    Outcome o;
    Follows::retrieveUserStatusWithQueryId(30, o.into(got), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/status/query.json")), asTexts({ { "queryUid", 30 } }));
    EXPECT_EQ(got, status);
    EXPECT_EQ(context().count<Follows>(), 0u);
    EXPECT_EQ(context().count<Account>(), 0u);
}

} // namespace
