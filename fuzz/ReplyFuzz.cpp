// The request client's reply handling: any bytes as the body of a reply,
// under each content type and a status chosen by the first byte, checked
// and decoded by the client's own response serializer, then read as the
// service's envelope ("code", "result") the way the client reads it.
//
// Holds: the outcome is exactly the one the status, the content type, the
// nesting depth and the body call for; a decoded reply survives writing out
// and reading back unchanged; the envelope's "result" is handed on in place;
// a service code becomes a service error with that code.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpResponseSerializer.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVOError.h"

#include <cctype>
#include <memory>

using platform::Error;
using platform::Json;
using platform::net::HttpResponseSerializer;

namespace {

std::unique_ptr<ZAVOBaseHttpRequest> g_client;

bool onlyWhitespace(std::string_view s)
{
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    // Never sends: only its response serializer and envelope reading are used.
    g_client = std::make_unique<ZAVOBaseHttpRequest>("http://127.0.0.1:9/rest/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const long kStatuses[] = { 200, 200, 200, 200, 201, 204, 299, 199, 301, 404, 500, 502 };
    static const char* const kContentTypes[] = { "application/json", "text/json; charset=utf-8",
        "text/javascript", "text/html", "Text/Plain ; charset=GBK", "", "application/octet-stream", "image/png" };
    const long status = size ? kStatuses[data[0] % std::size(kStatuses)] : 200;
    const std::string body(fuzzsupport::bytes(data, size).substr(size ? 1 : 0));
    const HttpResponseSerializer serializer = g_client->responseSerializer();

    for (const char* contentType : kContentTypes) {
        const HttpResponseSerializer::Result decoded = serializer.decode(status, contentType, body, "Reason");
        const bool accepted = serializer.acceptableContentTypes().count(HttpResponseSerializer::mimeType(contentType)) > 0;
        if (status < 200 || status > 299) {
            FUZZ_CHECK(decoded.error && decoded.error->code == Error::kBadServerResponse);
            continue;
        }
        if (onlyWhitespace(body)) {
            FUZZ_CHECK(!decoded.error && decoded.object.is_null());
            continue;
        }
        if (!accepted) {
            FUZZ_CHECK(decoded.error && decoded.error->code == Error::kCannotDecode);
            continue;
        }
        if (platform::jsonNestingDepth(body) > platform::kMaxJsonDepth) {
            FUZZ_CHECK(decoded.error && decoded.error->code == Error::kBadServerResponse);
            continue;
        }
        FUZZ_CHECK(decoded.error.has_value() == !platform::parseJson(body).has_value());
        if (decoded.error)
            continue;
        FUZZ_CHECK(platform::parseJson(decoded.object.dump()) == decoded.object);
        if (!decoded.object.is_object())
            continue;
        const Json& result = ZAVOBaseHttpRequest::replyValue(decoded.object, "result");
        auto it = decoded.object.find("result");
        FUZZ_CHECK(it == decoded.object.end() ? result.is_null() : &result == &*it);
        // Success only for no code, the integer 0 or the text "0".
        auto codeIt = decoded.object.find("code");
        bool zero = codeIt == decoded.object.end() || (codeIt->is_number_integer() && codeIt->get<int64_t>() == 0)
            || (codeIt->is_number_unsigned() && codeIt->get<uint64_t>() == 0) || (codeIt->is_string() && *codeIt == "0");
        FUZZ_CHECK((ZAVOBaseHttpRequest::replyCode(decoded.object) == 0) == zero);
        if (int64_t code = ZAVOBaseHttpRequest::replyCode(decoded.object); code != 0) {
            ZAVOError error = ZAVOError::errorWithCode(static_cast<long>(code));
            FUZZ_CHECK(error.domain == ZAVOError::kDomain && error.code == code);
            (void)error.localizedDescription();
        }
    }
    return 0;
}
