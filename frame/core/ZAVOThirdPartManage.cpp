/*
 * Starts the outside libraries from one constructor and sends media uploads through a single
 * private path. uploadImage() and uploadVideo() each work out the folder and the call-back body,
 * then upload() adds the user's identity and the call-back policy and hands everything to the
 * media engine. The class keeps no data of its own: keys come from Configuration, the token from
 * the settings, and the outcome of an upload returns through the caller's blocks.
 */
#include "frame/core/ZAVOThirdPartManage.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "platform/foundation/Url.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/IFlySpeechUtility.h"
#include "platform/sdk/MobClick.h"
#include "platform/sdk/WXApi.h"
#include "platform/store/Context.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/media/Attachment.h"
#include "service/shop/ZAVOTAEManager.h"

using platform::Configuration;

namespace {
// Holds the shared object behind a reference, so that sharedInstance() can fill it and
// resetForTests() can empty it. It stays null until first use.
std::unique_ptr<ZAVOThirdPartManage>& sharedThirdPartManage()
{
    static std::unique_ptr<ZAVOThirdPartManage> instance;
    return instance;
}
} // namespace

ZAVOThirdPartManage& ZAVOThirdPartManage::sharedInstance()
{
    auto& instance = sharedThirdPartManage();
    if (!instance)
        instance = std::make_unique<ZAVOThirdPartManage>();
    return *instance;
}

// Destroys only the object. Nothing done to the libraries is undone; the next sharedInstance()
// runs the set-up over them again.
void ZAVOThirdPartManage::resetForTests()
{
    sharedThirdPartManage().reset();
}

// An instance made directly, without sharedInstance(), runs the whole set-up too.
ZAVOThirdPartManage::ZAVOThirdPartManage()
{
    thirdPartInit();
}

// The logger comes first, ahead of the steps that may log. The order of the library calls from
// initTaeEvents() on is pinned by a test.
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

// Must stay repeatable, since it runs once at start-up and again after each logout. Every run
// starts the kit and sets the session handler anew.
void ZAVOThirdPartManage::initTaeEvents()
{
    ZAVOTAEManager::initSuccess([] {}, [](const platform::Error&) {});
    ZAVOTAEManager::setTaeSessionStateChangedHandler([](const platform::sdk::TaeSDK::Session&, bool) {});
}

void ZAVOThirdPartManage::InitSharePart()
{
    platform::sdk::WXApi::registerApp(Configuration::shared().string(Configuration::kWeChatAppId));
}

void ZAVOThirdPartManage::initIflySpeech()
{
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

void ZAVOThirdPartManage::alipayCallBack(const platform::Json& result)
{
    // The payment in flight is the shop's.
    ZAVOScreenArguments arguments;
    // Wrapped as a platform::Json, so the action has to read it back as that same type.
    arguments.setAny(ZAVOArgumentKeys::kResult, result);
    ZAVOScreenRegistry::shared().perform(kAlipayCallBackAction, arguments);
}

std::string ZAVOThirdPartManage::attachmentCallbackUrl()
{
    // A missing setting and an empty one both lead to the default address.
    auto url = Configuration::shared().optionalString(kAttachmentCallbackUrlKey);
    if (url && !url->empty())
        return *url;
    return Attachment::uploadCallbackUrl();
}

// The figures are width, height and size in kilobytes, in that order; without them the three
// fields are left out. For uid 7, dir "d", name "a&uid=1.mp4" and type "video" the result is
// "uid=7&dir=d&filename=a%26uid%3D1.mp4&type=video".
std::string ZAVOThirdPartManage::callbackBody(int64_t uid, const std::string& dir, const std::string& fileName,
    const std::string& type, const std::optional<std::array<int64_t, 3>>& imageFigures)
{
    std::vector<platform::QueryItem> items { { "uid", std::to_string(uid) }, { "dir", dir }, { "filename", fileName },
        { "type", type } };
    if (imageFigures) {
        items.push_back({ "width", std::to_string((*imageFigures)[0]) });
        items.push_back({ "height", std::to_string((*imageFigures)[1]) });
        items.push_back({ "filesize", std::to_string((*imageFigures)[2]) });
    }
    return platform::queryStringFromItems(items);
}

void ZAVOThirdPartManage::uploadImage(const ui::Image& image, const std::string& fileName,
    ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock)
{
    // Asked once and used for both the body and the upload. Two calls around midnight could name
    // different folders.
    std::string dir = ZAVOSystemSettingRead::uploadImageDir();
    std::string jpeg = image.jpegData(1.0);
    // The size is in points and the cast drops the fraction: 1922 x 1441 pixels at scale 3 are
    // 640.67 x 480.33 points and are reported as 640 x 480.
    auto width = static_cast<int64_t>(image.size().width);
    auto height = static_cast<int64_t>(image.size().height);
    // Whole kilobytes, rounded down: 3000 bytes give 2, and fewer than 1024 give 0.
    auto kilobytes = static_cast<int64_t>(jpeg.size() / 1024);
    std::string body = callbackBody(currentAccountUid(), dir, fileName, "image", std::array { width, height, kilobytes });
    // The JPEG bytes are moved away here, so their size has to be read before this call.
    upload(platform::sdk::TaeMediaEngine::UploadParameters::withData(std::move(jpeg), kUploadSpace, fileName, dir),
        body, std::move(progressBlock), std::move(successBlock), std::move(errorBlock));
}

// Only the path is handed on; the file is not opened here, and the body carries no figures.
void ZAVOThirdPartManage::uploadVideo(const std::filesystem::path& path, const std::string& fileName,
    ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock)
{
    std::string dir = ZAVOSystemSettingRead::uploadImageDir();
    std::string body = callbackBody(currentAccountUid(), dir, fileName, "video", std::nullopt);
    upload(platform::sdk::TaeMediaEngine::UploadParameters::withFilePath(path, kUploadSpace, fileName, dir), body,
        std::move(progressBlock), std::move(successBlock), std::move(errorBlock));
}

void ZAVOThirdPartManage::upload(platform::sdk::TaeMediaEngine::UploadParameters parameters, const std::string& body,
    ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock)
{
    // The storage takes a file from a signed-in user only.
    auto& defaults = platform::UserDefaults::standard();
    parameters.fields = { { "uid", currentUidText() }, { "token", defaults.stringForKey(ZAVOSettingsKeys::kToken) } };
    parameters.policy.callbackUrls = { attachmentCallbackUrl() };
    parameters.policy.callbackBody = body;
    // Has to match the form encoding that callbackBody() produces.
    parameters.policy.callbackBodyType = "application/x-www-form-urlencoded";
    // The three handlers are given by position: progress, success, error. They own the caller's
    // blocks, because the upload ends after this method has returned. Each block may be null, and
    // calling an empty std::function would throw, hence the checks.
    platform::sdk::TaeMediaEngine::Notification notification {
        [progressBlock = std::move(progressBlock)](unsigned long progress) {
            platform::log::debug("{}", progress);
            if (progressBlock)
                progressBlock(progress);
        },
        [successBlock = std::move(successBlock)](const platform::sdk::TaeMediaEngine::UploadSession& upload,
            const std::string& url) {
            platform::log::debug("{}", upload.description());
            if (successBlock)
                successBlock(upload, url);
        },
        [errorBlock = std::move(errorBlock)](const platform::Error& error) {
            if (errorBlock)
                errorBlock(error);
        },
    };
    ZAVOTAEManager::getTaaMediaEngine().upload(std::move(parameters), std::move(notification));
}
