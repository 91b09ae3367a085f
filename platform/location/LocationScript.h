#pragma once
// How the location stand-in answers: the authorisation the app has, what
// the user answers when asked, the position fix and the place mark the
// reverse geocoder gives. By default from the configuration
// (platform::Configuration):
//   "location_authorization"  notDetermined | restricted | denied |
//                             always | whenInUse
//   "location_grant"          allow | deny: the user's answer to the request
//   "location_fix"            "lon,lat" in degrees; none (or unreadable):
//                             the service fails to find the position
//   "location_placemark"      "省|市|区"; none: no place is found
// Tests set the script directly. The readers of the two texts are pure
// functions (the configuration is outside input).
#include "platform/location/LocationTypes.h"

#include <optional>
#include <string_view>

namespace platform::location {

struct LocationScript {
    AuthorizationStatus authorization = AuthorizationStatus::NotDetermined;
    bool grant = false;
    std::optional<Coordinate> fix;
    std::optional<Placemark> placemark;

    // The script of this run (read from the configuration on first use).
    static LocationScript& current();
    // Reads the configuration again (tests then change fields).
    static void resetForTests();
    static LocationScript fromConfiguration();

    // "120.13,30.26" -> latitude 30.26, longitude 120.13; nothing unless both
    // are finite decimal numbers within the globe's ranges.
    static std::optional<Coordinate> parseFix(std::string_view text);
    // "浙江省|杭州市|西湖区" -> the three parts; fewer parts leave the rest
    // empty; more than three, or nothing at all, is no place mark.
    static std::optional<Placemark> parsePlacemark(std::string_view text);
    static std::optional<AuthorizationStatus> parseAuthorization(std::string_view text);
};

} // namespace platform::location
