// What the coin pages take from the user: any bytes through the amount
// reader and the amount mirror, the code, Alipay-account, mobile and
// postal-code checks, the region text of the address form and the log's
// masking. An accepted amount is 1 to the balance in ASCII digits; every
// accepted number is ASCII; a masked line never holds a whole account
// (as requests carry it), number or code.
#include "coins/ZAVOCoinsInput.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "service/shop/ZAVOShopRequest.h"

#include <algorithm>
#include <cstring>

namespace {

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

    // Amounts against a few balances, the first bytes choosing one more.
    int64_t chosen = 0;
    std::memcpy(&chosen, data, std::min(size, sizeof chosen));
    for (int64_t balance : { int64_t(0), int64_t(119), int64_t(500), int64_t(INT32_MAX), chosen }) {
        const auto mirror = ZAVOCoinsInput::mirrorAmount(text, balance);
        FUZZ_CHECK(mirror.amount >= 0 && mirror.amount <= std::max<int64_t>(balance, 0));
        if (ZAVOCoinsInput::isAcceptedAmount(text, balance)) {
            FUZZ_CHECK(!text.empty() && allDigits(text) && text[0] != '0');
            const int64_t value = ZAVOCoinsInput::amountValue(text);
            FUZZ_CHECK(value >= 1 && value <= balance);
            FUZZ_CHECK(!mirror.replaced && mirror.amount == value);
        }
    }
    if (ZAVOBaseViewController::checkPositiveNumber(text))
        FUZZ_CHECK(allDigits(text) && text[0] != '0');

    if (ZAVOShopRequest::isValidateCode(text)) {
        FUZZ_CHECK(text.size() == 6 && isAscii(text));
        FUZZ_CHECK(platform::redactSecrets("codeStr=" + text).find("=" + text) == std::string::npos);
    }
    if (ZAVOCoinsInput::isMobileNumber(text)) {
        FUZZ_CHECK(text.size() == 11 && allDigits(text) && text[0] == '1');
        FUZZ_CHECK(platform::redactSecrets("mobile=" + text).find(text) == std::string::npos);
        FUZZ_CHECK(platform::redactSecrets(R"({"phone":")" + text + "\"}").find(text) == std::string::npos);
    }
    if (ZAVOCoinsInput::isZipCode(text))
        FUZZ_CHECK(text.size() == 6 && allDigits(text));
    if (ZAVOCoinsInput::isAlipayAccount(text)) {
        FUZZ_CHECK(isAscii(text) && text.size() <= ZAVOCoinsInput::kMaxAccountLength);
        const bool number = text.size() == 11 && allDigits(text);
        FUZZ_CHECK(number || std::count(text.begin(), text.end(), '@') == 1);
        // As requests carry it and the log shows them: form-encoded or JSON.
        // (An address whose name is all stars reads the same masked.)
        const std::string encoded = platform::percentEncode(text);
        const bool looksMasked = text.substr(0, text.find('@')).find_first_not_of('*') == std::string::npos;
        if (!looksMasked) {
            FUZZ_CHECK(platform::redactSecrets("account=" + encoded).find("account=" + encoded) == std::string::npos);
            FUZZ_CHECK(platform::redactSecrets(platform::Json { { "account", text } }.dump()).find(platform::Json(text).dump())
                == std::string::npos);
        }
    }

    // The region text: at most three parts, none holding a "-", and a text
    // shown from them reads back into parts that show the same.
    const auto region = ZAVOCoinsInput::regionFromText(text);
    for (const std::string* part : { &region.state, &region.district, &region.city })
        FUZZ_CHECK(part->find('-') == std::string::npos && part->size() <= text.size());
    const std::string shown = ZAVOCoinsInput::textOfRegion(region);
    FUZZ_CHECK(shown.size() <= 2 * text.size() + 1);
    const auto again = ZAVOCoinsInput::regionFromText(shown);
    FUZZ_CHECK(again.state == region.state);
    return 0;
}
