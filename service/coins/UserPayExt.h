#pragma once
// The user's payment extension (the phone and Alipay account that coin
// exchanges and cash-outs are paid to). So far only the two class
// operations that bind the phone with a code sent by text message; the
// entity's attributes come with the coin entities.
//
// Main run loop only.
#include "service/support/ZAVOEntityListImport.h"

#include <string>

class UserPayExt {
public:
    UserPayExt() = delete;

    // POST "authcode/pay/phone/sendcode.json" with "phone".
    static void retrieveValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success,
        ZAVOFailure failure);
    // POST "user/pay/phone/bind.json" with "phone" and the code "codeStr".
    static void retrieveBindPhoneWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
        ZAVOSuccess success, ZAVOFailure failure);
};
