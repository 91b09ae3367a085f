// The web page's address pattern (showDetailPatternInPage, from the service)
// against page addresses (from pages): the bytes before the first line
// break are the pattern, the rest the address.
//
// Holds: the search ends (ICU's time limit); what it gives is a piece of the
// address (the text of a capture group), never anything made up. Bytes that
// are not UTF-8 are read as U+FFFD, so the piece is looked for in the
// address as read.
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Utf16.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    std::string_view text = fuzzsupport::bytes(data, size);
    size_t line = text.find('\n');
    std::string pattern(text.substr(0, line));
    std::string address(line == std::string_view::npos ? std::string_view() : text.substr(line + 1));
    if (auto captured = ZAVOBaseWebViewController::detailAddress(pattern, address)) {
        std::string read = platform::toUtf8(platform::toUtf16(address));
        FUZZ_CHECK(captured->empty() || read.find(*captured) != std::string::npos);
    }
    return 0;
}
