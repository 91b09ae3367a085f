/*
 * Follows a token through blocks that are run, dropped or never queued, and checks the count at
 * each stage. The first test walks a table of endings, with and without a worker in between; the
 * second covers copies of a token and one released after its counter is gone.
 */
#include "platform/foundation/PendingCount.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "testsupport/ManualClockTest.h"

#include <functional>

using namespace platform;

class PendingCountTest : public testsupport::ManualClockTest {};

// Work counted through a worker and a main-loop block comes down once,
// whatever becomes of the blocks: run, dropped unrun by a reset of the
// loop, or never queued at all.
TEST_F(PendingCountTest, TheCountComesDownWhateverBecomesOfTheWork)
{
    enum class End { Runs, LoopReset, NeverQueued };
    struct Case {
        const char* name;
        End end;
        bool throughAWorker;
    };
    const Case cases[] = {
        { "a main-loop block that runs", End::Runs, false },
        { "a main-loop block the loop drops", End::LoopReset, false },
        { "a worker's block that runs", End::Runs, true },
        { "a worker's block the loop drops", End::LoopReset, true },
        { "a block never queued", End::NeverQueued, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PendingCount pending;
        // The count falls whether the block runs or is dropped, so this tells the two apart.
        int ran = 0;
        {
            // This local copy has to go at the end of the inner scope; otherwise the count could
            // not reach 0 while it lived.
            auto token = pending.begin();
            EXPECT_EQ(pending.count(), 1u);
            Task onMain = [&ran, token]() mutable {
                token.reset();
                ++ran;
            };
            if (c.end == End::NeverQueued) {
                // The block goes with its owner.
            } else if (c.throughAWorker) {
                // The task is moved at each step, which is why the outer lambda is mutable: its
                // captures would otherwise be const.
                DispatchQueue::global().async(
                    [onMain = std::move(onMain)]() mutable { DispatchQueue::main().async(std::move(onMain)); });
            } else {
                DispatchQueue::main().async(std::move(onMain));
            }
        }
        // The worker has to hand its block to the main queue before the loop is run or reset
        // below, or there would be nothing there to run or drop.
        if (c.throughAWorker)
            DispatchQueue::global().drain();
        // The block was destroyed with the scope above, taking the last token along.
        if (c.end == End::NeverQueued) {
            EXPECT_EQ(pending.count(), 0u);
            continue;
        }
        EXPECT_EQ(pending.count(), 1u) << "the block is still to run";
        if (c.end == End::Runs)
            loop().runUntilIdle();
        else
            loop().reset();
        EXPECT_EQ(pending.count(), 0u);
        EXPECT_EQ(ran, c.end == End::Runs ? 1 : 0);
    }
}

TEST_F(PendingCountTest, CountsEachPieceAndATokenMayOutliveItsCounter)
{
    // Declared outside the inner block so that it outlives the counter.
    PendingCount::Token late;
    {
        PendingCount pending;
        auto a = pending.begin();
        auto b = pending.begin();
        // Copying a token shares its one deleter and does not raise the count; only begin does.
        auto copy = a;
        EXPECT_EQ(pending.count(), 2u);
        a.reset();
        EXPECT_EQ(pending.count(), 2u) << "a copy still holds it";
        copy.reset();
        EXPECT_EQ(pending.count(), 1u);
        late = std::move(b);
    }
    // The deleter holds its own reference to the atomic, so the decrement still has a live target
    // after the counter is destroyed.
    late.reset();
}
