/*
 * Overwrites a valid timer's fire date with the distant future, the loop's present time or that
 * time plus an interval; nothing is remembered, so the time left at a pause is lost.
 */
#include "service/support/additions/NSTimerZAVOAddition.h"

namespace NSTimerZAVOAddition {

void pauseTimer(platform::Timer& timer)
{
    if (timer.isValid())
        timer.setFireDate(platform::Timer::distantFuture);
}

void resumeTimer(platform::Timer& timer)
{
    if (timer.isValid())
        timer.setFireDate(platform::RunLoop::main().now());
}

void resumeTimerAfterTimeInterval(platform::Timer& timer, platform::TimeInterval seconds)
{
    if (!timer.isValid())
        return;
    timer.setFireDate(platform::RunLoop::main().now() + seconds);
}

} // namespace NSTimerZAVOAddition
