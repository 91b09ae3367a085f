#pragma once
// The device the app believes it runs on: screen size in points, scale and
// system version. Defaults are a 375x667 screen at scale 2 on system "9.0";
// tests and the window shell may change them.
#include <string>

namespace platform {

struct DeviceProfile {
    double screenWidth = 375;
    double screenHeight = 667;
    double scale = 2;
    std::string systemVersion = "9.0";
    std::string model = "iPhone";

    static DeviceProfile& current();
    double systemVersionNumber() const;
};

} // namespace platform
