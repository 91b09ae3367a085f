#pragma once
// The time that animations, taps and scrolling count in: the main run
// loop's clock (a manual one in tests).
#include "platform/foundation/RunLoop.h"

namespace ui {

inline double mainLoopNow() { return platform::RunLoop::main().now(); }

} // namespace ui
