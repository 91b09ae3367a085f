#pragma once
// platform::location::Geocoder: the platform's reverse geocoder. It names
// the place of a location: the completion runs on a later turn of the main
// loop with the place marks found (the scripted one, else none and an
// error kErrorGeocodeFoundNoResult).
//
// Differences from the platform: every position is named by the one
// scripted place mark (LocationScript); no network is used.
#include "platform/foundation/Error.h"
#include "platform/location/LocationTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::location {

class Geocoder {
public:
    using Completion = std::function<void(const std::vector<Placemark>& placemarks, const std::optional<Error>& error)>;

    void reverseGeocodeLocation(const Location& location, Completion completion);
    // How many requests were made this run (tests).
    static int requestCount();
    static void resetForTests();
};

} // namespace platform::location
