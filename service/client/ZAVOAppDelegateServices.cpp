/*
 * Forwards two app-level operations to the account and network classes; the token upload first
 * checks its conditions and returns silently when one is not met, so callers need not check them
 * beforehand.
 */
#include "service/client/ZAVOAppDelegateServices.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/client/ZAVOSettingsKeys.h"

void ZAVOAppDelegateServices::uploadDeviceToken()
{
    auto& defaults = platform::UserDefaults::standard();
    std::string token = defaults.stringForKey(ZAVOSettingsKeys::kDeviceToken);
    if (token.empty() || defaults.boolForKey(ZAVOSettingsKeys::kShouldNotUploadDeviceToken) || !Account::me())
        return;
    Account::syncDeviceToken(token);
}

void ZAVOAppDelegateServices::setHttpHeaderMD5()
{
    ZAVONetWorkManage::sharedInstance().InitHttpHeadValues();
}
