#include "service/client/ZAVOAppDelegateServices.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/client/ZAVONetWorkManage.h"

void ZAVOAppDelegateServices::uploadDeviceToken()
{
    auto& defaults = platform::UserDefaults::standard();
    std::string token = defaults.stringForKey("deviceToken");
    if (token.empty() || defaults.boolForKey("should_not_upload_device_token") || !Account::me())
        return;
    Account::syncDeviceToken(token);
}

void ZAVOAppDelegateServices::setHttpHeaderMD5()
{
    ZAVONetWorkManage::sharedInstance().InitHttpHeadValues();
}
