/*
 * Checks the operations of `Fans` and `Follows` against a scripted server and a real store. A test
 * usually signs in uid 12 through the fixture, sets a route, starts an operation with an `Outcome`
 * collecting its callbacks, and waits for it to finish. It then compares the recorded request and
 * the rows left in the default context. Routes must be set before the call, and requests and rows
 * are read after the wait, since replies arrive asynchronously.
 */
#include "service/account/Fans.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "tools/devservice/ServiceMemory.h"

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

// The default users 501 and 502 both differ from `kMe`, so a row involves the current user just
// when a test passes 12 itself, as `rowJson(1, 2, 501, kMe)` does.
Json rowJson(int64_t seqId, int16_t status, int32_t userUid = 501, int32_t toUserUid = 502)
{
    return { { "seqId", seqId }, { "status", status }, { "followTime", "2026-11-02 20:15:00" },
        { "user", userJson(userUid, "用户" + std::to_string(userUid)) },
        { "toUser", userJson(toUserUid, "用户" + std::to_string(toUserUid)) } };
}

class FansTest : public ZAVOServiceTestFixture {
protected:
    // Signing in here writes the setting "uid" but stores no Account row. Tests that need the
    // current account in the store call `makeMe()` themselves.
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        Account::initUserDefaultWithUid(std::to_string(kMe), "t");
    }

    // The assertion ends this helper alone: after a timeout the test is marked failed but its body
    // goes on, so callers still check `successes` or `failures` before relying on the result.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    Account::Ptr makeMe()
    {
        auto me = context().insert<Account>();
        me->setUid(kMe);
        me->setNickname("我");
        return me;
    }
};

// "uid" is sent as 12 in both cases, because requests carry the signed-in user anyway. What tells
// the two owners apart is "queryUid": absent for 12, "30" for user 30. First and next pages must
// agree on this, or a next page would continue another user's list.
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
        // An empty list is enough of a reply, as the test looks at the request and not at rows.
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

// Row 1 names the current user under another nickname; the link must reach the stored `me` and
// leave its nickname alone. Rows 2 to 4 give a user as null, missing, or as an array, and the last
// also gives `toUser` as text. These fall back to the guest account, so the links are never null
// and never point to `me`.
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
    // Sorting by `seqId` makes `stored[i]` the row built from `rows[i]`, which the index checks
    // below depend on.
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
    // User 503 appears solely inside the malformed array, so finding that account would mean the
    // importer had unpacked it.
    EXPECT_EQ(context().count<Account>(key("uid") == 503), 0u);
}

// Against the remembering stand-in: the conversations are the caller's own,
// none for a new account, the demo user's seven for her.
TEST_F(FansTest, ConversationsFromTheStandInAreTheCallersOwn)
{
    server.serveFiles(sampleData());
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    struct Case {
        const char* who;
        int64_t uid;
        size_t conversations;
    };
    const Case cases[] = { { "a new account", 230600, 0 }, { "the demo user", 100231, 7 } };
    for (const Case& c : cases) {
        Account::initUserDefaultWithUid(std::to_string(c.uid), accounts->sessions()->issue(c.uid));
        Outcome o;
        Fans::retrieveReceivedSuccess(o.success(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1) << c.who;
        EXPECT_EQ(context().count<Fans>(key("fansType") == int64_t(Fans::kConversations)), c.conversations) << c.who;
    }
}

// An empty table gives 1, so numbering starts from zero plus one.
TEST_F(FansTest, ALocalFollowIsNumberedPastTheHighestRowAndSaved)
{
    auto me = makeMe();
    auto other = context().insert<Account>();
    other->setUid(77);

    auto first = Fans::MakeFansWithToUser(other);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->seqId(), 1);

    // The highest number is inserted first, so 42 can come from neither the last row (40 + 1) nor
    // the row count (4 + 1).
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
    // The accounts are compared by uid below, because `me` and `other` belong to the context just
    // dropped.
    auto again = context().findFirst<Fans>(key("seqId") == kBigMark + 1);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->toUser());
    EXPECT_EQ(again->toUser()->uid(), 77);
    ASSERT_TRUE(again->user());
    EXPECT_EQ(again->user()->uid(), kMe);
}

// `makeMe()` is left out on purpose: the setting says 12, yet no such Account exists to link as
// `user`.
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

    // The same kind of row wrapped in an array must fail instead of being unwrapped. The final
    // count of 1 is row 9 from the first call, so the refused reply stored nothing.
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

// The reply is compared whole, numbers included, and although it names uid 30 no Account or
// Follows row may appear.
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
