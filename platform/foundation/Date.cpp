/*
 * Takes the current time from the main run loop, keeping RunLoop.h out of Date.h.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

Date Date::now()
{
    return Date(RunLoop::main().now());
}

} // namespace platform
