// Logging in, registering and recovering a password: the operations of
// Account that make or switch the current user.
#include "service/account/Account.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

using platform::Json;

namespace {

// Handed to `syncPost` where the other requests of this file pass `ZAVORequestType::kBasic`.
constexpr int kTaobaoBindRequestType = 5;

// The uid of a reply that names a user (1 or more).
std::optional<int64_t> replyUid(const Json& reply)
{
    // A null pointer here means there is no usable "uid", which callers treat the same as a number
    // below 1.
    const Json* value = NSDictionaryVerified::verifiedObjectForKey(reply, "uid");
    if (!value)
        return std::nullopt;
    // The value goes through the store's own Int32 conversion, so the number checked here is read
    // by the store's rules for such an attribute. A value that does not convert counts as no user.
    auto v = platform::store::importedValue(platform::store::AttributeType::Int32, *value);
    // A reply with uid 0 or -5 is refused; 1 is the lowest uid accepted.
    if (!v || std::get<int64_t>(*v) < 1)
        return std::nullopt;
    return std::get<int64_t>(*v);
}

// Gives the text under `key`, or empty text when the value is missing or is not a string: a token
// sent as the number 123 gives "", not "123".
std::string replyText(const Json& reply, std::string_view key)
{
    const Json* value = NSDictionaryVerified::verifiedObjectForKey(reply, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Login and password reset: the reply's account becomes the current user.
// A reply that names no user is a failure; without this check the current
// user would be switched to nobody.
void switchToReplyAccount(const std::string& path, Json parameters, bool uidAsText, Account::AccountSuccess success,
    ZAVOFailure failure)
{
    // `failure` is copied into the handler, not moved, because it is also the last argument: it
    // must serve both a failed request and a reply without a user.
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, path, parameters,
        [uidAsText, success = std::move(success), failure](const Json& result) {
            // Checked before anything is imported or written, so a refused reply leaves the store
            // and the settings as they were.
            auto uid = replyUid(result);
            if (!uid) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            // The import must come before the settings change. It returns the current user's row
            // unchanged, so with the new uid already set, an existing row of that user would not
            // take up the reply's values.
            auto account = std::static_pointer_cast<Account>(
                Account::importUserObject(platform::store::Context::defaultContext(), result));
            // For a reply with the number 1234, true stores the text "1234" and false stores the
            // number as sent. The lookup relies on the check above having found "uid", as a const
            // reply cannot gain a missing key.
            Json uidValue = uidAsText ? Json(std::to_string(*uid)) : result["uid"];
            Account::initUserDefaultWithUid(uidValue, replyText(result, "token"));
            // Runs last, so the callback already finds the new uid and token in the settings and
            // can renew the request headers from them.
            if (success)
                success(account);
        },
        failure);
}

// Shared by both ways of registering. Unlike `switchToReplyAccount` it writes no settings itself,
// because `importRegistration` also makes the new account current.
void registration(const char* path, Json parameters, Account::AccountSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, path, parameters,
        [success = std::move(success), failure](const Json& result) {
            // Null means the reply named no user and nothing was changed, so reporting a failure
            // is enough and there is nothing to undo.
            auto account = Account::importRegistration(result);
            if (!account) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            if (success)
                success(account);
        },
        failure);
}

} // namespace

void Account::loginWithEmail(const std::string& username, const std::string& password, AccountSuccess success,
    ZAVOFailure failure)
{
    // The true asks for the uid to be stored as text, whatever type the reply used.
    switchToReplyAccount("user/login.json", Json { { "username", username }, { "password", password } }, true,
        std::move(success), std::move(failure));
}

void Account::registerWithEmail(const std::string& email, const std::string& password, const std::string& nickname,
    AccountSuccess success, ZAVOFailure failure)
{
    registration("user/reg.json", Json { { "email", email }, { "password", password }, { "nickname", nickname } },
        std::move(success), std::move(failure));
}

void Account::registerWithPhoneNumber(const std::string& phoneNumber, const std::string& deviceId,
    const std::string& authcode, const std::string& password, AccountSuccess success, ZAVOFailure failure)
{
    registration("user/phone/reg.json",
        Json { { "phoneNumber", phoneNumber }, { "password", password }, { "authcode", authcode },
            { "deviceId", deviceId } },
        std::move(success), std::move(failure));
}

void Account::retrievePasswordByPhoneNumber(const std::string& phoneNumber, const std::string& deviceId,
    const std::string& authcode, const std::string& password, AccountSuccess success, ZAVOFailure failure)
{
    // A successful reset also logs the user in, through the same path as a login, but with the uid
    // stored as the reply sent it.
    switchToReplyAccount("user/phone/password.json",
        Json { { "phoneNumber", phoneNumber }, { "password", password }, { "authcode", authcode },
            { "deviceId", deviceId } },
        false, std::move(success), std::move(failure));
}

void Account::getValidateCodeWithPhoneNumber(const std::string& phoneNumber, const std::string& deviceId,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // The code this sends is what the phone registration and the password reset take as
    // `authcode`. No account is imported here and the current user stays.
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "authcode/send.json",
        Json { { "phoneNumber", phoneNumber }, { "deviceId", deviceId } }, std::move(success),
        std::move(failure));
}

void Account::findPasswordWithEmail(const std::string& email, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "user/password/sendemail.json", Json { { "email", email } },
        std::move(success), std::move(failure));
}

void Account::loginWithSocialNetwork(const std::string& path, const Json& parameters, AccountSuccess success,
    ZAVOFailure failure)
{
    switchToReplyAccount(path, parameters, false, std::move(success), std::move(failure));
}

void Account::bindTaobaoUserInfoSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // The three texts are read when the call is made, so the Taobao user must be in the settings
    // beforehand.
    auto& settings = platform::UserDefaults::standard();
    ZAVOEntityListImport::syncPost(kTaobaoBindRequestType, "user/taoBind.json",
        Json {
            { "taoUserId", settings.stringForKey(ZAVOSettingsKeys::kTaeUserId) },
            { "avatarUrl", settings.stringForKey(ZAVOSettingsKeys::kTaeUserAvatarUrl) },
            { "nick", settings.stringForKey(ZAVOSettingsKeys::kTaeUserNick) },
        },
        std::move(success), std::move(failure));
}
