#include "service/shop/ZAVOTAEManager.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/TaeMediaEngine.h"
#include "service/account/Account.h"

using platform::sdk::TaeMediaEngine;
using platform::sdk::TaeSDK;

namespace {
TaeMediaEngine* g_mediaEngine = nullptr;
} // namespace

void ZAVOTAEManager::initSuccess(std::function<void()> success, std::function<void(const platform::Error&)> failure)
{
    auto& kit = TaeSDK::sharedInstance();
    kit.setAppTag("tbopen" + platform::Configuration::shared().string(platform::Configuration::kTaobaoAppKey));
    kit.asyncInit(std::move(success), std::move(failure));
}

void ZAVOTAEManager::setTaeSessionStateChangedHandler(SessionHandler handler)
{
    TaeSDK::sharedInstance().setSessionStateChangedHandler([handler = std::move(handler)](const TaeSDK::Session& session) {
        bool loggedIn = session.isLogin();
        if (handler)
            handler(session, loggedIn);
        if (loggedIn)
            writeTaobaoUserInfoWithSession(session);
        else
            clearTaobaoUserInfo();
    });
}

void ZAVOTAEManager::writeTaobaoUserInfoWithSession(const TaeSDK::Session& session)
{
    auto& defaults = platform::UserDefaults::standard();
    if (!session.getUserId().empty()) {
        defaults.setString("tae_user_userId", session.getUserId());
        defaults.synchronize();
    }
    auto user = session.getUser();
    defaults.setString("tae_user_avatarUrl", user ? user->iconUrl : std::string());
    defaults.synchronize();
    defaults.setString("tae_user_nick", user ? user->nick : std::string());
    defaults.synchronize();
    Account::bindTaobaoUserInfoSuccess(nullptr, nullptr);
}

void ZAVOTAEManager::clearTaobaoUserInfo()
{
    auto& defaults = platform::UserDefaults::standard();
    for (const char* key : { "tae_user_userId", "tae_user_avatarUrl", "tae_user_nick" })
        defaults.removeObjectForKey(key);
    defaults.synchronize();
}

void ZAVOTAEManager::logout()
{
    TaeSDK::sharedInstance().logout();
}

ZAVOTAEManager::TaeWebViewUISettings ZAVOTAEManager::taeSetting()
{
    return {};
}

ZAVOTAEManager::TaeTaokeParams ZAVOTAEManager::taoKeParams()
{
    return {};
}

platform::Json ZAVOTAEManager::taeParamsDic()
{
    return { { "_viewType", "taobaoH5" } };
}

TaeMediaEngine& ZAVOTAEManager::getTaaMediaEngine()
{
    if (!g_mediaEngine) {
        g_mediaEngine = &TaeSDK::sharedInstance().mediaService();
        g_mediaEngine->setGlobalNotification({ [](unsigned long) {}, [](const TaeMediaEngine::UploadSession&,
                                                                         const std::string&) {},
            [](const platform::Error&) {} });
    }
    return *g_mediaEngine;
}

void ZAVOTAEManager::resetForTests()
{
    g_mediaEngine = nullptr;
}
