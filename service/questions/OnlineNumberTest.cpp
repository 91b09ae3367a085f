/*
 * Runs the plain, hourly and retried fetches of the online count against a scripted server and a
 * manual clock. Each test routes one path to a reply or a sequence of replies, starts a fetch and
 * checks the server's request count, the recorded callbacks and the stored row. The two timed
 * fetches start only once per run, so the fixture resets them after each test; otherwise the next
 * test's start call would do nothing.
 */
#include "service/questions/OnlineNumber.h"

#include "platform/foundation/DispatchQueue.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;

namespace {

constexpr const char* kOnlinePath = "/rest/admin/sys/online.json";

Json numberJson(int32_t count)
{
    return { { "seqId", 1 }, { "count", count }, { "ratio", 1.5 } };
}

class OnlineNumberTest : public ZAVOServiceTestFixture {
protected:
    // The timers are stopped before the base fixture's own teardown runs.
    void TearDown() override
    {
        OnlineNumber::resetTimersForTests();
        ZAVOServiceTestFixture::TearDown();
    }

    // Moves the manual clock and lets the timers' posts and the requests
    // they start run.
    void advance(double seconds)
    {
        // The order matters: moving the clock makes due timers fire on the background queue,
        // draining that queue gets their posts onto the main loop, and only then can the loop run
        // them.
        loop().advance(seconds);
        platform::DispatchQueue::global().drain();
        loop().runUntilIdle();
    }

    std::vector<int32_t> counts;
    Outcome outcome;
    OnlineNumber::OnlineSuccess recordCounts()
    {
        return [this](const OnlineNumber::Ptr& n) {
            // A null row is recorded as -1, so a success without a number still leaves an entry in
            // counts.
            counts.push_back(n ? n->count() : -1);
            ++outcome.successes;
        };
    }
};

TEST_F(OnlineNumberTest, OneFetchKeepsOneRow)
{
    server.route("GET", kOnlinePath, std::vector<devservice::Reply> { ok(numberJson(3200)), ok(numberJson(3300)), ok(nullptr) });
    for (int i = 0; i < 3; ++i) {
        outcome = {};
        OnlineNumber::retrieveOnlineNumberSuccess(recordCounts(), outcome.failure());
        ASSERT_TRUE(wait([&] { return outcome.done(); }));
    }
    EXPECT_EQ(counts, (std::vector<int32_t> { 3200, 3300, -1 }));
    ASSERT_EQ(context().count<OnlineNumber>(), 1u);
    EXPECT_EQ(context().findFirst<OnlineNumber>()->count(), 3300) << "a reply without a number keeps the row";
    EXPECT_DOUBLE_EQ(context().findFirst<OnlineNumber>()->ratio(), 1.5);
    EXPECT_TRUE(server.lastRequest(kOnlinePath)->query.empty());
}

TEST_F(OnlineNumberTest, HourlyFetchRepeatsFromTheFirstCallOnly)
{
    server.route("GET", kOnlinePath,
        std::vector<devservice::Reply> { ok(numberJson(1)), entitytest::serviceError(-500), ok(numberJson(3)) });
    OnlineNumber::checkOnlineNumberSuccess(recordCounts(), outcome.failure());
    Outcome later;
    OnlineNumber::checkOnlineNumberSuccess([&](const OnlineNumber::Ptr&) { ++later.successes; }, later.failure());

    // 3599 s is one second short of the interval, so nothing may be sent yet; the next second
    // reaches 3600.
    advance(3599);
    EXPECT_EQ(server.requestCount(kOnlinePath), 0u);
    advance(1);
    ASSERT_TRUE(wait([&] { return counts.size() == 1; }));
    advance(3600);
    ASSERT_TRUE(wait([&] { return outcome.failures == 1; }));
    advance(3600);
    ASSERT_TRUE(wait([&] { return counts.size() == 2; }));
    // The failed second fetch adds no count but does not stop the timer, so the third reply still
    // arrives.
    EXPECT_EQ(counts, (std::vector<int32_t> { 1, 3 }));
    EXPECT_EQ(outcome.error->code, -500);
    EXPECT_EQ(server.requestCount(kOnlinePath), 3u);
    EXPECT_FALSE(later.done());
}

TEST_F(OnlineNumberTest, RetriesStopAtTheFirstFiringAfterTheLastTry)
{
    server.route("GET", kOnlinePath, entitytest::serviceError(-500));
    OnlineNumber::getOnlineNumberSuccess(recordCounts(), outcome.failure());
    advance(0);
    // Waiting for each failure before moving on lets it use up its try before the next firing.
    // Requests go out at 0, 600 and so on up to 599 × 600 = 359400 s; the last advance reaches the
    // firing that only stops the timer.
    for (int failures = 1; failures <= OnlineNumber::kRetryBudget; ++failures) {
        ASSERT_TRUE(wait([&] { return outcome.failures == failures; })) << failures;
        advance(600);
    }
    EXPECT_EQ(server.requestCount(kOnlinePath), size_t(OnlineNumber::kRetryBudget));
    advance(600);
    advance(600);
    EXPECT_EQ(server.requestCount(kOnlinePath), size_t(OnlineNumber::kRetryBudget));
    EXPECT_TRUE(counts.empty());
}

TEST_F(OnlineNumberTest, RetriesEndAtTheFirstSuccess)
{
    server.route("GET", kOnlinePath,
        std::vector<devservice::Reply> { entitytest::serviceError(-500), entitytest::serviceError(-500),
            ok(numberJson(4100)) });
    OnlineNumber::getOnlineNumberSuccess(recordCounts(), nullptr);
    // Without a failure callback the failures use up nothing.
    advance(0);
    // With no failure callback nothing records the failures, so the test waits for requests
    // instead.
    ASSERT_TRUE(server.waitForRequests(1));
    advance(600);
    ASSERT_TRUE(server.waitForRequests(2));
    advance(600);
    ASSERT_TRUE(wait([&] { return counts.size() == 1; }));
    EXPECT_EQ(counts, (std::vector<int32_t> { 4100 }));
    // Two more intervals would show up as a fourth request if the timer were still running.
    advance(600);
    advance(600);
    EXPECT_EQ(server.requestCount(kOnlinePath), 3u);
    EXPECT_EQ(context().findFirst<OnlineNumber>()->count(), 4100);
}

} // namespace
