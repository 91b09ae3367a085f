#pragma once
// ZAVOPaymentManage: the payment in flight and what its result does. The
// pay page begins a payment of its order; the Alipay result comes back here
// from the payment library's callback, or from the app's call-back address
// through ZAVOThirdPartManage::alipayCallBack, which hands it on by name
// (kAlipayCallBackAction).
//
// A result is taken only for the one payment in flight, and a claimed
// success is never taken as paid: it goes to ZAVOPaymentConfirmation, which
// asks the service. Its text is used for nothing else. Any other
// status shows the alert with the status's message.
//
// The order of a payment under way is kept in the settings until its
// outcome is known (a failure from the library, or the service's word after
// a claimed success), so that a run ended while the payment app was in
// front can find it at the next start: start-up performs
// kResumePendingPaymentAction, which hands the order once to
// ZAVOPaymentConfirmation::resumePaymentWithOrderId and forgets it.
//
// One shared instance, made on first use. Main loop only.
#include "frame/core/ZAVOFeatureActions.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZAVOScreenRegistry;

class ZAVOPaymentManage {
public:
    // What start-up and the call-back address ask of this class by name:
    // the Alipay result dictionary as "result" (a platform::Json), and the
    // look for a payment an earlier run left behind.
    static constexpr const char* kAlipayCallBackAction = ZAVOFeatureActions::kAlipayCallBack;
    static constexpr const char* kResumePendingPaymentAction = ZAVOFeatureActions::kResumePendingPayment;
    // Posted whenever a payment begins or ends and whenever a confirmation
    // is asked or answered; the pay page follows it.
    static constexpr const char* kPaymentStateNotification = "ZAVOPaymentStateChangedNotification";
    static constexpr const char* kPendingPaymentKey = "ZAVOPendingPaymentOrderId";

    static ZAVOPaymentManage& sharedInstance();
    // Tests: the next sharedInstance() starts with no payment.
    static void resetForTests();
    // The two actions above.
    static void registerActions(ZAVOScreenRegistry& registry);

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

    std::optional<std::string> pendingPaymentOrderId() const;
    void clearPendingPayment(const std::string& orderId);
    // At start: an order left in payment by an earlier run is handed once
    // to the confirmation (which asks the service and shows its state) and
    // forgotten.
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
};
