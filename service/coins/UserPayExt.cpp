#include "service/coins/UserPayExt.h"

namespace {

constexpr int kRequestType = 2;

} // namespace

void UserPayExt::retrieveValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(kRequestType, "authcode/pay/phone/sendcode.json", { { "phone", phoneNumber } }, std::move(success), std::move(failure));
}

void UserPayExt::retrieveBindPhoneWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
    ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(kRequestType, "user/pay/phone/bind.json", { { "phone", phoneNumber }, { "codeStr", validateCode } }, std::move(success),
        std::move(failure));
}
