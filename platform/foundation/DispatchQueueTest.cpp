#include "platform/foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using platform::DispatchQueue;

// A gate one worker waits at until the test opens it.
struct WorkerGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;
    void pass()
    {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    void waitReached()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }
    void openIt()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Whether `condition` comes true; a test that fails gives up after a while
// rather than hang.
template<typename Condition>
bool comesTrueBeforeGivingUp(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(DispatchQueueTest, AQueueLetGoDropsTheWorkNotStartedAndWaitsForTheWorkRunning)
{
    auto queue = DispatchQueue::serial("let go");
    WorkerGate gate;
    std::atomic<bool> runningFinished { false }, laterRan { false };
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldByLater = held;
    queue->async([&] {
        gate.pass();
        runningFinished = true;
    });
    queue->async([&laterRan, held] { laterRan = true; });
    held.reset();
    gate.waitReached();

    std::thread owner([&] { queue.reset(); });
    // The work not started goes at once (what it holds with it), while
    // the work running still runs.
    EXPECT_TRUE(comesTrueBeforeGivingUp([&] { return heldByLater.expired(); }));
    gate.openIt();
    owner.join();
    EXPECT_TRUE(runningFinished) << "the queue went before its running work ended";
    EXPECT_FALSE(laterRan);
}

// In a process of its own: stops the workers while one works and another
// waits, and exits with 0 when the running work reached the main queue and
// no other work ran.
void stopTheWorkersAndExit()
{
    WorkerGate gate;
    std::atomic<bool> posted { false }, dropped { true };
    auto queue = DispatchQueue::serial("stopped");
    queue->async([&] {
        gate.pass();
        DispatchQueue::main().async([&] { posted = true; });
    });
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldByPending = held;
    queue->async([&dropped, held] { dropped = false; });
    held.reset();
    gate.waitReached();
    // The running work ends once the pending work has been dropped.
    std::thread opener([&] {
        comesTrueBeforeGivingUp([&] { return heldByPending.expired(); });
        gate.openIt();
    });
    DispatchQueue::stopWorkers();
    opener.join();
    // Work handed to a worker queue afterwards, or to one made
    // afterwards, never runs.
    DispatchQueue::global().async([&] { dropped = false; });
    auto later = DispatchQueue::serial("later");
    later->async([&] { dropped = false; });
    later->drain();
    DispatchQueue::global().drain();
    platform::RunLoop::main().runUntilIdle();
    std::exit(posted && dropped ? 0 : 1);
}

// The workers' stop is for good, so it is tried in a process of its own.
TEST(DispatchQueueDeathTest, StoppedWorkersDropWorkAndTheirRunningWorkStillReachesTheMainQueue)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stopTheWorkersAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
