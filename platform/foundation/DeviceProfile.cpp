/*
 * Builds the process's one device profile on first use, laying configured values over the
 * defaults, and reads the system version as a number.
 */
#include "platform/foundation/DeviceProfile.h"

#include "platform/foundation/Configuration.h"

#include <cstdlib>

namespace platform {

DeviceProfile& DeviceProfile::current()
{
    // Runs once, at the first call: configuration changed later is not picked up, while changes
    // made through the returned reference last.
    static DeviceProfile profile = [] {
        DeviceProfile made;
        std::string camera = Configuration::shared().string(kHasCameraKey);
        made.hasCamera = camera == "1" || camera == "true" || camera == "YES";
        if (std::string locale = Configuration::shared().string(kLocaleKey); !locale.empty())
            made.locale = locale;
        return made;
    }();
    return profile;
}

double DeviceProfile::systemVersionNumber() const
{
    // strtod stops at the second dot, so "9.3.1" gives 9.3 and "10.10" gives 10.1; text without a
    // leading number gives 0.
    return std::strtod(systemVersion.c_str(), nullptr);
}

} // namespace platform
