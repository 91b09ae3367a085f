// The rebate-order row's figures: any price text comes out with at most
// three characters added (".00", "0" or nothing) and begins with the text
// it was given; any progress figure fills the 100-point bar within 0 to
// 100.
#include "fuzz/FuzzSupport.h"
#include "shop/orders/ZAVOCateItemOrderCell.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(fuzzsupport::bytes(data, size));
    const std::string shown = ZAVOCateItemOrderCell::normalisedPrice(text);
    FUZZ_CHECK(shown.size() <= text.size() + 3);
    FUZZ_CHECK(shown.compare(0, text.size(), text) == 0);
    if (text.find('.') == std::string::npos)
        FUZZ_CHECK(shown == text + ".00");
    int64_t number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    for (int64_t percent : { number, int64_t(int32_t(number)), int64_t(size) - 50 }) {
        int32_t fill = ZAVOCateItemOrderCell::progressFill(percent);
        FUZZ_CHECK(fill >= 0 && fill <= 100);
        if (percent >= 0 && percent <= 100)
            FUZZ_CHECK(fill == percent);
    }
    return 0;
}
