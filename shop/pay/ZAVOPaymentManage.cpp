/*
 * Follows one payment at a time from beginPayment to the service's word. A result from the library
 * is judged against the payment in flight, which it ends; a claimed success then goes to
 * ZAVOPaymentConfirmation, and other results show an alert. The payment in flight, the unconfirmed
 * order and the order being confirmed live in the shared instance, while the pending order id
 * lives in the user defaults and so outlasts the run. Each of the four is cleared by its own step,
 * so ending a payment does not by itself forget the pending order.
 */
#include "shop/pay/ZAVOPaymentManage.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/support/NSDictionaryVerified.h"
#include "shop/pay/ZAVOPaymentConfirmation.h"

#include <string_view>

namespace {
std::unique_ptr<ZAVOPaymentManage>& sharedPaymentManage()
{
    static std::unique_ptr<ZAVOPaymentManage> instance;
    return instance;
}
} // namespace

ZAVOPaymentManage& ZAVOPaymentManage::sharedInstance()
{
    auto& instance = sharedPaymentManage();
    if (!instance)
        instance = std::make_unique<ZAVOPaymentManage>();
    return *instance;
}

// References taken from sharedInstance() earlier dangle after this. The pending order in the user
// defaults is not touched.
void ZAVOPaymentManage::resetForTests() { sharedPaymentManage().reset(); }

void ZAVOPaymentManage::registerActions(ZAVOScreenRegistry& registry)
{
    // The handlers look up sharedInstance() when they run instead of capturing it, so they still
    // work after resetForTests. A missing result becomes a null Json, which reads as status 0.
    registry.registerAction(kAlipayCallBackAction, [](const ZAVOScreenArguments& arguments) {
        sharedInstance().alipayCallBack(arguments.any<platform::Json>(ZAVOArgumentKeys::kResult).value_or(platform::Json()));
    });
    registry.registerAction(kResumePendingPaymentAction, [](const ZAVOScreenArguments&) { sharedInstance().resumePendingPayment(); });
}

// 9000 falls to the default on purpose of its callers' empty alert: a 9000 result without the
// success flag shows "" as its text.
std::string ZAVOPaymentManage::alipayMessageForStatus(int64_t status)
{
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

int64_t ZAVOPaymentManage::alipayStatus(const platform::Json& result)
{
    const platform::Json* value = NSDictionaryVerified::verifiedObjectForKey(result, "resultStatus");
    return value ? NSDictionaryVerified::integerValue(*value).value_or(0) : 0;
}

// For partner=1&success="true"&sign=x the first item ends at 9, the second starts at 10 and begins
// with the 8 characters of success=, so "true" comes back with its quotes still on. The first such
// item wins, whatever follows it.
std::string ZAVOPaymentManage::alipaySuccessFlag(const std::string& text)
{
    // start may equal the size: an empty text, or one ending in "&", gives one last empty item,
    // and substr at the size is still valid.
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
    return text;
}

std::optional<int64_t> ZAVOPaymentManage::beginPayment(const std::string& orderId, std::weak_ptr<const void> owner)
{
    if (paymentInFlight())
        return std::nullopt;
    // Reached with m_payment still set when its owner has gone; the old entry is simply replaced.
    // Attempt numbers only rise within an instance, so a number from an earlier payment can't
    // match this one.
    m_payment = Payment { { orderId, ++m_lastAttempt }, std::move(owner) };
    // Written at the start, not at the result, so the order can be found even if the run ends in
    // between. One key holds it, so a new payment replaces the order kept before.
    platform::UserDefaults::standard().setString(kPendingPaymentKey, orderId);
    postPaymentState();
    return m_lastAttempt;
}

void ZAVOPaymentManage::endPayment(int64_t attempt)
{
    // A late call from an older attempt must not end the payment that followed it.
    if (m_payment && m_payment->payment.attempt == attempt) {
        m_payment.reset();
        postPaymentState();
    }
}

void ZAVOPaymentManage::beginConfirmation(const std::string& orderId)
{
    // There is one slot: a question about another order takes it over.
    m_confirmingOrderId = orderId;
    postPaymentState();
}

void ZAVOPaymentManage::endConfirmation(const std::string& orderId)
{
    // The answer for an order whose slot was taken over leaves the newer order's mark alone.
    if (m_confirmingOrderId != orderId)
        return;
    m_confirmingOrderId.clear();
    postPaymentState();
}

bool ZAVOPaymentManage::isConfirming(const std::string& orderId) const
{
    // An empty slot means no question is out, so an empty id must be refused or it would match.
    return !orderId.empty() && m_confirmingOrderId == orderId;
}

void ZAVOPaymentManage::postPaymentState() const
{
    platform::NotificationCenter::defaultCenter().post(kPaymentStateNotification);
}

std::optional<std::string> ZAVOPaymentManage::pendingPaymentOrderId() const
{
    auto orderId = platform::UserDefaults::standard().optionalStringForKey(kPendingPaymentKey);
    if (!orderId || orderId->empty())
        return std::nullopt;
    return orderId;
}

void ZAVOPaymentManage::clearPendingPayment(const std::string& orderId)
{
    // Only the named order is removed; an entry written since by another payment stays.
    if (pendingPaymentOrderId() == orderId)
        platform::UserDefaults::standard().removeObjectForKey(kPendingPaymentKey);
}

void ZAVOPaymentManage::resumePendingPayment()
{
    auto orderId = pendingPaymentOrderId();
    if (!orderId)
        return;
    // Removed before the question is asked, so the order is handed on once even if the request
    // fails.
    platform::UserDefaults::standard().removeObjectForKey(kPendingPaymentKey);
    ZAVOPaymentConfirmation::resumePaymentWithOrderId(*orderId);
}

std::optional<ZAVOPaymentManage::PaymentInFlight> ZAVOPaymentManage::paymentInFlight() const
{
    // A payment whose page went has ended with it.
    if (!m_payment || m_payment->owner.expired())
        return std::nullopt;
    return m_payment->payment;
}

bool ZAVOPaymentManage::hasUnconfirmedSuccess(const std::string& orderId) const
{
    return !orderId.empty() && m_unconfirmedOrderId == orderId;
}

void ZAVOPaymentManage::confirmedPayment(const std::string& orderId)
{
    if (m_unconfirmedOrderId == orderId)
        m_unconfirmedOrderId.clear();
}

ZAVOPaymentManage::AlipayOutcome ZAVOPaymentManage::alipayOutcome(const platform::Json& result,
    const std::optional<PaymentInFlight>& inFlight)
{
    if (!inFlight)
        return {};
    const platform::Json* textValue = NSDictionaryVerified::verifiedObjectForKey(result, "result");
    std::string text = textValue && textValue->is_string() ? textValue->get<std::string>() : std::string();
    int64_t status = alipayStatus(result);
    // Both parts are needed, and the quotes belong to the flag: success=true without them ends in
    // the alert.
    if (status == 9000 && alipaySuccessFlag(text) == "\"true\"")
        return { AlipayOutcome::Kind::Confirm, inFlight->orderId, {} };
    return { AlipayOutcome::Kind::Alert, inFlight->orderId, alipayMessageForStatus(status) };
}

void ZAVOPaymentManage::alipayCallBack(const platform::Json& result)
{
    // Copied out before m_payment is reset, because the outcome takes its order id from it.
    auto inFlight = paymentInFlight();
    AlipayOutcome outcome = alipayOutcome(result, inFlight);
    m_payment.reset();
    switch (outcome.kind) {
    case AlipayOutcome::Kind::Ignore:
        platform::log::warn("payment result without a payment in flight, dropped");
        return;
    case AlipayOutcome::Kind::Confirm:
        // Paid only when the service says so: the order's page asks it.
        m_unconfirmedOrderId = outcome.orderId;
        // Posted after the payment is gone and the unconfirmed mark is set, so observers read the
        // new state. beginConfirmation posts again right after.
        postPaymentState();
        ZAVOPaymentConfirmation::confirmPaymentWithOrderId(outcome.orderId);
        return;
    case AlipayOutcome::Kind::Alert:
        clearPendingPayment(outcome.orderId);
        postPaymentState();
        ZAVOCustomAlert::showCustomtitle("", outcome.message, 2, "确定", std::nullopt, 0, nullptr, nullptr);
        return;
    }
}
