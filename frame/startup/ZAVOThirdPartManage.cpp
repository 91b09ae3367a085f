/*
 * Sets up the outside libraries when an instance is made, and keeps the state of one payment from
 * its start to its confirmation. beginPayment records the order in memory and in the user
 * defaults; alipayCallBack ends the payment and lets alipayOutcome choose between a confirmation
 * request and an alert. The copy in memory holds back a second payment, while the stored order id
 * outlives the run and is handed on by resumePendingPayment. Uploads take a road of their own:
 * uploadImage and uploadVideo build the call-back body, and upload joins it with the address the
 * media storage reports to.
 */
#include "frame/startup/ZAVOThirdPartManage.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "frame/startup/ZAVOSystemSettingRead.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Url.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/support/NSDictionaryVerified.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/IFlySpeechUtility.h"
#include "platform/sdk/MobClick.h"
#include "platform/sdk/WXApi.h"
#include "platform/store/Context.h"
#include "service/shop/ZAVOTAEManager.h"

using platform::Configuration;

namespace {
// One function owns the pointer, so sharedInstance and resetForTests reach the same one. A
// unique_ptr and not a plain static object lets the reset destroy the instance before the program
// ends.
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

void ZAVOThirdPartManage::resetForTests()
{
    sharedThirdPartManage().reset();
}

ZAVOThirdPartManage::ZAVOThirdPartManage()
{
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
    ZAVOTAEManager::initSuccess([] {}, [](const platform::Error&) {});
    ZAVOTAEManager::setTaeSessionStateChangedHandler([](const platform::sdk::TaeSDK::Session&, bool) {});
}

void ZAVOThirdPartManage::InitSharePart()
{
    platform::sdk::WXApi::registerApp(Configuration::shared().string(Configuration::kWeChatAppId));
}

void ZAVOThirdPartManage::initIflySpeech()
{
    // The speech library takes its settings as "key=value" text, hence the prefix before the id.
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

std::string ZAVOThirdPartManage::alipayMessageForStatus(int64_t status)
{
    // Status 9000 has no message here. It reaches the alert only when the success flag fails, and
    // then shows the empty default, as an unknown status does.
    switch (status) {
    case 8000:
        return "订单正在处理中!";
    case 4000:
        return "订单支付失败!";
    case 6001:
        return "您已取消支付!";
    case 6002:
        return "网络连接出错!";
    default:
        return "";
    }
}

int64_t ZAVOThirdPartManage::alipayStatus(const platform::Json& result)
{
    // A missing or unreadable status becomes 0, which matches no case of alipayMessageForStatus
    // and is not 9000, so it ends in an alert without a message.
    const platform::Json* value = NSDictionaryVerified::verifiedObjectForKey(result, "resultStatus");
    return value ? NSDictionaryVerified::integerValue(*value).value_or(0) : 0;
}

std::string ZAVOThirdPartManage::alipaySuccessFlag(const std::string& text)
{
    // Walks the "&"-items from left to right. For partner=1&success="true"&sign=x the first item
    // ends at index 9, the next starts at 10 and matches, and the result is "true" with its
    // quotes. The bound is <= because a text ending in "&" leaves an empty last item that starts
    // at text.size(), which substr still accepts.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('&', start);
        size_t length = end == std::string::npos ? std::string::npos : end - start;
        std::string_view item = std::string_view(text).substr(start, length);
        if (item.starts_with("success="))
            return std::string(item.substr(8));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // A text that is only "true" in quotes therefore also passes the comparison in alipayOutcome.
    return text;
}

std::optional<int64_t> ZAVOThirdPartManage::beginPayment(const std::string& orderId, std::weak_ptr<const void> owner)
{
    // Asks paymentInFlight and not m_payment itself, so that an entry whose owner has gone does
    // not block the new payment.
    if (paymentInFlight())
        return std::nullopt;
    // The number rises only when a payment really starts, so within one instance no two attempts
    // share one.
    m_payment = Payment { { orderId, ++m_lastAttempt }, std::move(owner) };
    // Replaces an id kept from an earlier payment: the settings hold one order at most.
    platform::UserDefaults::standard().setString(kPendingPaymentKey, orderId);
    postPaymentState();
    return m_lastAttempt;
}

void ZAVOThirdPartManage::endPayment(int64_t attempt)
{
    // Compares the attempt and not the order, so a late call from an earlier try at the same order
    // leaves the current one running. The stored order id stays, as the end of an attempt does not
    // tell its outcome.
    if (m_payment && m_payment->payment.attempt == attempt) {
        m_payment.reset();
        postPaymentState();
    }
}

void ZAVOThirdPartManage::beginConfirmation(const std::string& orderId)
{
    m_confirmingOrderId = orderId;
    postPaymentState();
}

void ZAVOThirdPartManage::endConfirmation(const std::string& orderId)
{
    // An answer for an order that a later beginConfirmation has replaced neither clears the newer
    // mark nor posts.
    if (m_confirmingOrderId != orderId)
        return;
    m_confirmingOrderId.clear();
    postPaymentState();
}

bool ZAVOThirdPartManage::isConfirming(const std::string& orderId) const
{
    // An empty m_confirmingOrderId means that no question is out; without the first test an empty
    // argument would match it.
    return !orderId.empty() && m_confirmingOrderId == orderId;
}

void ZAVOThirdPartManage::postPaymentState() const
{
    platform::NotificationCenter::defaultCenter().post(kPaymentStateNotification);
}

std::optional<std::string> ZAVOThirdPartManage::pendingPaymentOrderId() const
{
    auto orderId = platform::UserDefaults::standard().optionalStringForKey(kPendingPaymentKey);
    if (!orderId || orderId->empty())
        return std::nullopt;
    return orderId;
}

void ZAVOThirdPartManage::clearPendingPayment(const std::string& orderId)
{
    // With nothing stored the optional does not equal the string, so nothing is removed. The id of
    // another order, stored by a later payment, is kept as well.
    if (pendingPaymentOrderId() == orderId)
        platform::UserDefaults::standard().removeObjectForKey(kPendingPaymentKey);
}

void ZAVOThirdPartManage::resumePendingPayment()
{
    auto orderId = pendingPaymentOrderId();
    if (!orderId)
        return;
    // Forgotten before the action runs: a second call finds nothing, and an id the action itself
    // stores is not wiped afterwards.
    platform::UserDefaults::standard().removeObjectForKey(kPendingPaymentKey);
    ZAVOScreenRegistry::shared().perform(kResumePaymentAction, { { "orderId", *orderId } });
}

// m_payment is not cleared at the moment its owner goes; the expiry is noticed here, at each
// reading. Code that needs to know whether a payment runs must ask this method and not test
// m_payment.
std::optional<ZAVOThirdPartManage::PaymentInFlight> ZAVOThirdPartManage::paymentInFlight() const
{
    // A payment whose page went has ended with it.
    if (!m_payment || m_payment->owner.expired())
        return std::nullopt;
    return m_payment->payment;
}

bool ZAVOThirdPartManage::hasUnconfirmedSuccess(const std::string& orderId) const
{
    return !orderId.empty() && m_unconfirmedOrderId == orderId;
}

// Only this order's mark is cleared, since a later success for another order may have taken the
// single place.
void ZAVOThirdPartManage::confirmedPayment(const std::string& orderId)
{
    if (m_unconfirmedOrderId == orderId)
        m_unconfirmedOrderId.clear();
}

// Decides without changing any state. The order id comes from the payment in flight and not from
// the result, so a result cannot name the order to be confirmed.
ZAVOThirdPartManage::AlipayOutcome ZAVOThirdPartManage::alipayOutcome(const platform::Json& result,
    const std::optional<PaymentInFlight>& inFlight)
{
    if (!inFlight)
        return {};
    const platform::Json* textValue = NSDictionaryVerified::verifiedObjectForKey(result, "result");
    std::string text = textValue && textValue->is_string() ? textValue->get<std::string>() : std::string();
    int64_t status = alipayStatus(result);
    // The flag is compared with its quotes: success="true" confirms, success=true does not. As
    // only the first "success=" item is read, a second one cannot mend a first that says "false".
    if (status == 9000 && alipaySuccessFlag(text) == "\"true\"")
        return { AlipayOutcome::Kind::Confirm, inFlight->orderId, {} };
    return { AlipayOutcome::Kind::Alert, inFlight->orderId, alipayMessageForStatus(status) };
}

void ZAVOThirdPartManage::alipayCallBack(const platform::Json& result)
{
    // A copy, taken before the reset below, because the outcome needs the order id.
    auto inFlight = paymentInFlight();
    AlipayOutcome outcome = alipayOutcome(result, inFlight);
    // Ended whatever the outcome, so the same result delivered twice finds no payment the second
    // time and is dropped.
    m_payment.reset();
    switch (outcome.kind) {
    case AlipayOutcome::Kind::Ignore:
        platform::log::warn("payment result without a payment in flight, dropped");
        return;
    case AlipayOutcome::Kind::Confirm:
        // Paid only when the service says so: the order's page asks it.
        m_unconfirmedOrderId = outcome.orderId;
        // Posted after the mark is set, so a follower that asks hasUnconfirmedSuccess gets the new
        // answer. The stored order id is kept on this road, so the order can still be found at the
        // next start if the run ends before the service answers.
        postPaymentState();
        ZAVOScreenRegistry::shared().perform(kConfirmPaymentAction, { { "orderId", outcome.orderId } });
        return;
    case AlipayOutcome::Kind::Alert:
        clearPendingPayment(outcome.orderId);
        postPaymentState();
        ZAVOCustomAlert::showCustomtitle("", outcome.message, 2, "确定", std::nullopt, 0, nullptr, nullptr);
        return;
    }
}

std::string ZAVOThirdPartManage::attachmentCallbackUrl()
{
    auto url = Configuration::shared().optionalString(kAttachmentCallbackUrlKey);
    if (url && !url->empty())
        return *url;
    // The path is appended as it stands, so the service base has to end with a slash.
    return Configuration::shared().serviceBase() + "attachment/tae/callback2.json";
}

std::string ZAVOThirdPartManage::callbackBody(int64_t uid, const std::string& dir, const std::string& fileName,
    const std::string& type, const std::optional<std::array<int64_t, 3>>& imageFigures)
{
    std::vector<platform::QueryItem> items { { "uid", std::to_string(uid) }, { "dir", dir }, { "filename", fileName },
        { "type", type } };
    // The figures are told apart by position only: width, height, then size in kilobytes.
    if (imageFigures) {
        items.push_back({ "width", std::to_string((*imageFigures)[0]) });
        items.push_back({ "height", std::to_string((*imageFigures)[1]) });
        items.push_back({ "filesize", std::to_string((*imageFigures)[2]) });
    }
    return platform::queryStringFromItems(items);
}

namespace {
int64_t currentUid()
{
    auto me = Account::me();
    return me ? me->uid() : 0;
}
} // namespace

void ZAVOThirdPartManage::uploadImage(const ui::Image& image, const std::string& fileName,
    ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock)
{
    std::string dir = ZAVOSystemSettingRead::uploadImageDir();
    std::string jpeg = image.jpegData(1.0);
    // The size is in points and the cast drops the fraction: 1922 x 1441 pixels at scale 3 are
    // 640.67 x 480.33 points and go out as 640 and 480.
    auto width = static_cast<int64_t>(image.size().width);
    auto height = static_cast<int64_t>(image.size().height);
    // Whole kilobytes, rounded down: 3000 bytes give 2, fewer than 1024 give 0. Taken here because
    // the bytes are moved away in the upload call below.
    auto kilobytes = static_cast<int64_t>(jpeg.size() / 1024);
    std::string body = callbackBody(currentUid(), dir, fileName, "image", std::array { width, height, kilobytes });
    upload(platform::sdk::TaeMediaEngine::UploadParameters::withData(std::move(jpeg), kUploadSpace, fileName, dir),
        body, std::move(progressBlock), std::move(successBlock), std::move(errorBlock));
}

void ZAVOThirdPartManage::uploadVideo(const std::filesystem::path& path, const std::string& fileName,
    ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock)
{
    // Videos share the folder of the images; the "type" field tells them apart.
    std::string dir = ZAVOSystemSettingRead::uploadImageDir();
    std::string body = callbackBody(currentUid(), dir, fileName, "video", std::nullopt);
    upload(platform::sdk::TaeMediaEngine::UploadParameters::withFilePath(path, kUploadSpace, fileName, dir), body,
        std::move(progressBlock), std::move(successBlock), std::move(errorBlock));
}

void ZAVOThirdPartManage::upload(platform::sdk::TaeMediaEngine::UploadParameters parameters, const std::string& body,
    ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock)
{
    parameters.policy.callbackUrls = { attachmentCallbackUrl() };
    parameters.policy.callbackBody = body;
    // Has to match the form text that callbackBody builds, or the receiver could not read the
    // fields.
    parameters.policy.callbackBodyType = "application/x-www-form-urlencoded";
    // The handlers are told apart by position: progress, success, failure. Each tests its block
    // first, because callers may pass nullptr and calling an empty std::function throws.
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
