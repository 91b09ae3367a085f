/*
 * Starts the outside libraries once, as a side effect of making the shared instance. The class
 * keeps no state of its own: each step passes on identifiers from the configuration or calls a
 * library's start function, and the instance only marks that this has happened.
 */
#include "frame/ZAVOThirdPartManage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/sdk/IFlySpeechUtility.h"
#include "platform/sdk/MobClick.h"
#include "platform/sdk/WXApi.h"
#include "platform/store/Context.h"
#include "service/shop/ZAVOTAEManager.h"

using platform::Configuration;

namespace {
std::unique_ptr<ZAVOThirdPartManage>& holder()
{
    static std::unique_ptr<ZAVOThirdPartManage> instance;
    return instance;
}
} // namespace

ZAVOThirdPartManage& ZAVOThirdPartManage::sharedInstance()
{
    auto& instance = holder();
    if (!instance)
        instance = std::make_unique<ZAVOThirdPartManage>();
    return *instance;
}

void ZAVOThirdPartManage::resetForTests()
{
    // Drops the instance only; what the steps set up in the libraries is not undone.
    holder().reset();
}

ZAVOThirdPartManage::ZAVOThirdPartManage()
{
    // The holder is still empty while this runs, so a step that called sharedInstance() would
    // begin a second set-up.
    thirdPartInit();
}

void ZAVOThirdPartManage::thirdPartInit()
{
    initLogger();
    initObjectStore();
    initTaeEvents();
    InitSharePart();
    initIflySpeech();
    initAnalytic();
}

void ZAVOThirdPartManage::initLogger()
{
    // Console and a daily file, seven kept.
    platform::log::init();
}

void ZAVOThirdPartManage::initObjectStore()
{
    // Opens "<short version>.sqlite": each app version has a store of its own.
    platform::store::Context::defaultContext();
}

void ZAVOThirdPartManage::initTaeEvents()
{
    // With an empty error callback, a failed start of the kit goes unreported here and set-up
    // continues.
    ZAVOTAEManager::initSuccess([] {}, [](const platform::Error&) {});
    ZAVOTAEManager::setTaeSessionStateChangedHandler([](const platform::sdk::TaeSDK::Session&, bool) {});
}

void ZAVOThirdPartManage::InitSharePart()
{
    platform::sdk::WXApi::registerApp(Configuration::shared().string(Configuration::kWeChatAppId));
}

void ZAVOThirdPartManage::initIflySpeech()
{
    // The library takes its settings as "key=value" text: an id of 123 is passed as "appid=123".
    platform::sdk::IFlySpeechUtility::createUtility(
        "appid=" + Configuration::shared().string(Configuration::kIflytekAppId));
}

void ZAVOThirdPartManage::initAnalytic()
{
    platform::sdk::MobClick::startWithAppkey(Configuration::shared().string(Configuration::kUmengAppKey));
    platform::sdk::MobClick::setAppVersion(platform::Bundle::main().shortVersionString());
}

void ZAVOThirdPartManage::logout()
{
    ZAVOTAEManager::logout();
}
