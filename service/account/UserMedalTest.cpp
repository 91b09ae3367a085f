/*
 * Runs the medal calls against a local test server and checks the requests sent, the rows left in
 * the store and the callbacks made. Each test sets up a route, makes the call and pumps the main
 * loop until its Outcome is done or a condition holds. The background tests move the loop's clock
 * by hand, so sixty tries at 10 s intervals need no real waiting. The fetch state outlives a
 * single test, which is why the fixture resets it at teardown.
 */
#include "service/account/UserMedal.h"

#include "platform/foundation/DispatchQueue.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::store::key;

namespace {


// A holder of 0 stands for a medal the user lacks. sortBy follows the id, so medal 3 gets 30.
Json medal(int32_t id, int64_t holder)
{
    return { { "medalId", id }, { "title", "热心妈妈" }, { "medalDesc", "累计回答100个问题" }, { "medalGroup", 1 },
        { "groupIndex", 0 }, { "sortBy", id * 10 }, { "uid", holder },
        { "iosPic_0", "http://127.0.0.1:8090/images/medals/m1_0.png" } };
}

// Medals 1 and 4 carry a holder, which gives the counts of 5 rows and 2 held that the tests
// expect.
Json fiveMedalsTwoHeld()
{
    return Json::array({ medal(1, 100231), medal(2, 0), medal(3, 0), medal(4, 100231), medal(5, 0) });
}

class UserMedalTest : public ZAVOServiceTestFixture {
protected:
    void TearDown() override
    {
        // Without this the started flag would stay set and the next test's background call would
        // return at once. It comes before the base teardown so that the timer is stopped first.
        UserMedal::resetBackgroundFetch();
        ZAVOServiceTestFixture::TearDown();
    }
    // A failed assertion here leaves only run(), so after a timeout the test still goes on to its
    // own checks.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }
    // One firing of the background timer: its handler hops through the
    // background queue to the main loop.
    void settle()
    {
        // The first pass lets the timer fire, the drain runs its handler on the background queue,
        // and the last pass runs what that handler posted to the main loop.
        loop().runUntilIdle();
        platform::DispatchQueue::global().drain();
        loop().runUntilIdle();
    }
};

TEST_F(UserMedalTest, ListReplacesEveryMedalAndMarksTheHeldOnes)
{
    // Medal 99 is not in the reply, so it can only disappear if the whole list is replaced.
    auto stale = context().insert<UserMedal>();
    stale->setMedalId(99);
    server.route("GET", "/rest/medal/user/list.json", ok(fiveMedalsTwoHeld()));
    Outcome o;
    UserMedal::retrieveAllUserMedalWithQueryUid(100231, o.success(), o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/medal/user/list.json")), asTexts({ { "queryUid", 100231 } }));
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(context().count<UserMedal>(), 5u);
    EXPECT_EQ(context().count<UserMedal>(key("isHad") == true), 2u);
}

TEST_F(UserMedalTest, DetailReplacesTheRowOfThatMedal)
{
    auto old = context().insert<UserMedal>();
    old->setMedalId(3);
    old->setTitle("旧的");
    // Medal 4 has to survive, which shows that the deletion goes by medalId.
    auto other = context().insert<UserMedal>();
    other->setMedalId(4);
    server.route("GET", "/rest/medal/user/detail.json", ok(medal(3, 100231)));
    UserMedal::Ptr got;
    Outcome o;
    UserMedal::retrieveUserMedalDetailWithUserMedal(3,
        [&](const UserMedal::Ptr& m) {
            got = m;
            ++o.successes;
        },
        o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/medal/user/detail.json")), asTexts({ { "medalId", 3 } }));
    ASSERT_TRUE(got);
    EXPECT_TRUE(old->isDeleted());
    EXPECT_FALSE(other->isDeleted());
    EXPECT_EQ(got->title(), "热心妈妈");
    EXPECT_TRUE(got->isHad());
    EXPECT_EQ(context().count<UserMedal>(key("medalId") == 3), 1u);
}

TEST_F(UserMedalTest, ExperienceIsHandedOverAsItCame)
{
    Json level = { { "curLevel", 5 }, { "userW", 460 }, { "curLevelW", 300 }, { "nextLevelW", 600 } };
    server.route("GET", "/rest/user/level.json", ok(level));
    Json got;
    Outcome o;
    UserMedal::getUserExperienceInfoWithQueryUid(100231,
        [&](const Json& result) {
            got = result;
            ++o.successes;
        },
        o.failure());
    run(o);
    EXPECT_EQ(got, level);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/user/level.json")), asTexts({ { "queryUid", 100231 } }));
}

TEST_F(UserMedalTest, BackgroundFetchGivesUpAfterSixtyTriesAndNeverReportsFailure)
{
    const char* path = "/rest/medal/user/list.json";
    // A transport failure: the client logs it on the main loop right before
    // the failure callback, which lets the test wait for each one.
    server.route("GET", path, devservice::Reply { 503, "text/plain", "busy" });
    Outcome o;
    UserMedal::getAllUserMedalWithQueryUid(100231, o.success(), o.failure());
    Outcome second;
    // Ignored because a fetch has already started. The uid 42 differs on purpose: had this call
    // sent anything, the check of the request parameters below would show it.
    UserMedal::getAllUserMedalWithQueryUid(42, second.success(), second.failure());

    settle();
    for (size_t tries = 1; tries <= 60; ++tries) {
        // Each failure comes back before the next firing, 10 s later.
        ASSERT_TRUE(wait([&] { return transportFailures() == int(tries); })) << tries;
        // Lets the failure callback run after the log entry, so the budget has dropped before the
        // clock moves on.
        loop().runUntilIdle();
        EXPECT_EQ(server.requestCount(path), tries);
        // After the 60th failure this firing finds the budget at 0 and cancels the timer, so the
        // count stays at 60.
        loop().advance(10);
        settle();
    }
    // Time enough for ten more firings if the timer were still running.
    loop().advance(100);
    settle();
    EXPECT_EQ(server.requestCount(path), 60u);
    for (auto& request : server.requests(path))
        EXPECT_EQ(paramsOf(request), asTexts({ { "queryUid", 100231 } }));
    EXPECT_FALSE(o.done());
    EXPECT_FALSE(second.done());
}

TEST_F(UserMedalTest, BackgroundFetchStoresTheFirstSuccessOnce)
{
    const char* path = "/rest/medal/user/list.json";
    server.route("GET", path, ok(fiveMedalsTwoHeld()));
    // Two tries in flight at once: the second firing comes while the first
    // is held, and both then succeed.
    server.hold("GET", path);
    Outcome o;
    UserMedal::getAllUserMedalWithQueryUid(100231, o.success(), o.failure());
    settle();
    // Makes sure the first request is in flight and unanswered before the clock brings the second
    // firing.
    ASSERT_TRUE(server.waitForHeld(1));
    loop().advance(10);
    settle();
    ASSERT_TRUE(server.waitForHeld(2));
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return o.successes == 1; }));
    // Let the other answer arrive too.
    ASSERT_TRUE(wait([&] {
        auto all = server.requests(path);
        return all.size() == 2 && all[0].answerOrder && all[1].answerOrder;
    }));
    // Handles the second answer, which must neither import the list again nor call success. The 30
    // s after it would bring three more requests if the timer had not been cancelled.
    loop().runUntilIdle();
    loop().advance(30);
    settle();
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(server.requestCount(path), 2u);
    EXPECT_EQ(context().count<UserMedal>(), 5u);
    EXPECT_EQ(context().count<UserMedal>(key("isHad") == true), 2u);
}

} // namespace
