// What the account forms take from the user: a typed phone number through
// the phone check, a typed code through the code-length check, a recovery
// address through the login's e-mail check, and a number through the log's
// masking. An accepted number is exactly 11 ASCII digits beginning with 1;
// an accepted address has one "@" and ends in 2 to 4 ASCII letters after a
// dot; a masked number shows at most seven of its digits, in a value of its
// own and inside a logged form body.
#include "account/login/ZAVOLoginViewController.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace {

size_t digitCount(std::string_view text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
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

    if (ZAVOBaseViewController::checkPhoneNumber(text)) {
        FUZZ_CHECK(text.size() == 11);
        FUZZ_CHECK(text[0] == '1');
        FUZZ_CHECK(digitCount(text) == 11);
    }

    if (ZAVOLoginViewController::checkrEmailAddress(text)) {
        FUZZ_CHECK(std::count(text.begin(), text.end(), '@') == 1);
        size_t dot = text.rfind('.');
        FUZZ_CHECK(dot != std::string::npos && dot > text.find('@'));
        const size_t tail = text.size() - dot - 1;
        FUZZ_CHECK(tail >= 2 && tail <= 4);
        for (size_t i = dot + 1; i < text.size(); ++i)
            FUZZ_CHECK((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'));
        // The log shows an address by its domain only.
        FUZZ_CHECK(ZAVOLoginViewController::maskedUserName(text) == "***" + text.substr(text.find('@')));
    }

    // The code-length check counts what the user sees as the platform does.
    const size_t units = platform::utf16Length(text);
    FUZZ_CHECK(units == platform::toUtf16(text).size());
    FUZZ_CHECK(units <= text.size());

    const std::string masked = platform::maskPhoneNumber(text);
    FUZZ_CHECK(digitCount(masked) <= 7);
    FUZZ_CHECK(masked.size() <= 11 || masked == "****");

    // The input's digits as a number in a logged form body.
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
    const std::string line = platform::redactSecrets("phone=" + digits + "&codeStr=" + digits);
    FUZZ_CHECK(digitCount(line) <= 7);
    return 0;
}
