#pragma once
// The values of the platform's location service: authorisation statuses,
// coordinates, locations and place marks, and the service's errors.
#include <optional>
#include <string>

namespace platform::location {

enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

// The platform's name of a status ("kCLAuthorizationStatusDenied").
const char* authorizationStatusName(AuthorizationStatus status);
bool isAuthorized(AuthorizationStatus status);

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

struct Location {
    Coordinate coordinate;
    double altitude = 0;
    double horizontalAccuracy = 0;
    double verticalAccuracy = -1; // negative: no altitude
    double timestamp = 0;         // seconds since 1970

    Location() = default;
    // A position from latitude and longitude alone: no altitude (0, with a
    // vertical accuracy of -1).
    Location(double latitude, double longitude);
};

// A named place: province (administrative area), city (locality) and
// district (sub-locality); a missing part is empty.
struct Placemark {
    std::string administrativeArea;
    std::string locality;
    std::string subLocality;
    bool operator==(const Placemark&) const = default;
};

constexpr const char* kErrorDomain = "kCLErrorDomain";
constexpr long kErrorLocationUnknown = 0;
constexpr long kErrorDenied = 1;
constexpr long kErrorGeocodeFoundNoResult = 8;

} // namespace platform::location
