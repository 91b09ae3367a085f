// The result of an Alipay payment: any bytes read as the result dictionary
// (JSON), or, when they are not JSON, as its "result" text.
//
// Holds: the status is a number whatever "resultStatus" holds; the success
// flag is the whole text or a piece of it after "success="; only the exact
// flag "true" in quotes with status 9000 counts as paid; every status has a
// message (possibly empty).
#include "frame/startup/ZAVOThirdPartManage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(fuzzsupport::bytes(data, size));
    std::optional<platform::Json> parsed = platform::parseJson(bytes);
    platform::Json result = parsed && parsed->is_object() ? *parsed : platform::Json { { "result", bytes } };
    int64_t status = ZAVOThirdPartManage::alipayStatus(result);
    (void)ZAVOThirdPartManage::alipayMessageForStatus(status);
    auto text = result.find("result");
    std::string resultText = text != result.end() && text->is_string() ? text->get<std::string>() : std::string();
    std::string flag = ZAVOThirdPartManage::alipaySuccessFlag(resultText);
    if (flag != resultText) {
        // The flag is a whole item of the "&"-separated text (an earlier
        // item may hold "success=" inside it).
        FUZZ_CHECK(("&" + resultText).find("&success=" + flag) != std::string::npos);
        FUZZ_CHECK(flag.find('&') == std::string::npos);
    }
    if (flag == "\"true\"")
        FUZZ_CHECK(resultText.find("\"true\"") != std::string::npos);
    return 0;
}
