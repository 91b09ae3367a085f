/*
 * Caches the payment data of a user and sends the requests that change it. Binding takes two
 * steps: a code is requested first, then sent back together with the phone or the account. A
 * successful binding changes nothing in the store, so the data has to be fetched again before
 * curUserPayExt can show it. Input that fails a local check goes to the failure callback and no
 * request is made.
 */
#include "service/coins/UserPayExt.h"

#include "platform/store/Context.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(UserPayExt, .primaryAttribute = "uid");

using platform::Json;
using platform::store::Context;
using platform::store::key;

namespace {

// A binding: one request at a time, success without a value.
void bind(const char* path, Json parameters, ZAVOSuccess success, ZAVOFailure failure)
{
    // A second call to the same path while the first is still out ends as cancelled, so a double
    // tap sends one binding. The reply's result is ignored, as reaching the callback is already
    // the success.
    ZAVOShopRequest::sendAlone(ZAVOShopRequest::Method::Post, ZAVORequestType::kBasic, path, parameters,
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}

// Whether a payment-data object is usable: a uid with a text, a payment
// phone that is a text that is not empty.
bool isUsable(const Json& result)
{
    const Json* uid = NSDictionaryVerified::verifiedObjectForKey(result, "uid");
    const Json* cashPhone = NSDictionaryVerified::verifiedObjectForKey(result, "cashPhone");
    if (!uid || !cashPhone)
        return false;
    // The uid may come as a number or as text, so 103001 and "103001" both pass. The phone is
    // stricter: 13812345678 sent as a number makes the data unusable.
    auto uidText = NSDictionaryVerified::textValue(*uid);
    return uidText && !uidText->empty() && cashPhone->is_string() && !cashPhone->get_ref<const std::string&>().empty();
}

} // namespace

UserPayExt::Ptr UserPayExt::curUserPayExt()
{
    // Without a current account there is no uid to search for, so the answer is null before the
    // store is asked.
    auto uid = ZAVOShopRequest::currentUid();
    if (!uid)
        return nullptr;
    return Context::defaultContext().findFirst<UserPayExt>(key("uid") == *uid);
}

void UserPayExt::retrieveUserPayExtWithUid(int32_t uid, PayExtSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "user/pay/get.json", Json::object(),
        [uid, success = std::move(success), failure](const Json& result) {
            // This test must stay ahead of the deletion below: a text or an array fails here while
            // the cached row is still untouched. A null result passes and counts as a user without
            // payment data.
            if (!result.is_null() && !result.is_object()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            auto& context = Context::defaultContext();
            // The uid is not sent with the request; it only selects the rows to drop, and the new
            // row takes its uid from the reply. Dropping them even for an unusable result keeps an
            // old phone from being shown as still bound.
            for (const auto& row : context.fetch<UserPayExt>(key("uid") == int64_t(uid)))
                context.deleteObject(row);
            // Unusable data is a success with null, not a failure, so callers must test the
            // pointer.
            Ptr payExt = isUsable(result) ? context.importFromObject<UserPayExt>(result) : nullptr;
            if (success)
                success(payExt);
        },
        failure);
}

void UserPayExt::retrieveValidateCodeWithPhoneNumber(const std::string& phoneNumber, ZAVOSuccess success,
    ZAVOFailure failure)
{
    if (!ZAVOShopRequest::isPhoneNumber(phoneNumber)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "authcode/pay/phone/sendcode.json", { { "phone", phoneNumber } }, std::move(success), std::move(failure));
}

void UserPayExt::retrieveBindPhoneWithPhoneNumber(const std::string& phoneNumber, const std::string& validateCode,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // Both values are checked before the request, so one malformed value is enough to send
    // nothing.
    if (!ZAVOShopRequest::isPhoneNumber(phoneNumber) || !ZAVOShopRequest::isValidateCode(validateCode)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    bind("user/pay/phone/bind.json", Json { { "phone", phoneNumber }, { "codeStr", validateCode } }, std::move(success),
        std::move(failure));
}

void UserPayExt::retrieveAliPayValidateCodeSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "authcode/pay/account/sendcode.json", Json::object(), std::move(success),
        std::move(failure));
}

void UserPayExt::retrieveBindAliPayWithValidateCode(const std::string& validateCode, const std::string& account,
    const std::string& accountName, ZAVOSuccess success, ZAVOFailure failure)
{
    // The code comes first in this parameter list but last when a phone is bound. All three are
    // strings, so the compiler does not notice swapped arguments.
    if (!ZAVOShopRequest::isValidateCode(validateCode) || !ZAVOShopRequest::isText(account, 1, kAccountUnits)
        || !ZAVOShopRequest::isText(accountName, 1, kAccountNameUnits)) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    bind("user/pay/account/bind.json",
        Json { { "accountType", kAlipay }, { "account", account }, { "accountName", accountName }, { "codeStr", validateCode } },
        std::move(success), std::move(failure));
}

void UserPayExt::retrieveCashOrChangeValidateCodeSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "authcode/zcoin/pay/apply.json", Json::object(),
        std::move(success), std::move(failure));
}
