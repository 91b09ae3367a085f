// What the shop reads and writes of a vendor's figures: the location text
// ("longitude,latitude") gives no coordinate or one in range; a distance
// and a price of any bit pattern never read "nan" or "inf" and a distance
// is never negative.
#include "fuzz/FuzzSupport.h"
#include "shop/market/ZAVOShopFigures.h"
#include "shop/merchant/ZAVOAnnotation.h"

#include <cmath>
#include <cstring>

namespace {

bool readsAsNumber(const std::string& text)
{
    return text.find("nan") == std::string::npos && text.find("inf") == std::string::npos
        && text.find('-') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(fuzzsupport::bytes(data, size));
    if (auto coordinate = ZAVOAnnotation::coordinateFromLocation(text)) {
        FUZZ_CHECK(std::isfinite(coordinate->latitude) && std::isfinite(coordinate->longitude));
        FUZZ_CHECK(coordinate->latitude >= -90 && coordinate->latitude <= 90);
        FUZZ_CHECK(coordinate->longitude >= -180 && coordinate->longitude <= 180);
    }
    if (size >= sizeof(double)) {
        double metres = 0;
        std::memcpy(&metres, data, sizeof metres);
        for (const char* unit : { "km", "KM" })
            if (auto shown = ZAVOShopFigures::kilometres(metres, unit))
                FUZZ_CHECK(readsAsNumber(*shown));
        int64_t fen = 0;
        std::memcpy(&fen, data, sizeof fen);
        if (auto yuan = ZAVOShopFigures::yuan(fen))
            FUZZ_CHECK(readsAsNumber(*yuan));
    }
    return 0;
}
