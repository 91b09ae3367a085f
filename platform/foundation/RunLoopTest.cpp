/*
 * Exercises timers, posted tasks and dispatch queues on a loop whose time moves by advance(), so
 * that fire dates can be compared exactly and no test sleeps through an interval. Callbacks record
 * what ran and when, mostly relative to the loop's time at the start. Where a queue takes part,
 * the test first moves the clock, then drains the queue and, if results go to the main loop, runs
 * that last.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "testsupport/ManualClockTest.h"

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using namespace platform;

class RunLoopTest : public testsupport::ManualClockTest {};

TEST_F(RunLoopTest, TimersFireInDueOrderEachAtItsOwnDate)
{
    std::vector<std::pair<int, double>> fired;
    double t0 = loop().now();
    auto record = [&](int id) { return [&, id](Timer&) { fired.emplace_back(id, loop().now() - t0); }; };
    // Scheduled out of order on purpose: the order of firing must come from the dates.
    auto c = Timer::scheduled(3.0, false, record(3));
    auto a = Timer::scheduled(1.0, false, record(1));
    auto b = Timer::scheduled(2.0, false, record(2));
    auto a2 = Timer::scheduled(1.0, false, record(11)); // same date: scheduling order
    loop().advance(2.5);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0], std::make_pair(1, 1.0));
    EXPECT_EQ(fired[1], std::make_pair(11, 1.0));
    EXPECT_EQ(fired[2], std::make_pair(2, 2.0));
    EXPECT_TRUE(c->isValid());
    EXPECT_FALSE(a->isValid());
    // Time goes on to 3.5, yet the callback must see 3.0, its own fire date.
    loop().advance(1.0);
    EXPECT_EQ(fired.back(), std::make_pair(3, 3.0));
}

TEST_F(RunLoopTest, TimesThatAreNotNumbersKeepTheScheduleInOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<int> fired;
    double t0 = loop().now();
    // A NaN interval becomes the shortest one allowed, 0.0001 seconds, so this timer fires first.
    auto shortest = Timer::scheduled(nan, false, [&](Timer&) { fired.push_back(0); });
    auto parked = Timer::scheduled(1.0, false, [&](Timer&) { fired.push_back(9); });
    parked->setFireDate(nan);
    auto later = Timer::scheduled(2.0, false, [&](Timer&) { fired.push_back(2); });
    EXPECT_EQ(parked->fireDate(), Timer::distantFuture);
    loop().advance(3.0);
    EXPECT_EQ(fired, (std::vector<int> { 0, 2 }));
    EXPECT_TRUE(parked->isValid());
    // The clock ends at the full span, not at the date of the last timer fired.
    EXPECT_EQ(loop().now(), t0 + 3.0);
    // A wait far past any clock's range returns when its condition holds.
    EXPECT_TRUE(loop().runUntil([] { return true; }, 1e300));
}

TEST_F(RunLoopTest, RepeatingTimerPausedAndResumed)
{
    std::vector<double> ticks;
    double t0 = loop().now();
    auto timer = Timer::scheduled(10.0, true, [&](Timer&) { ticks.push_back(loop().now() - t0); });
    loop().advance(25);
    EXPECT_EQ(ticks, (std::vector<double> { 10, 20 }));
    timer->setFireDate(Timer::distantFuture); // pause at t=25
    loop().advance(100);
    EXPECT_EQ(ticks.size(), 2u);
    // The time is 125 here, so the timer fires at 130 and 140, and the 16 seconds end at 141.
    timer->setFireDate(loop().now() + 5); // resume: next at 130, then every 10 s
    loop().advance(16);
    EXPECT_EQ(ticks, (std::vector<double> { 10, 20, 130, 140 }));
    timer->invalidate();
    loop().advance(100);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(RunLoopTest, TimerInvalidatedFromItsOwnCallbackStops)
{
    int count = 0;
    // The returned pointer is dropped, so the loop alone keeps the timer alive. At the third tick
    // the entry for the fourth is already scheduled, and invalidate() has to remove it, hence no
    // pending timer below.
    Timer::scheduled(1.0, true, [&](Timer& t) {
        if (++count == 3)
            t.invalidate();
    });
    loop().advance(10);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(RunLoopTest, PostFromWorkerThreadRunsOnMainLoop)
{
    std::thread::id ranOn;
    std::thread worker([&] { RunLoop::main().post([&] { ranOn = std::this_thread::get_id(); }); });
    worker.join();
    // The timeout is real time, as the manual clock does not move here.
    EXPECT_TRUE(loop().runUntil([&] { return ranOn != std::thread::id(); }, 5));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(RunLoopTest, TimerSourceOnQueuePostsTicksToMainInOrder)
{
    std::vector<int> ticks;
    // The counter is atomic because the handler is given to a queue, while the two vectors are
    // filled only in blocks sent to the main queue.
    std::atomic<int> n { 0 };
    std::vector<std::thread::id> threads;
    auto queue = DispatchQueue::serial("poll");
    DispatchTimerSource source(*queue, 0.0, 15.0, [&] {
        int i = ++n;
        DispatchQueue::main().async([&, i] { ticks.push_back(i); threads.push_back(std::this_thread::get_id()); });
    });
    // Moving by zero seconds gives the first tick, with its delay of 0.0, a chance to fall due.
    loop().advance(0);
    queue->drain();
    loop().runUntilIdle();
    for (int step = 0; step < 3; ++step) {
        loop().advance(15);
        queue->drain();
        loop().runUntilIdle();
    }
    // One tick at the start and one for each of the three 15-second steps.
    EXPECT_EQ(ticks, (std::vector<int> { 1, 2, 3, 4 }));
    for (auto id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    source.cancel();
    // Sixty seconds would have room for four more ticks, so an unchanged count shows that cancel()
    // took effect.
    loop().advance(60);
    queue->drain();
    loop().runUntilIdle();
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(RunLoopTest, AfterOnGlobalQueueFollowsTheClock)
{
    std::atomic<bool> ran { false };
    DispatchQueue::global().after(20, [&] { ran = true; });
    // One second short of the delay; draining the queue then shows that the block was not merely
    // waiting for a thread.
    loop().advance(19);
    DispatchQueue::global().drain();
    EXPECT_FALSE(ran);
    loop().advance(1);
    DispatchQueue::global().drain();
    EXPECT_TRUE(ran);
}
