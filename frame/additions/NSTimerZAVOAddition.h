#pragma once
// Resuming a paused timer after a delay (the timer additions "ZAVOAddition").
//
// Mapping: `-[timer resumeTimerAfterTimeInterval:]` ->
// resumeTimerAfterTimeInterval(timer, seconds).
#include "platform/foundation/RunLoop.h"

namespace NSTimerZAVOAddition {

// When the timer is still valid its next fire date becomes now plus
// `seconds`; an invalidated timer is left alone.
void resumeTimerAfterTimeInterval(platform::Timer& timer, platform::TimeInterval seconds);

} // namespace NSTimerZAVOAddition
