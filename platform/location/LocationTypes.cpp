/*
 * Gives authorisation statuses their platform names, tells which of them permit location use, and
 * builds a location from a bare coordinate.
 */
#include "platform/location/LocationTypes.h"

namespace platform::location {

const char* authorizationStatusName(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::NotDetermined:
        return "kCLAuthorizationStatusNotDetermined";
    case AuthorizationStatus::Restricted:
        return "kCLAuthorizationStatusRestricted";
    case AuthorizationStatus::Denied:
        return "kCLAuthorizationStatusDenied";
    case AuthorizationStatus::AuthorizedAlways:
        return "kCLAuthorizationStatusAuthorizedAlways";
    case AuthorizationStatus::AuthorizedWhenInUse:
        return "kCLAuthorizationStatusAuthorizedWhenInUse";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

bool isAuthorized(AuthorizationStatus status)
{
    return status == AuthorizationStatus::AuthorizedAlways || status == AuthorizationStatus::AuthorizedWhenInUse;
}

// The other fields keep their member defaults, including the vertical accuracy of -1 that marks
// the altitude as absent.
Location::Location(double latitude, double longitude)
    : coordinate { latitude, longitude }
{
}

} // namespace platform::location
