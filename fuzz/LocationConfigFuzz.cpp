// The location stand-in's configuration texts: any bytes read as a
// position fix ("lon,lat"), a place mark ("省|市|区") and an authorisation.
//
// Holds: a fix is finite and on the globe (latitude within ±90, longitude
// within ±180); a place mark has its three parts without the separator, and
// one read back from its parts joined again is the same; nothing else is
// read as an authorisation than the five names.
#include "fuzz/FuzzSupport.h"
#include "platform/location/LocationScript.h"

#include <cmath>

using platform::location::LocationScript;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzzsupport::bytes(data, size);
    if (auto fix = LocationScript::parseFix(text)) {
        FUZZ_CHECK(std::isfinite(fix->latitude) && std::isfinite(fix->longitude));
        FUZZ_CHECK(std::fabs(fix->latitude) <= 90 && std::fabs(fix->longitude) <= 180);
    }
    if (auto mark = LocationScript::parsePlacemark(text)) {
        for (const std::string* part : { &mark->administrativeArea, &mark->locality, &mark->subLocality })
            FUZZ_CHECK(part->find('|') == std::string::npos);
        std::string joined = mark->administrativeArea + "|" + mark->locality + "|" + mark->subLocality;
        auto again = LocationScript::parsePlacemark(joined);
        if (!mark->administrativeArea.empty() || !mark->locality.empty() || !mark->subLocality.empty()) {
            FUZZ_CHECK(again && *again == *mark);
        }
    }
    if (LocationScript::parseAuthorization(text)) {
        FUZZ_CHECK(text == "notDetermined" || text == "restricted" || text == "denied" || text == "always"
            || text == "whenInUse");
    }
    return 0;
}
