/*
 * Runs timers on a hand-advanced loop and compares the moments they fire, measured from their
 * creation, with the expected ones. Unqualified pauseTimer and resumeTimer are the pair that keeps
 * the time left; the plain pair is called with its namespace. The trimming of line breaks is
 * tested at the end, without a loop.
 */
#include "service/support/additions/NSStringZAVOAddition.h"
#include "service/support/additions/NSTimerControl.h"
#include "service/support/additions/NSTimerZAVOAddition.h"

#include "testsupport/ManualClockTest.h"

#include <vector>

using namespace NSTimerControl;
using NSTimerZAVOAddition::resumeTimerAfterTimeInterval;
using platform::Timer;

namespace {

class TimerPauseTest : public testsupport::ManualClockTest {
protected:
    std::shared_ptr<Timer> repeating(double interval)
    {
        t0 = loop().now();
        // The callback writes into the fixture, so the offsets in fired count from the t0 taken
        // just before scheduling.
        return Timer::scheduled(interval, true, [this](Timer&) { fired.push_back(loop().now() - t0); });
    }
    double t0 = 0;
    std::vector<double> fired;
};

TEST_F(TimerPauseTest, ResumeKeepsTheTimeLeftAtThePause)
{
    auto timer = repeating(5);
    loop().advance(2);
    pauseTimer(*timer);
    EXPECT_EQ(timer->fireDate(), Timer::distantFuture);
    loop().advance(10);
    EXPECT_TRUE(fired.empty());
    resumeTimer(*timer); // 3 s were left
    loop().advance(9);
    // The resume comes at 12, so the first firing is at 12 + 3 = 15 and the normal 5 s interval
    // follows. The loop stops at 21, before a third.
    EXPECT_EQ(fired, (std::vector<double> { 15, 20 }));
}

TEST_F(TimerPauseTest, PausingTwiceKeepsTheFirstRecord)
{
    auto timer = repeating(5);
    loop().advance(1);
    pauseTimer(*timer);
    loop().advance(1);
    pauseTimer(*timer);
    loop().advance(1);
    resumeTimer(*timer); // 4 s left at the first pause
    loop().advance(4);
    // Pauses at 1 and 2 and a resume at 3 give 3 + 4 = 7. Had the second pause made a new record,
    // the saved date would be the distant future.
    EXPECT_EQ(fired, (std::vector<double> { 7 }));
}

TEST_F(TimerPauseTest, ResumeWithoutPauseChangesNothing)
{
    auto timer = repeating(5);
    resumeTimer(*timer);
    EXPECT_EQ(timer->fireDate(), t0 + 5);
    loop().advance(5);
    EXPECT_EQ(fired, (std::vector<double> { 5 }));
}

TEST_F(TimerPauseTest, ResumeAfterAnIntervalCountsFromNow)
{
    auto timer = repeating(5);
    pauseTimer(*timer);
    loop().advance(7);
    resumeTimerAfterTimeInterval(*timer, 5);
    loop().advance(11);
    // The resume at 7 ignores the 5 s that were left in the pause record and uses its own
    // interval: 7 + 5 = 12, then 17.
    EXPECT_EQ(fired, (std::vector<double> { 12, 17 }));

    timer->invalidate();
    resumeTimerAfterTimeInterval(*timer, 1);
    loop().advance(10);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(loop().pendingTimerCount(), 0u);
}

TEST_F(TimerPauseTest, ThePlainPairPausesForeverAndResumesNowAndLeavesDeadTimersAlone)
{
    auto timer = repeating(5);
    loop().advance(2);
    NSTimerZAVOAddition::pauseTimer(*timer);
    loop().advance(100);
    EXPECT_TRUE(fired.empty());
    NSTimerZAVOAddition::resumeTimer(*timer);
    // Advancing by zero runs what is due at this moment without moving the time, so the firing is
    // noted at 102.
    loop().advance(0);
    EXPECT_EQ(fired, std::vector<double> { 102 });

    timer->invalidate();
    NSTimerZAVOAddition::pauseTimer(*timer);
    NSTimerZAVOAddition::resumeTimer(*timer);
    resumeTimerAfterTimeInterval(*timer, 1);
    EXPECT_FALSE(timer->isValid());
    loop().advance(10);
    EXPECT_EQ(fired.size(), 1u);
}

TEST(StringTrimmingEnterTest, TrimsOnlyLineBreaksAtTheEnds)
{
    using NSStringZAVOAddition::stringTrimmingEnter;
    const std::pair<const char*, const char*> cases[] = {
        { "abc\n\n ", "abc\n\n " },       // a space at the end stops the trimming
        { "\r\n  标题 \n", "  标题 " },
        { "a\nb", "a\nb" },
        { "\xE2\x80\xA9x\xE2\x80\xA8\xC2\x85\v\f", "x" },
        { "\n\n", "" },
        { "", "" },
    };
    for (auto [in, want] : cases)
        EXPECT_EQ(stringTrimmingEnter(in), want) << in;
}

} // namespace
