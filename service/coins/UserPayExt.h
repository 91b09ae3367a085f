#pragma once
// The user's payment data: the bound payment phone (`cashPhone`) and the
// bound Alipay account, which coin exchanges and cash-outs need. One row per
// uid. Without usable payment data (no payment phone) the user must bind a
// phone first.
//
// Phones, codes and account texts are checked before anything is sent
// (ZAVOShopRequest); each binding runs one request at a time. The log masks
// "cashPhone" and "account" and blanks "accountName".
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UserPayExt final : public platform::store::ManagedObject {
    STORE_ENTITY(UserPayExt);
    STORE_INT64(uid, setUid);
    STORE_TEXT(cashPhone, setCashPhone);
    STORE_TEXT(account, setAccount);
    STORE_TEXT(accountName, setAccountName);
    STORE_INT16(accountType, setAccountType);

public:
    using Ptr = std::shared_ptr<UserPayExt>;
    using PayExtSuccess = std::function<void(const Ptr& payExt)>;

    static constexpr int16_t kAlipay = 1;
    static constexpr size_t kAccountUnits = 100;
    static constexpr size_t kAccountNameUnits = 50;

    // The current user's payment data, or null.
    static Ptr curUserPayExt();

    // GET "user/pay/get.json": the user's payment data replaces what is
    // cached for `uid`; success gets it, or null when the user has no usable
    // payment phone (nothing is then cached for `uid`). A result that is
    // neither an object nor null fails and keeps the cached row.
    static void retrieveUserPayExtWithUid(int32_t uid, PayExtSuccess success, ZAVOFailure failure);
    // POST "authcode/pay/phone/sendcode.json" with "phone".
    static void retrieveValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success,
        ZAVOFailure failure);
    // POST "user/pay/phone/bind.json" with "phone" and the code "codeStr".
    static void retrieveBindPhoneWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
        ZAVOSuccess success, ZAVOFailure failure);
    // POST "authcode/pay/account/sendcode.json": a code to the bound phone.
    static void retrieveAliPayValidateCodeSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // POST "user/pay/account/bind.json" {accountType 1, account,
    // accountName, codeStr}.
    static void retrieveBindAliPayWithValidateCode(const std::string& validateCode, const std::string& account,
        const std::string& accountName, ZAVOSuccess success, ZAVOFailure failure);
    // POST "authcode/zcoin/pay/apply.json": a code for the next exchange or
    // cash-out.
    static void retrieveCashOrChangeValidateCodeSuccess(ZAVOSuccess success, ZAVOFailure failure);
};
