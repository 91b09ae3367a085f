/*
 * Answers questions about the app and its user from the bundle, the account, the application
 * object and the stored settings. Signing in and sharing are each stored as a value with the day's
 * date, and count only while that date is today's, so they lapse at the day's change without a
 * timer. Asking about a share may also start a request for a missing reward, whose answer is
 * stored through the same setter that records a share.
 */
#include "frame/core/ZAVOSystemSettingRead.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/core/Application.h"
#include "service/account/Account.h"
#include "service/support/NSDictionaryVerified.h"

#include <memory>

namespace {

platform::UserDefaults& settings() { return platform::UserDefaults::standard(); }

// Whether a share-reward request is on its way; the request's callbacks
// clear it. A shared counter rather than a plain flag so that a reset in
// tests leaves a late callback harmless.
std::shared_ptr<bool>& shareInFlight()
{
    // Null means no request is under way. The callbacks compare the pointer itself; the bool
    // inside is not read.
    static std::shared_ptr<bool> flag;
    return flag;
}

} // namespace

std::optional<std::string> ZAVOSystemSettingRead::shortVersionString()
{
    auto v = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (!v.is_string())
        return std::nullopt;
    return v.get<std::string>();
}

std::string ZAVOSystemSettingRead::appName() { return platform::Bundle::main().displayName(); }

std::string ZAVOSystemSettingRead::uploadImageDir()
{
    int64_t uid = 0;
    if (auto me = Account::me())
        uid = me->uid();
    // Eight zeros in front and the last eight digits kept give a fixed width: uid 1234567 becomes
    // "01234567" and the path starts "01/23/45/67/". Without an account it starts "00/00/00/00/",
    // and a longer uid keeps its last eight digits.
    std::string digits = "00000000" + std::to_string(uid);
    digits = digits.substr(digits.size() - 8);
    std::string out;
    for (size_t i = 0; i < 8; i += 2)
        out += digits.substr(i, 2) + "/";
    return out + platform::DateFormatter("yyyyMMdd").stringFromDate(platform::Date::now());
}

std::string ZAVOSystemSettingRead::nowDateString() { return platform::DateFormatter("yyyy-MM-dd").stringFromDate(platform::Date::now()); }

bool ZAVOSystemSettingRead::isUserSignIn()
{
    bool flag = settings().boolForKey(kUserSignInFlag);
    auto date = settings().optionalStringForKey(kUserSignInDate);
    if (flag && date && *date == nowDateString())
        return true;
    // The question also writes: a flag from another day, or one without a date, is cleared here.
    settings().setBool(kUserSignInFlag, false);
    settings().synchronize();
    return false;
}

void ZAVOSystemSettingRead::setUserSignIn()
{
    settings().setBool(kUserSignInFlag, true);
    settings().synchronize();
    settings().setString(kUserSignInDate, nowDateString());
    settings().synchronize();
    // Posted last, so a listener that calls isUserSignIn finds both the flag and the date stored.
    platform::NotificationCenter::defaultCenter().post(kUserCheckInNotification);
}

bool ZAVOSystemSettingRead::isUserShare()
{
    int64_t coins = settings().integerForKey(kUserShareCoins);
    auto date = settings().optionalStringForKey(kUserShareDate);
    // The date decides first: coins stored on an earlier day do not count as a share today.
    if (!date || *date != nowDateString())
        return false;
    if (coins > 0)
        return true;
    // Shared today but no reward recorded: ask for it again, once at a time.
    if (shareInFlight())
        return true;
    auto token = std::make_shared<bool>(true);
    // Set before the request starts, so a callback finds its own token however early it runs.
    shareInFlight() = token;
    auto done = [token] {
        // Clears the marker only if it is still this request's: after a reset and a new request,
        // the old callback must not end the new one.
        if (shareInFlight() == token)
            shareInFlight().reset();
    };
    Account::retrieveShareCoinsSuccess(
        [done](const platform::Json& result) {
            done();
            // A reward that is not a whole number stores nothing.
            if (result.is_null() || (result.is_string() && result.get<std::string>().empty()))
                return;
            if (auto value = NSDictionaryVerified::integerValue(result))
                setUserShareWithCoins(*value);
        },
        [done](const platform::Error&) { done(); });
    // True without waiting for the reply, because the stored date already shows a share today. A
    // stored reward of 0 leaves the coins at 0, so a later call asks again.
    return true;
}

void ZAVOSystemSettingRead::setUserShareWithCoins(int64_t coins)
{
    settings().setInteger(kUserShareCoins, coins);
    settings().synchronize();
    settings().setString(kUserShareDate, nowDateString());
    settings().synchronize();
}

bool ZAVOSystemSettingRead::isNotificationOpen()
{
    auto& app = ui::Application::shared();
    // System 8.0 and later report the allowed kinds through another call than earlier ones; either
    // way 0 means no kind is allowed.
    if (platform::DeviceProfile::current().systemVersionNumber() >= 8.0)
        return app.userNotificationTypes() != 0;
    return app.enabledRemoteNotificationTypes() != 0;
}

void ZAVOSystemSettingRead::setGotoSubController(bool value)
{
    settings().setBool(kGotoSubController, value);
    settings().synchronize();
}

void ZAVOSystemSettingRead::resetForTests() { shareInFlight().reset(); }
