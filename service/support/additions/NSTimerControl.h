#pragma once
// Pausing and resuming a timer by moving its fire date (the timer additions
// "Control"): a paused timer waits for the distant future.
//
// Mapping: `-[timer pauseTimer]` -> pauseTimer(timer), `-[timer resumeTimer]`
// -> resumeTimer(timer). The pause moment and the fire date at the pause,
// which the platform attaches to the timer object, are kept here in a side
// table keyed weakly by the timer.
#include "platform/foundation/RunLoop.h"

namespace NSTimerControl {

// Records now and the timer's fire date, then sets the fire date to the
// distant future. Pausing a paused timer keeps the first record, so that the
// fire date it had before the first pause is not lost.
void pauseTimer(platform::Timer& timer);
// Sets the fire date to the recorded fire date plus the time spent paused,
// so the timer keeps the time it had left. Nothing for a timer never paused.
void resumeTimer(platform::Timer& timer);

} // namespace NSTimerControl
