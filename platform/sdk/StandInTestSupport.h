#pragma once
// Set-up shared by the tests that use the stand-ins of outside parties:
// every stand-in back to its configured script with an empty record, the
// app switch without a handler.
#include "platform/foundation/Keychain.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/IFlySpeechUtility.h"
#include "platform/sdk/MiPushSDK.h"
#include "platform/sdk/MobClick.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/TaeMediaEngine.h"
#include "platform/sdk/TaeSDK.h"
#include "platform/sdk/TencentOAuth.h"
#include "platform/sdk/WXApi.h"
#include "platform/sdk/WeiboSDK.h"

namespace platform::sdk {

inline void resetStandInsForTests()
{
    AppSwitch::shared().resetForTests();
    WeiboSDK::resetForTests();
    TencentOAuth::resetForTests();
    QQApiInterface::resetForTests();
    WXApi::resetForTests();
    AlipaySDK::resetForTests();
    TaeSDK::resetForTests();
    TaeMediaEngine::resetForTests();
    MiPushSDK::resetForTests();
    IFlySpeechUtility::resetForTests();
    MobClick::resetForTests();
}

} // namespace platform::sdk
