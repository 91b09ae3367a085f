// The pay page's reader of an order's figures: any bytes as the order text
// handed to the payment library, beside an amount in fen taken from the
// first bytes.
//
// Holds: a figure is taken only when the text names "total_fee" once as a
// plain decimal with at most two places that equals the amount; the figure
// taken is above 0 and, written back as yuan, gives the text's figure.
#include "fuzz/FuzzSupport.h"
#include "platform/sdk/AlipayOrderString.h"
#include "shop/pay/ZAVOOrderAmount.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int64_t amount = 0;
    if (size >= sizeof(amount)) {
        std::memcpy(&amount, data, sizeof(amount));
        data += sizeof(amount);
        size -= sizeof(amount);
    }
    std::string text(fuzzsupport::bytes(data, size));

    // The text itself as a figure: digits, and up to two places after ".".
    if (auto fen = ZAVOOrderAmount::fenOfYuanText(text)) {
        size_t dot = text.find('.');
        std::string whole = text.substr(0, dot);
        std::string places = dot == std::string::npos ? std::string() : text.substr(dot + 1);
        FUZZ_CHECK(!whole.empty() && whole.size() <= 12 && places.size() <= 2);
        FUZZ_CHECK(whole.find_first_not_of("0123456789") == std::string::npos);
        FUZZ_CHECK(places.find_first_not_of("0123456789") == std::string::npos);
        places.resize(2, '0');
        FUZZ_CHECK(*fen == std::stoll(whole) * 100 + std::stoll(places));
    }

    auto fee = platform::sdk::AlipayOrderString::value(text, "total_fee");
    auto charged = ZAVOOrderAmount::fenToCharge(text, amount);
    if (charged) {
        FUZZ_CHECK(fee.has_value());
        FUZZ_CHECK(*charged > 0 && *charged == amount);
        FUZZ_CHECK(ZAVOOrderAmount::fenOfYuanText(*fee) == charged);
    }
    if (!fee)
        FUZZ_CHECK(!charged);
    return 0;
}
