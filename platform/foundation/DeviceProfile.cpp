#include "platform/foundation/DeviceProfile.h"

#include <cstdlib>

namespace platform {

DeviceProfile& DeviceProfile::current()
{
    static DeviceProfile profile;
    return profile;
}

double DeviceProfile::systemVersionNumber() const
{
    return std::strtod(systemVersion.c_str(), nullptr);
}

} // namespace platform
