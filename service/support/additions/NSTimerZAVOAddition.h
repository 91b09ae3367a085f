#pragma once
// Pausing and resuming a timer by its fire date (the timer additions
// "ZAVOAddition"). These are the plain forms: a pause waits for the
// distant future, a resume fires now or after an interval. The pair that
// keeps the time left across a pause is NSTimerControl's.
//
// Mapping: `-[timer pauseTimer]` -> NSTimerZAVOAddition::pauseTimer(timer),
// `-[timer resumeTimer]` -> resumeTimer(timer),
// `-[timer resumeTimerAfterTimeInterval:]` ->
// resumeTimerAfterTimeInterval(timer, seconds). Each does nothing to a
// timer that is no longer valid.
#include "platform/foundation/RunLoop.h"

namespace NSTimerZAVOAddition {

// The next fire date becomes the distant future.
void pauseTimer(platform::Timer& timer);
// The next fire date becomes now.
void resumeTimer(platform::Timer& timer);
// When the timer is still valid its next fire date becomes now plus
// `seconds`; an invalidated timer is left alone.
void resumeTimerAfterTimeInterval(platform::Timer& timer, platform::TimeInterval seconds);

} // namespace NSTimerZAVOAddition
