#pragma once
// Fixture base for tests that drive the main run loop on a manual clock.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace testsupport {

class ManualClockTest : public ::testing::Test {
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
