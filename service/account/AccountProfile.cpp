// Reading and changing profiles: the operations of Account for the profile,
// personal-data, stage-setting, coin and report screens.
#include "service/account/Account.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/MultipartFormData.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/client/ZAVOError.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"
#include "service/support/additions/NSDateISOString.h"

using platform::Json;
using platform::store::Context;

namespace {

// Passed to the caller's JpegEncoder by uploadPhoto: avatars ask for 0.3, backgrounds for 0.7.
constexpr double kAvatarQuality = 0.3;
constexpr double kBackgroundQuality = 0.7;

using NSDictionaryVerified::integerValue;

// The birthday as the profile call sends it: "yyyy-MM-dd" of the device's
// calendar day, or the JSON null without a birthday.
Json birthdayParameter(const std::optional<platform::Date>& birthday)
{
    // The null keeps the key in the request. AccountProfileTest expects it to arrive as an empty
    // text, which differs from leaving the parameter out.
    if (!birthday)
        return nullptr;
    return platform::DateFormatter("yyyy-MM-dd").stringFromDate(*birthday);
}

// Takes a reply value into the current user's row only when it says
// something: present, not null, not an empty text, array or dictionary.
const Json* usable(const Json& reply, std::string_view key)
{
    const Json* value = NSDictionaryVerified::verifiedObjectForKey(reply, key);
    if (!value)
        return nullptr;
    // Numbers are not tested for emptiness, so a 0 counts as a value: "coins": 0 replaces the
    // stored amount, while an empty array leaves its field alone.
    if ((value->is_string() || value->is_array() || value->is_object()) && value->empty())
        return nullptr;
    // empty() on a Json value counts elements, and a text counts as one even when it is "". The
    // string itself has to be looked at, or an empty nickname would replace the stored one.
    if (value->is_string() && value->get_ref<const std::string&>().empty())
        return nullptr;
    return value;
}

// Changes only the fields named here; anything else in the reply, such as followStatus, is
// ignored. A new profile field has to be added to the list before it is refreshed for the current
// user.
void mergeProfile(Account& me, const Json& reply)
{
    for (const char* key : { "questionCount", "answerCount", "appreciationCount", "coins", "zcoins", "babyGender",
             "userType", "nickname", "bgImageUrl", "profileImage", "medalIdListStr", "city" }) {
        // The same key names the reply member and the field of the row. importValue also converts,
        // so the text "120" is stored as 120 coins.
        if (const Json* value = usable(reply, key))
            me.importValue(key, *value);
    }
    // The birthday is handled apart from the list because it must be parsed first. A text that
    // yields no date leaves the stored birthday as it was.
    if (const Json* value = usable(reply, "babyBirthday")) {
        if (auto date = NSDateISOString::dateFromISOString(*value))
            me.setBabyBirthday(date);
    }
}

// A photo upload: "uid", "token" and the JPEG as "newFile" ("avatar.jpg").
// Only a reply object with code 0 is a success, and only then is its result
// stored as the new address; a service error reaches failure as the
// ZAVOError of its code.
void uploadPhoto(const Account::Ptr& account, const char* path, const Account::JpegEncoder& image, double quality,
    std::function<void(Account&, std::string)> store, ZAVOSuccess success, ZAVOFailure failure)
{
    // Without a client the failure is reported at once, before this function returns, and no
    // request is made.
    auto* client = ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(ZAVORequestType::kBasic);
    if (!client) {
        if (failure)
            failure(ZAVOEntityListImport::badReplyError());
        return;
    }
    auto& settings = platform::UserDefaults::standard();
    // uid and token travel as parts of the form; the parameter object given to POST stays empty.
    platform::net::MultipartFormData form;
    form.appendText("uid", currentUidText());
    form.appendText("token", settings.stringForKey(ZAVOSettingsKeys::kToken));
    // The encoder runs here, before the request starts, and is not captured, so the caller's
    // reference need not outlive the call. With no encoder the part is still sent, with empty
    // content. Backgrounds use the same file name as avatars.
    form.appendData("newFile", image ? image(quality) : std::string(), "avatar.jpg", "image/jpeg");
    // The callback holds the account by shared pointer, so the row is still there when a late
    // reply arrives. failure is copied into both callbacks since either may need it.
    client->POST(path, Json::object(), std::move(form),
        [account, store = std::move(store), success, failure](const auto&, const Json& reply) {
            // Comes first because the code and result are looked up by key. A reply such as [1,2]
            // or null ends here.
            if (!reply.is_object()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            if (int64_t code = ZAVOBaseHttpRequest::replyCode(reply); code != 0) {
                if (failure)
                    failure(ZAVOError::errorWithCode(static_cast<long>(code)));
                return;
            }
            // A result that is missing or not a text leaves the stored address unchanged, and
            // success is still called. Storing comes before success, so the callback already sees
            // the new address.
            if (const Json* result = NSDictionaryVerified::verifiedObjectForKey(reply, "result"); result && result->is_string())
                store(*account, result->get<std::string>());
            if (success)
                success();
        },
        [failure](const auto& operation, const platform::Error& error) {
            // The operation can be null here, so its description is read only when there is one.
            platform::log::error("operation: {} \n error: {}", operation ? operation->description() : std::string(),
                error.description());
            if (failure)
                failure(error);
        });
}

} // namespace

// Sends the values the row holds now, so callers set the fields first. Nothing is read from the
// reply; success gets this same object. The account must be owned by a shared pointer, as
// shared_from_this() requires.
void Account::syncUpdateWithSuccessBlock(AccountSuccess success, ZAVOFailure failure)
{
    auto birthday = babyBirthday();
    Json parameters {
        { "gender", gender() },
        { "nickname", nickname() },
        { "babyBirthday", birthdayParameter(birthday) },
    };
    // No city is made up for the user: one the account does not hold is
    // not sent, so the service keeps what it knows.
    if (!city().empty())
        parameters["city"] = city();
    // A baby's gender goes out only together with a birthday. A value left in the row from earlier
    // is held back otherwise.
    if (birthday)
        parameters["babyGender"] = babyGender();
    auto self = std::static_pointer_cast<Account>(shared_from_this());
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "user/profile/set.json", parameters,
        [self, success = std::move(success)](const Json&) {
            // The device token upload is started before success is told, and also when no success
            // callback was given.
            self->uploadDeviceToken();
            if (success)
                success(self);
        },
        std::move(failure));
}

void Account::syncUpdateGuestDeliverStatus()
{
    auto birthday = babyBirthday();
    // With no birthday there is nothing to announce, so no request is made.
    if (!birthday)
        return;
    auto self = std::static_pointer_cast<Account>(shared_from_this());
    // The empty failure handler means that the caller does not learn of an error.
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "user/profile/set.json",
        Json { { "babyBirthday", birthdayParameter(birthday) } }, [self](const Json&) { self->uploadDeviceToken(); },
        {});
}

void Account::syncUpdateGuestHaveBabyStatus()
{
    // Unlike the delivery update this one is sent without a birthday too; babyBirthday is then
    // null and babyGender is left out.
    auto birthday = babyBirthday();
    Json parameters { { "gender", gender() }, { "babyBirthday", birthdayParameter(birthday) } };
    if (birthday)
        parameters["babyGender"] = babyGender();
    auto self = std::static_pointer_cast<Account>(shared_from_this());
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "user/profile/set.json", parameters,
        [self](const Json&) { self->uploadDeviceToken(); }, {});
}

// Shares uploadPhoto with uploadBGImage. The two differ in the path, the quality and the setter
// that receives the new address.
void Account::uploadAvatar(const JpegEncoder& image, ZAVOSuccess success, ZAVOFailure failure)
{
    uploadPhoto(std::static_pointer_cast<Account>(shared_from_this()), "user/avatar/set.json", image, kAvatarQuality,
        [](Account& account, std::string url) { account.setProfileImage(std::move(url)); }, std::move(success),
        std::move(failure));
}

void Account::uploadBGImage(const JpegEncoder& image, ZAVOSuccess success, ZAVOFailure failure)
{
    uploadPhoto(std::static_pointer_cast<Account>(shared_from_this()), "user/profile/set/bg.json", image,
        kBackgroundQuality, [](Account& account, std::string url) { account.setBgImageUrl(std::move(url)); },
        std::move(success), std::move(failure));
}

void Account::retrieveShareCoinsSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    // The result goes to the caller unread; this method does not change the coins of the row.
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "coin/daily/share.json", Json::object(), std::move(success),
        std::move(failure));
}

void Account::retrieveCheckInCoinsSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "coin/daily/checkin.json", Json::object(),
        std::move(success), std::move(failure));
}

// Asks for this account's own profile and passes on just the coins. The amount goes to the
// callback and is not written to the row here.
void Account::syncMyCoinsSuccess(std::function<void(int64_t coins)> success, ZAVOFailure failure)
{
    auto self = std::static_pointer_cast<Account>(shared_from_this());
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "user/profile/view.json", Json { { "queryUid", uid() } },
        [self, success = std::move(success)](const Json& result) {
            int64_t coins = 0;
            // Accepts a number or a numeric text, so "120" gives 120. A missing, null or
            // unreadable value is reported as 0, not as a failure.
            if (const Json* value = NSDictionaryVerified::verifiedObjectForKey(result, "coins"))
                coins = integerValue(*value).value_or(0);
            if (success)
                success(coins);
            // Runs with or without a callback, after the caller has its amount.
            self->uploadDeviceToken();
        },
        std::move(failure));
}

void Account::retrieveProfileWithUid(int32_t uid, AccountSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetDetail(ZAVORequestType::kBasic, "user/profile/view.json",
        Json { { "queryUid", uid } }, { .idKey = "uid", .askedId = std::to_string(uid) },
        [success = std::move(success)](const Json& result) {
            // Stays empty when the reply has no readable uid; such a reply is then not taken for
            // the current user's and goes on to the import.
            std::optional<int64_t> replyUid;
            if (const Json* value = NSDictionaryVerified::verifiedObjectForKey(result, "uid"))
                replyUid = integerValue(*value);
            // Looked up when the reply arrives, not when the request starts, so a change of user
            // in between is taken into account.
            auto me = Account::me();
            if (me && replyUid && *replyUid == me->uid()) {
                // The current user's row is merged field by field, so an
                // empty field of the reply never wipes what is stored.
                mergeProfile(*me, result);
                if (success)
                    success(me);
                // Leaving here keeps the current user's reply away from the import below, which
                // takes the reply as a whole.
                return;
            }
            auto account
                = std::static_pointer_cast<Account>(Context::defaultContext().importFromObject<Account>(result));
            if (success)
                success(account);
        },
        std::move(failure));
}

// The keyword is 64 bits wide because a searched number can exceed an int32_t, as 7000000001 does
// in the test.
void Account::retrieveProfileWithKeyWord(int64_t keyword, AccountSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(
        ZAVORequestType::kBasic, "user/search/uid.json", Json { { "queryUid", keyword } },
        [success = std::move(success)](const Json& result) {
            // A result that is not an array is treated as an empty list and so ends as nothing
            // found.
            auto accounts
                = Context::defaultContext().importFromArray<Account>(result.is_array() ? result : Json::array());
            Ptr last = accounts.empty() ? nullptr : accounts.back();
            // The last entry wins: for uids 5 and 6 the answer is 6. An empty list or a last entry
            // with uid 0 calls success with nullptr, so callers must check the pointer; failure is
            // kept for failed requests.
            if (success)
                success(last && last->uid() != 0 ? last : nullptr);
        },
        std::move(failure));
}

// Called on the account being reported, whose uid becomes toUid.
void Account::reportWithContent(const std::string& content, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "user/report.json", Json { { "toUid", uid() }, { "content", content } },
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}
