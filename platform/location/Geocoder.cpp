/*
 * Answers reverse geocoding requests from the shared location script and keeps one process-wide
 * count of them, raised at the call rather than at the answer.
 */
#include "platform/location/Geocoder.h"

#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationScript.h"

namespace platform::location {

namespace {

int& counter()
{
    static int count = 0;
    return count;
}

} // namespace

void Geocoder::reverseGeocodeLocation(const Location&, Completion completion)
{
    ++counter();
    RunLoop::main().post([completion = std::move(completion)] {
        // Read when the task runs, so a script changed before that turn decides the answer.
        auto placemark = LocationScript::current().placemark;
        if (placemark)
            completion({ *placemark }, std::nullopt);
        else
            completion({}, Error(kErrorDomain, kErrorGeocodeFoundNoResult));
    });
}

int Geocoder::requestCount()
{
    return counter();
}

void Geocoder::resetForTests()
{
    counter() = 0;
}

} // namespace platform::location
