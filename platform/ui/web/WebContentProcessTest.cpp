#include "platform/ui/web/WebContentProcess.h"

#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace ui {
namespace {

using testsupport::ManualClockTest;

class WebContentProcessTest : public ManualClockTest {
protected:
    void TearDown() override
    {
        WebContentProcess::setBeforeReadingForTesting(nullptr);
        ManualClockTest::TearDown();
    }
};

// The web view closed while its worker reads a large answer (held here
// where the reading starts, for as long as the test likes): the close
// returns at once, the process killed and reaped and the answer no longer
// awaited; the worker ends on its own once let go, and its answer is never
// given.
TEST_F(WebContentProcessTest, GoingNeverWaitsForAWorkerReadingItsAnswer)
{
    const size_t pendingBefore = WebContentProcess::pendingAnswerCount();
    const size_t workersBefore = WebContentProcess::workerCount();
    std::promise<void> reading, letGo;
    std::shared_future<void> letGone = letGo.get_future().share();
    std::atomic<bool> told { false };
    WebContentProcess::setBeforeReadingForTesting([&reading, &told, letGone] {
        if (!told.exchange(true))
            reading.set_value();
        letGone.wait();
    });
    auto process = WebContentProcess::start();
    ASSERT_TRUE(process);
    bool answered = false;
    process->send(WebContentRequest::page("http://page.example/a.html", "<p>孕期饮食</p>", WebContentRequest::kDefaultMaxText, 320, 480),
        [&](std::optional<WebPageLayout>) { answered = true; });
    ASSERT_EQ(reading.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(WebContentProcess::pendingAnswerCount(), pendingBefore + 1);
    EXPECT_EQ(WebContentProcess::workerCount(), workersBefore + 1);

    // Closed on a thread of its own, so that a close that waited for the
    // worker is told (as long as the worker is held, it would never return).
    std::promise<void> closed;
    std::thread closer([&] {
        process.reset();
        closed.set_value();
    });
    const bool returned = closed.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the close waited for its worker";
    if (returned) {
        EXPECT_EQ(WebContentProcess::liveCount(), 0u) << "the process is killed and reaped";
        EXPECT_EQ(WebContentProcess::pendingAnswerCount(), pendingBefore) << "its answer is awaited no more";
        EXPECT_EQ(WebContentProcess::workerCount(), workersBefore + 1) << "the worker is still held";
    }
    letGo.set_value();
    closer.join();
    ASSERT_TRUE(loop().runUntil([&] { return WebContentProcess::workerCount() == workersBefore; }, 30));
    loop().runUntilIdle();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace ui
