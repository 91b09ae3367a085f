#pragma once
// A shop order of a service commodity. So far only the two class operations
// that bind the order's contact phone with a code sent by text message; the
// entity's attributes and its order operations come with the shop entities.
//
// Main run loop only.
#include "service/support/ZAVOEntityListImport.h"

#include <string>

class ShopOrder {
public:
    ShopOrder() = delete;

    // POST "authcode/shopOrder/phone/sendcode.json" with "phone": a code by
    // text message for the order phone.
    static void getValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success, ZAVOFailure failure);
    // POST "shopOrder/phone/valid.json" with "phone" and the code "codeStr".
    static void bindOrderPhoneNumberWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
        ZAVOSuccess success, ZAVOFailure failure);
};
