#include "service/shop/ShopOrder.h"

namespace {

constexpr int kRequestType = 2;

} // namespace

void ShopOrder::getValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(kRequestType, "authcode/shopOrder/phone/sendcode.json", { { "phone", phoneNumber } }, std::move(success), std::move(failure));
}

void ShopOrder::bindOrderPhoneNumberWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
    ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(kRequestType, "shopOrder/phone/valid.json", { { "phone", phoneNumber }, { "codeStr", validateCode } }, std::move(success),
        std::move(failure));
}
