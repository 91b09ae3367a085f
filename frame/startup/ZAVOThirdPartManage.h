#pragma once
// Sets up the outside libraries at start-up, in this order: the debug
// logger, the object store (a store file per app version), the Taobao trade
// kit, the WeChat registration, the speech library and the usage
// statistics; logs out of Taobao at the app's logout; shows the outcome of
// an Alipay payment; uploads the photos and videos of posts to the media
// storage, which reports each stored file to the service's attachment
// call-back ("attachment_callback_url", by default the service's
// "attachment/tae/callback2.json").
//
// Differences from the design it follows: the call-back body percent-encodes
// its values (same fields, same order), so a file name or folder cannot add
// fields of its own; an Alipay result is taken only for the one payment in
// flight, and a claimed success is never taken as paid: it goes to the
// payment's confirmation ("ZAVOShopOrderAction.confirmPaymentWithOrderId"
// with the order id), which asks the service. Its text is used for nothing
// else.
//
// One shared instance, made (and set up) on first use.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/TaeMediaEngine.h"

#include <array>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
}

class ZAVOThirdPartManage {
public:
    static constexpr const char* kAttachmentCallbackUrlKey = "attachment_callback_url";
    static constexpr const char* kUploadSpace = "zavoupload";

    // Percent of the bytes sent.
    using ProgressBlock = std::function<void(unsigned long progress)>;
    // The library's upload object and the stored file's address.
    using SuccessBlock = std::function<void(const platform::sdk::TaeMediaEngine::UploadSession& upload,
        const std::string& url)>;
    using ErrorBlock = std::function<void(const platform::Error& error)>;

    // Made once; making it runs thirdPartInit().
    static ZAVOThirdPartManage& sharedInstance();
    // Tests: the next sharedInstance() is made (and sets up) again.
    static void resetForTests();

    ZAVOThirdPartManage();

    // The six set-up steps in order.
    void thirdPartInit();
    void initLogger();
    void initObjectStore();
    // The Taobao kit with callbacks that do nothing, then its session
    // handler (the Taobao user is kept in the settings).
    void initTaeEvents();
    void InitSharePart();
    void initIflySpeech();
    void initAnalytic();

    // Logs out of Taobao; the app's logout then runs initTaeEvents again.
    void logout();

    static constexpr const char* kConfirmPaymentAction = "ZAVOShopOrderAction.confirmPaymentWithOrderId";

    // The one payment in flight: the order paid and the attempt's number.
    struct PaymentInFlight {
        std::string orderId;
        int64_t attempt = 0;
    };
    // Starts a payment of `orderId` owned by `owner` (the pay page): its
    // attempt number, or nothing while another payment is in flight. The
    // payment ends with its result (either road), with endPayment, or when
    // its owner goes.
    std::optional<int64_t> beginPayment(const std::string& orderId, std::weak_ptr<const void> owner);
    void endPayment(int64_t attempt);
    std::optional<PaymentInFlight> paymentInFlight() const;
    // Whether the last result for `orderId` claimed a success the service has
    // not confirmed yet; confirmedPayment clears the mark.
    bool hasUnconfirmedSuccess(const std::string& orderId) const;
    void confirmedPayment(const std::string& orderId);
    // The confirmation of a claimed success asks the service: while its
    // question is out the order takes no other payment attempt.
    void beginConfirmation(const std::string& orderId);
    void endConfirmation(const std::string& orderId);
    bool isConfirming(const std::string& orderId) const;

    // Posted whenever a payment begins or ends and whenever a confirmation
    // is asked or answered; the pay page follows it.
    static constexpr const char* kPaymentStateNotification = "ZAVOPaymentStateChangedNotification";

    // The order of a payment under way is kept in the settings until its
    // outcome is known (a failure from the library, or the service's word
    // after a claimed success), so that a run ended while the payment app
    // was in front can find it at the next start.
    static constexpr const char* kPendingPaymentKey = "ZAVOPendingPaymentOrderId";
    static constexpr const char* kResumePaymentAction = "ZAVOShopOrderAction.resumePaymentWithOrderId";
    std::optional<std::string> pendingPaymentOrderId() const;
    void clearPendingPayment(const std::string& orderId);
    // At start: an order left in payment by an earlier run is handed once
    // to kResumePaymentAction (which asks the service and shows its state)
    // and forgotten.
    void resumePendingPayment();

    // What a result does: nothing (no payment in flight), the confirmation
    // of the order in flight (status 9000 with "success" "\"true\""), or
    // the alert with the status's message.
    struct AlipayOutcome {
        enum class Kind { Ignore, Confirm, Alert };
        Kind kind = Kind::Ignore;
        std::string orderId;
        std::string message;
    };
    static AlipayOutcome alipayOutcome(const platform::Json& result, const std::optional<PaymentInFlight>& inFlight);

    // The result of an Alipay payment {"resultStatus", "result"}: ends the
    // payment in flight and carries out alipayOutcome (a result with none
    // in flight is logged and dropped).
    void alipayCallBack(const platform::Json& result);
    // The alert's message for a status ("" for one without).
    static std::string alipayMessageForStatus(int64_t status);
    // "resultStatus" as a number (a text reads as its number; 0 without one).
    static int64_t alipayStatus(const platform::Json& result);
    // The flag of a result text: the rest of its first "&"-item that begins
    // with "success=", else the whole text.
    static std::string alipaySuccessFlag(const std::string& resultText);

    // Uploads the image as JPEG (quality 1) into the current user's upload
    // folder under `fileName`, with the image call-back body.
    void uploadImage(const ui::Image& image, const std::string& fileName, ProgressBlock progressBlock,
        SuccessBlock successBlock, ErrorBlock errorBlock);
    // Uploads the video file likewise, with the video call-back body.
    void uploadVideo(const std::filesystem::path& path, const std::string& fileName, ProgressBlock progressBlock,
        SuccessBlock successBlock, ErrorBlock errorBlock);

    // The service's attachment call-back address.
    static std::string attachmentCallbackUrl();
    // "uid=…&dir=…&filename=…&type=…" (and "&width=…&height=…&filesize=…"
    // for an image), values percent-encoded.
    static std::string callbackBody(int64_t uid, const std::string& dir, const std::string& fileName,
        const std::string& type, const std::optional<std::array<int64_t, 3>>& imageFigures);

private:
    struct Payment {
        PaymentInFlight payment;
        std::weak_ptr<const void> owner;
    };
    std::optional<Payment> m_payment;
    int64_t m_lastAttempt = 0;
    std::string m_unconfirmedOrderId;
    std::string m_confirmingOrderId;
    void postPaymentState() const;

    void upload(platform::sdk::TaeMediaEngine::UploadParameters parameters, const std::string& body,
        ProgressBlock progressBlock, SuccessBlock successBlock, ErrorBlock errorBlock);
};
