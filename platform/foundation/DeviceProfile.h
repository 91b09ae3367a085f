#pragma once
// The device the app believes it runs on: screen size in points, scale,
// system version and whether it has a camera. Defaults are a 375x667 screen
// at scale 2 on system "9.0" without a camera; tests and the window shell
// may change them.
#include <string>

namespace platform {

struct DeviceProfile {
    double screenWidth = 375;
    double screenHeight = 667;
    double scale = 2;
    std::string systemVersion = "9.0";
    std::string model = "iPhone";
    // The image picker offers the camera only when set; the configuration's
    // "device_has_camera" ("1" or "true") sets it at start.
    static constexpr const char* kHasCameraKey = "device_has_camera";
    bool hasCamera = false;
    // The user's current locale (the formats of dates the app adapts to
    // it); the configuration's "device_locale" sets it at start.
    static constexpr const char* kLocaleKey = "device_locale";
    std::string locale = "zh_CN";

    static DeviceProfile& current();
    double systemVersionNumber() const;
};

} // namespace platform
