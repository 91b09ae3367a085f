#include "service/support/additions/NSStringZAVOAddition.h"

#include "platform/foundation/Utf16.h"

namespace NSStringZAVOAddition {

std::string stringTrimmingEnter(std::string_view text)
{
    return platform::trimmingNewlines(text);
}

} // namespace NSStringZAVOAddition
