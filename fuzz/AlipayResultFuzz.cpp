// The result of an Alipay payment: any bytes read as the result dictionary
// (JSON), or, when they are not JSON, as its "result" text.
//
// Holds: the status is a number whatever "resultStatus" holds; the success
// flag is the whole text or a piece of it after "success="; only the exact
// flag "true" in quotes with status 9000 counts as paid; every status has a
// message (possibly empty). Without a payment in flight a result does
// nothing; with one, it either goes to that payment's confirmation (with
// its order id) or shows the status's message: a result never opens the
// paid orders by itself.
#include "fuzz/FuzzSupport.h"
#include "shop/pay/ZAVOPaymentManage.h"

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
    int64_t status = ZAVOPaymentManage::alipayStatus(result);
    (void)ZAVOPaymentManage::alipayMessageForStatus(status);
    auto text = result.find("result");
    std::string resultText = text != result.end() && text->is_string() ? text->get<std::string>() : std::string();
    std::string flag = ZAVOPaymentManage::alipaySuccessFlag(resultText);
    if (flag != resultText) {
        // The flag is a whole item of the "&"-separated text (an earlier
        // item may hold "success=" inside it).
        FUZZ_CHECK(("&" + resultText).find("&success=" + flag) != std::string::npos);
        FUZZ_CHECK(flag.find('&') == std::string::npos);
    }
    if (flag == "\"true\"")
        FUZZ_CHECK(resultText.find("\"true\"") != std::string::npos);

    using Kind = ZAVOPaymentManage::AlipayOutcome::Kind;
    FUZZ_CHECK(ZAVOPaymentManage::alipayOutcome(result, std::nullopt).kind == Kind::Ignore);
    const ZAVOPaymentManage::PaymentInFlight inFlight { "SO1612150099", 7 };
    auto outcome = ZAVOPaymentManage::alipayOutcome(result, inFlight);
    FUZZ_CHECK(outcome.kind != Kind::Ignore);
    FUZZ_CHECK(outcome.orderId == inFlight.orderId);
    if (outcome.kind == Kind::Confirm)
        FUZZ_CHECK(status == 9000 && flag == "\"true\"");
    else
        FUZZ_CHECK(outcome.message == ZAVOPaymentManage::alipayMessageForStatus(status));
    return 0;
}
