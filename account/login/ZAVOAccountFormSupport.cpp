/*
 * Gives the account forms small helpers that keep no state of their own; the form check reports
 * the first fault it finds on the HUD and stops there.
 */
#include "account/login/ZAVOAccountFormSupport.h"

#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Uuid.h"
#include "platform/ui/controls/HUD.h"

namespace ZAVOAccountFormSupport {

std::string newDeviceId() { return platform::makeUuid(); }

bool checkCodeAndPassword(const std::string& code, const std::string& password)
{
    if (code.empty()) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kEmptyCodeMessage);
        return false;
    }
    // The length is in UTF-16 units, not visible characters: five letters are refused and six
    // pass, while an emoji outside the basic plane counts as two, so three of them pass.
    if (platform::utf16Length(password) < kMinimumPasswordLength) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kShortPasswordMessage);
        return false;
    }
    return true;
}

void finishFirstLaunch() { AppDelegate::shared().finishFirstLaunch(); }

void logRequest(const char* what, const std::string& phoneNumber)
{
    platform::log::info("account: {} for {}", what, platform::maskPhoneNumber(phoneNumber));
}

} // namespace ZAVOAccountFormSupport
