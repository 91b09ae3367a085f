#pragma once
// Stand-in of the device-identifier library: one text per device, the same
// on every call and across launches, kept in the keychain under the
// library's own key (not the app's "deviceId"). Made on first use: 40
// lower-case hexadecimal digits.
#include <string>

namespace platform::sdk {

class DeviceIdentifier {
public:
    static constexpr const char* kKeychainKey = "sdk.device_identifier";

    static std::string value();
};

} // namespace platform::sdk
