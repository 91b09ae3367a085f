/*
 * Keeps the account rows in the store in step with the uid and token in the user defaults, and
 * decides who the current user is. The current uid picks the row; without such a row the user
 * counts as a guest. Registration replies write both sides, the row first and then
 * initUserDefaultWithUid(), while users nested in other objects touch rows only and leave the
 * current user's alone. Guest registration repeats on a timer until the service registers her, a
 * user signs in or the tries run out.
 */
#include "service/account/Account.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ValueConversion.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOAppDelegateServices.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/messages/ZAVOUnreadConversations.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;
using platform::store::ObjectPtr;

STORE_DEFINE_ENTITY(Account, .primaryAttribute = "uid", .importObject = &Account::importUserObject);

namespace {

constexpr const char* kGuestRegistrationPath = "guest/reg.json";
constexpr const char* kDeviceTokenPath = "user/deviceToken/update.json";
// In seconds. If each try fails quickly, requests go out at 0, 20 and 40, and the tick at 60 finds
// no try left and gives up.
constexpr platform::TimeInterval kGuestRegistrationInterval = 20;
constexpr int kGuestRegistrationTries = 3;
// Set while this phone's guest is the local one because her registration
// ran out of tries (the service down or never answering); cleared once the
// service registered her.
constexpr const char* kGuestRegistrationOwedKey = "guestRegistrationOwed";

void setGuestRegistrationOwed(bool owed)
{
    auto& defaults = UserDefaults::standard();
    // Writes on a change only, so repeating the same state costs no synchronize.
    if (defaults.boolForKey(kGuestRegistrationOwedKey) == owed)
        return;
    defaults.setBool(kGuestRegistrationOwedKey, owed);
    defaults.synchronize();
}

// A uid of a reply object, when it has one that names a user.
std::optional<int64_t> uidOf(const Json& user)
{
    const Json* value = NSDictionaryVerified::verifiedObjectForKey(user, "uid");
    if (!value)
        return std::nullopt;
    // A value that does not convert gives no uid at all, so callers can tell it from a real
    // number. The converted Int32 is read back as int64_t.
    auto v = platform::store::importedValue(platform::store::AttributeType::Int32, *value);
    if (!v)
        return std::nullopt;
    return std::get<int64_t>(*v);
}

// A guest row as the local guest and the placeholder author share it.
Account::Ptr insertGuestRow(Context& context)
{
    // Inserts a new row on each call and does not look for an earlier one, so several rows may
    // carry the guest uid.
    auto account = context.insert<Account>();
    account->setIsGuest(1);
    account->setUid(Account::kGuestUid);
    account->setToken(platform::Configuration::shared().guestToken());
    account->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
    return account;
}

} // namespace

// --- secrets -------------------------------------------------------------------

std::string Account::token() const
{
    // The row's own token wins. The stored one belongs to the current user, so another account
    // without a token gets an empty text.
    if (m_token)
        return *m_token;
    return isMe() ? UserDefaults::standard().stringForKey(ZAVOSettingsKeys::kToken) : std::string();
}

// --- who is who ----------------------------------------------------------------

Account::Ptr Account::me()
{
    // A uid below 1 means that there is no current user, and no row is searched for.
    int64_t uid = currentUid();
    if (uid < 1)
        return nullptr;
    return Context::defaultContext().findFirst<Account>(key("uid") == uid);
}

Account::Ptr Account::account(int64_t uid)
{
    return Context::defaultContext().findFirst<Account>(key("uid") == uid);
}

Account::Ptr Account::guestAccount()
{
    // Placeholder authors carry the same flag, so the row found need not be the current user's;
    // me() is the one to ask for that.
    return Context::defaultContext().findFirst<Account>(key("isGuest") == true);
}

bool Account::isGuestAccount()
{
    Ptr current = me();
    return !current || current->isGuest() != 0;
}

std::string Account::shownNickname() const
{
    if (nickname().empty() && (isGuest() != 0 || uid() == kGuestUid))
        return kGuestName;
    return nickname();
}

bool Account::isMe() const
{
    // The lower bound keeps a row with uid 0 from passing as the current user when nobody is
    // signed in.
    int64_t current = currentUid();
    return current >= 1 && uid() == current;
}

bool Account::isSystemUser() const
{
    // Both ends count: 10000 and 20000 are system users, 9999 and 20001 are not.
    return uid() >= 10000 && uid() <= 20000;
}

// Makes the given uid and token the current ones. The uid may be a number or a text, as the
// temporary guest passes "1000" and registrations pass the reply's own value.
void Account::initUserDefaultWithUid(const Json& uid, std::string_view token)
{
    auto& defaults = UserDefaults::standard();
    defaults.setObject(ZAVOSettingsKeys::kUid, uid);
    defaults.synchronize();
    defaults.setString(ZAVOSettingsKeys::kToken, token);
    defaults.synchronize();
    // Each change of user turns the four sharing settings on again, whatever was chosen before.
    for (const char* sharing : { ZAVOSettingsKeys::kPostAsk, ZAVOSettingsKeys::kPostAnswer, ZAVOSettingsKeys::kPostThank, ZAVOSettingsKeys::kPostAccept }) {
        defaults.setBool(sharing, true);
        defaults.synchronize();
    }
    ZAVOUnreadConversations::restoreMailMark();
}

Account::Ptr Account::makeTempAccount()
{
    Ptr account = insertGuestRow(Context::defaultContext());
    account->setCity(UserDefaults::standard().optionalStringForKey(ZAVOSettingsKeys::kLocation));
    // This uid has to be the same as kGuestUid, or me() would not find the row inserted above.
    initUserDefaultWithUid("1000", platform::Configuration::shared().guestToken());
    return account;
}

Account::Ptr Account::makeAccountForNullUser()
{
    return makeAccountForNullUser(Context::defaultContext());
}

Account::Ptr Account::makeAccountForNullUser(Context& context)
{
    // The user defaults stay as they are, unlike in makeTempAccount().
    return insertGuestRow(context);
}

// --- importing users -------------------------------------------------------------

ObjectPtr Account::importUserObject(Context& context, const Json& object)
{
    // An object without a usable user still gets an account, the guest placeholder.
    if (!object.is_object())
        return makeAccountForNullUser(context);
    // A copy of the current user's data inside another object is not imported; the row is handed
    // back unchanged. Only if it has no row yet does the import below create it.
    if (auto uid = uidOf(object); uid && *uid >= 1 && *uid == currentUid()) {
        if (auto current = context.findFirst<Account>(key("uid") == *uid))
            return current;
    }
    // The default import, because this function is itself the entity's import hook.
    return context.importFromObjectDefault(entity(), object);
}

Account::Ptr Account::accountForNestedUser(Context& context, const Json& importedObject, std::string_view userKey)
{
    const Json* user = NSDictionaryVerified::verifiedObjectForKey(importedObject, userKey);
    if (!user || !user->is_object())
        return makeAccountForNullUser(context);

    std::optional<int64_t> uid = uidOf(*user);
    Ptr existing = uid ? context.findFirst<Account>(key("uid") == *uid) : nullptr;
    // Past this check uid holds a value, since a row is found only through one, so it can be read
    // directly below.
    if (!existing)
        return std::static_pointer_cast<Account>(context.importFromObject(entity(), *user));
    // Nested copies of the current user never overwrite it.
    if (*uid >= 1 && *uid == currentUid())
        return existing;

    // The import may change the follow status, so it is settled beforehand: the reply's value if
    // it has a readable one, else the row's. With 1 in the row and no "followStatus" in the reply,
    // it stays 1.
    int16_t followStatus = existing->followStatus();
    if (const Json* given = NSDictionaryVerified::verifiedObjectForKey(*user, "followStatus")) {
        if (auto v = platform::store::importedValue(platform::store::AttributeType::Int16, *given))
            followStatus = static_cast<int16_t>(std::get<int64_t>(*v));
    }
    existing->importValuesFromObject(*user);
    existing->setFollowStatus(followStatus);
    return existing;
}

Account::Ptr Account::importRegistration(const Json& reply)
{
    // Refused before anything is written, so a bad reply leaves the store and the defaults as they
    // were.
    auto uid = uidOf(reply);
    if (!uid || *uid < 1)
        return nullptr;
    auto account = std::static_pointer_cast<Account>(Context::defaultContext().importFromObject(entity(), reply));
    // Runs after the import, so the life stage set on this phone wins over the reply. Type 1
    // clears the birthday, 2 and 3 take the stored one, and other types keep what was imported.
    switch (ZAVOLifeStageSettings::statusType()) {
    case 1:
        account->setBabyBirthday(std::nullopt);
        break;
    case 2:
        account->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
        break;
    case 3:
        account->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
        account->setGender(static_cast<int16_t>(ZAVOLifeStageSettings::babyGender()));
        break;
    default:
        break;
    }
    const Json* token = NSDictionaryVerified::verifiedObjectForKey(reply, "token");
    initUserDefaultWithUid(reply["uid"], token && token->is_string() ? token->get<std::string>() : std::string());
    return account;
}

void Account::didImport(const Json& object)
{
    // A reply without a text token leaves an earlier token in place.
    if (const Json* token = NSDictionaryVerified::verifiedObjectForKey(object, "token"); token && token->is_string())
        m_token = token->get<std::string>();
}

// --- guest registration ------------------------------------------------------------

namespace {

// State of one registration run, shared by the timer's action and the reply handlers, which all
// outlive the call that starts them.
struct GuestRegistration {
    int triesLeft = kGuestRegistrationTries;
    Json deviceId;
    Account::AccountSuccess success;
    ZAVOFailure failure;
    // Weak, because the timer's action holds this state; a strong pointer back would keep both
    // alive in a circle.
    std::weak_ptr<platform::Timer> timer;

    void cancel() const
    {
        if (auto t = timer.lock())
            t->invalidate();
    }
};

// The guest the service registered replaces every cached account.
Account::Ptr adoptRegisteredGuest(const Json& reply)
{
    // Has to be checked before truncate(), or a bad reply would cost the user every cached
    // account.
    auto uid = uidOf(reply);
    if (!uid || *uid < 1)
        return nullptr;
    auto& context = Context::defaultContext();
    context.truncate<Account>();
    auto account = context.importFromObject<Account>(reply);
    auto& defaults = UserDefaults::standard();
    account->setCity(defaults.optionalStringForKey(ZAVOSettingsKeys::kLocation));
    account->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
    // The stored gender is the baby's; the user's own stays as registered.
    if (int64_t gender = ZAVOLifeStageSettings::babyGender(); gender != 0)
        account->setBabyGender(static_cast<int16_t>(gender));
    const Json* token = NSDictionaryVerified::verifiedObjectForKey(reply, "token");
    Account::initUserDefaultWithUid(reply["uid"], token && token->is_string() ? token->get<std::string>() : std::string());
    return account;
}

} // namespace

// Tries at once and then at each interval. failure may be called several times, once for each
// failed try. success also reports the end without a registration, when the tries ran out or a
// user signed in, so its account may be the local guest or null.
void Account::getGuestAccountWithDeviceId(std::optional<std::string> deviceId, AccountSuccess success,
    ZAVOFailure failure)
{
    auto state = std::make_shared<GuestRegistration>();
    state->deviceId = deviceId.value_or("");
    state->success = std::move(success);
    state->failure = std::move(failure);

    auto fire = [state](platform::Timer& timer) {
        // Ends the run on the next tick, not inside the failing reply, so success follows the last
        // failure by up to one interval.
        if (state->triesLeft < 1 || !isGuestAccount()) {
            timer.invalidate();
            auto current = me();
            // Owed only if the tries ran out and the local guest is still the current user; a
            // sign-in in the meantime clears the mark.
            setGuestRegistrationOwed(state->triesLeft < 1 && current && current->uid() == kGuestUid);
            if (state->success)
                state->success(me());
            return;
        }
        ZAVOEntityListImport::jsonPost(
            2, kGuestRegistrationPath, Json { { "deviceId", state->deviceId } },
            [state](const Json& result) {
                // A user may have signed in while the request was under way. Adopting the guest
                // now would delete her row, so the reply is dropped and neither callback runs.
                if (!isGuestAccount()) {
                    state->cancel();
                    return;
                }
                Ptr account = adoptRegisteredGuest(result);
                if (!account) {
                    // A reply without a valid uid uses up a try like a transport error, and the
                    // timer goes on.
                    --state->triesLeft;
                    if (state->failure)
                        state->failure(ZAVOEntityListImport::badReplyError());
                    return;
                }
                state->cancel();
                setGuestRegistrationOwed(false);
                if (state->success)
                    state->success(account);
                // Posted after success has run. Account pointers held from before the registration
                // refer to rows that were deleted.
                platform::NotificationCenter::defaultCenter().post(kAccountsReplacedNotification);
            },
            [state](const platform::Error& error) {
                // The answer uses up the try, not the sending: a request still open at the next
                // tick has not been counted yet.
                --state->triesLeft;
                if (state->failure)
                    state->failure(error);
            });
    };
    auto& loop = platform::RunLoop::main();
    auto timer = platform::Timer::scheduled(loop, kGuestRegistrationInterval, true, std::move(fire));
    // Brings the first tick forward to now; otherwise it would wait a full interval.
    timer->setFireDate(loop.now());
    state->timer = timer;
}

bool Account::isGuestRegistrationOwed()
{
    auto current = me();
    // The mark alone is not enough, as it may still be set after a user has signed in.
    return current && current->uid() == kGuestUid && UserDefaults::standard().boolForKey(kGuestRegistrationOwedKey);
}

void Account::retrieveGuestAccountWithDeviceId(std::optional<std::string> deviceId, AccountSuccess success,
    ZAVOFailure failure)
{
    // A single request with no timer, and the other cached accounts stay. failure is copied into
    // the first handler because it is passed on again as the second.
    ZAVOEntityListImport::jsonPost(
        2, kGuestRegistrationPath, Json { { "deviceId", deviceId.value_or("") } },
        [success = std::move(success), failure](const Json& result) {
            Ptr account = importRegistration(result);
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

// --- push device token -----------------------------------------------------------------

void Account::uploadDeviceToken() const
{
    ZAVOAppDelegateServices::uploadDeviceToken();
}

void Account::syncDeviceToken(const std::string& token)
{
    ZAVOEntityListImport::jsonPost(
        2, kDeviceTokenPath, Json { { "deviceToken", token } },
        [](const Json&) {
            auto& defaults = UserDefaults::standard();
            // Set only once the service has accepted the token, so a failed upload leaves the flag
            // as it was.
            defaults.setBool(ZAVOSettingsKeys::kShouldNotUploadDeviceToken, true);
            defaults.synchronize();
        },
        nullptr);
}

// --- texts and helpers -------------------------------------------------------------------

std::vector<Account::Ptr> Account::getSortedAccountWithSortDescriptor(
    const platform::store::SortDescriptor& descriptor, std::vector<Ptr> accounts)
{
    std::vector<platform::store::SortDescriptor> sort { descriptor };
    // Stable, so accounts that compare equal keep their order. The list came in by value, and the
    // caller's own is not reordered.
    std::stable_sort(accounts.begin(), accounts.end(), [&sort](const Ptr& a, const Ptr& b) {
        return platform::store::compareObjects(sort, *a, *b) < 0;
    });
    return accounts;
}

std::string Account::formattedBirthday() const
{
    auto birthday = babyBirthday();
    return birthday ? NSDateZAVOAdditions::formattedBirthday(*birthday) : kPreparingText;
}

std::string Account::relativeBirthday() const
{
    auto birthday = babyBirthday();
    // Life stage 1 shows the preparing text even when a birthday is stored, whereas
    // formattedBirthday() goes by the date alone.
    if (!birthday || ZAVOLifeStageSettings::statusType() == 1)
        return kPreparingText;
    return NSDateZAVOAdditions::relativeBirthday(*birthday);
}

std::string Account::levelString() const
{
    // The blank at the end is part of the text: level 3 gives "Lv.3 ".
    return "Lv." + std::to_string(level()) + " ";
}
