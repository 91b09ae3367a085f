#pragma once
// Fixture base for tests that drive the main run loop on a manual clock.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace testsupport {

class ManualClockTest : public ::testing::Test {
public:
    // Real time a test grants work done off the main loop that is heavy by
    // design (a page of megabytes laid out in its own process, a picture
    // inflating to its limit): a test waits for its condition, and only a
    // machine far too busy to run the suite ever meets this bound.
    static constexpr double kHeavyWorkSeconds = 180;

protected:
    void SetUp() override
    {
        platform::RunLoop::main().reset();
        platform::RunLoop::main().adoptCurrentThread();
        clock = platform::RunLoop::main().useManualClock(1'700'000'000.0);
    }
    void TearDown() override
    {
        platform::RunLoop::main().runUntilIdle();
        platform::RunLoop::main().reset();
        platform::RunLoop::main().setClock(std::make_shared<platform::SystemClock>());
    }
    platform::RunLoop& loop() { return platform::RunLoop::main(); }
    std::shared_ptr<platform::ManualClock> clock;
};

} // namespace testsupport
