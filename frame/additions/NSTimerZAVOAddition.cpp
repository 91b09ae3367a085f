/*
 * Postpones a live timer's next firing, counted on the main run loop's clock.
 */
#include "frame/additions/NSTimerZAVOAddition.h"

namespace NSTimerZAVOAddition {

void resumeTimerAfterTimeInterval(platform::Timer& timer, platform::TimeInterval seconds)
{
    if (!timer.isValid())
        return;
    timer.setFireDate(platform::RunLoop::main().now() + seconds);
}

} // namespace NSTimerZAVOAddition
