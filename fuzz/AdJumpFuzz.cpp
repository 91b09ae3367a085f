// Where a tap on the launch advertisement leads, read from the stored
// welcome picture's jump type and value (both come from the service), on
// any bytes: the first byte is the jump type (as a signed number), the rest
// the jump value.
//
// Holds: only types 1 to 6 lead anywhere; an address opened outside the app
// is exactly the value and an http or https address with a host; a board
// number is the value's decimal number (one sign at most); a question or topic id is the value
// and holds no control characters; the ask and knowledge pages come only
// from the values 1 and 2.
#include "frame/startup/ZAVOAdView.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Url.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int64_t type = static_cast<int8_t>(data[0]);
    const std::string value(fuzzsupport::bytes(data + 1, size - 1));
    auto jump = ZAVOAdView::jumpFor(type, value);
    if (!jump)
        return 0;
    FUZZ_CHECK(type >= 1 && type <= 6);
    FUZZ_CHECK(jump->action.empty() != jump->outsideUrl.empty());
    if (!jump->outsideUrl.empty()) {
        FUZZ_CHECK(type == 4 && jump->outsideUrl == value);
        platform::Url url(value);
        FUZZ_CHECK(url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().empty());
        return 0;
    }
    switch (type) {
    case 1: {
        auto board = jump->arguments.integer("boardId");
        FUZZ_CHECK(board);
        // One sign at most, then digits; the number is theirs.
        std::string digits = value;
        bool negative = false;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
            negative = digits[0] == '-';
            digits.erase(0, 1);
        }
        FUZZ_CHECK(!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        FUZZ_CHECK(std::to_string(*board) == (negative && digits != "0" ? "-" + digits : digits));
        break;
    }
    case 2:
        FUZZ_CHECK(value.find_first_not_of("+-0123456789") == std::string::npos);
        FUZZ_CHECK(jump->action == "gotoAskViewController" || jump->action == "goToKnowledgeViewController");
        break;
    case 3:
        FUZZ_CHECK(jump->arguments.text("url") == value && !value.empty());
        break;
    case 5:
    case 6: {
        auto id = jump->arguments.text(type == 5 ? "questionId" : "topicId");
        FUZZ_CHECK(id == value && !value.empty());
        for (unsigned char c : value)
            FUZZ_CHECK(c >= 0x20 && c != 0x7f);
        break;
    }
    default:
        FUZZ_CHECK(false);
    }
    return 0;
}
