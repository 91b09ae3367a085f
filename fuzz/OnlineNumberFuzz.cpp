// The online record as the ask guide reads it: {"count", "ratio"} from the
// service becomes count + a random share below ⌊count·ratio⌋. Whatever the
// record holds, the number shown is never negative and never below the
// count (a negative count shows 0), and without a usable share it is the
// count itself.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "questions/ZAVOAskGuideViewController.h"

#include <cmath>
#include <cstring>

namespace {

void check(int64_t count, double ratio, uint32_t random)
{
    int64_t shown = ZAVOAskGuideViewController::onlineNumberShown(count, ratio, random);
    int64_t floor = count < 0 ? 0 : count;
    FUZZ_CHECK(shown >= floor);
    if (!std::isfinite(ratio) || ratio <= 0)
        FUZZ_CHECK(shown == floor);
    else
        FUZZ_CHECK(double(shown - floor) < double(floor) * ratio || shown == floor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Raw: a count, a ratio and a random number.
    if (size >= 20) {
        int64_t count;
        double ratio;
        uint32_t random;
        std::memcpy(&count, data, 8);
        std::memcpy(&ratio, data + 8, 8);
        std::memcpy(&random, data + 16, 4);
        // The record's count is a 32-bit integer.
        check(int64_t(int32_t(count)), ratio, random);
    }
    // As the service sends it.
    auto record = platform::parseJson(fuzzsupport::bytes(data, size));
    if (!record || !record->is_object())
        return 0;
    auto result = record->contains("result") ? (*record)["result"] : *record;
    if (!result.is_object())
        return 0;
    auto count = result.find("count");
    auto ratio = result.find("ratio");
    if (count == result.end() || ratio == result.end() || !count->is_number_integer() || !ratio->is_number())
        return 0;
    int64_t c = count->get<int64_t>();
    if (c < INT32_MIN || c > INT32_MAX)
        return 0;
    check(c, ratio->get<double>(), uint32_t(size * 2654435761u));
    return 0;
}
