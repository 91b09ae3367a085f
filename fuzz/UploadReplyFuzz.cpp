// The media storage's reply to an upload: only an http or https address
// with a host becomes the stored file's address, and it is the reply's own
// "url" text.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/TaeMediaEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text = fuzzsupport::bytes(data, size);
    auto url = platform::sdk::TaeMediaEngine::storedFileUrl(text);
    if (!url)
        return 0;
    platform::Url parsed(*url);
    FUZZ_CHECK(parsed.isValid());
    FUZZ_CHECK(parsed.scheme() == "http" || parsed.scheme() == "https");
    FUZZ_CHECK(!parsed.host().empty());
    auto reply = platform::parseJson(text);
    FUZZ_CHECK(reply && reply->is_object() && reply->value("url", std::string()) == *url);
    return 0;
}
