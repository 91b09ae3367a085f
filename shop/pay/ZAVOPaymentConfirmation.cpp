/*
 * Asks the service for an order and turns the answer into the paid orders list, the order's detail
 * or an alert. After a claimed success, confirmPayment runs one round: it marks the order as
 * confirming in ZAVOPaymentManage, sends the question, takes the mark off when the answer comes,
 * then settles the order or sets a timer for the next round. The marks in ZAVOPaymentManage decide
 * whether that next round still runs. Resuming an order asks once and touches none of them.
 */
#include "shop/pay/ZAVOPaymentConfirmation.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "service/shop/ShopOrder.h"
#include "shop/orders/ZAVOShopOrderAction.h"
#include "shop/pay/ZAVOPaymentManage.h"

using Router = ZAVOViewControllerTransManage;

namespace {

void showPaymentAlert(const std::string& message)
{
    ZAVOCustomAlert::showCustomtitle("", message, 2, "确定", std::nullopt, 0, nullptr, nullptr);
}

// The service still has the order unpaid after a claimed success: the
// library's word may only be ahead of the service's notice, so paying
// again is the user's choice, never the page's.
void offerPaymentAgain(std::function<void()> payAgain)
{
    ZAVOCustomAlert::showCustomtitle("", ZAVOPaymentManage::alipayMessageForStatus(8000), 2, "确定",
        std::string(ZAVOPaymentConfirmation::kPayAgainTitle), 0, std::move(payAgain), nullptr);
}

// One question about a claimed success; `retriesLeft` more when the
// service still has the order unpaid. Only the first answer of a round
// speaks up when the order is not paid.
void confirmPayment(const std::string& orderId, int retriesLeft, bool quiet, std::function<void()> payAgain = {})
{
    auto& manage = ZAVOPaymentManage::sharedInstance();
    // Set before the request goes out, so the order already counts as confirming while the answer
    // is awaited; both callbacks below take the mark off.
    manage.beginConfirmation(orderId);
    auto askAgain = [orderId, retriesLeft] {
        // With kConfirmRetries at 3 the rounds run with 3, 2, 1 and 0 left: four questions at
        // most, and the last sets no timer.
        if (retriesLeft <= 0)
            return;
        platform::Timer::scheduled(ZAVOPaymentConfirmation::kConfirmRetryDelay, false, [orderId, retriesLeft](platform::Timer&) {
            // Settled meanwhile (another question, or the user's own).
            if (!ZAVOPaymentManage::sharedInstance().hasUnconfirmedSuccess(orderId)
                || ZAVOPaymentManage::sharedInstance().isConfirming(orderId))
                return;
            // payAgain is not handed on, since a quiet round shows no unpaid alert that could
            // offer it.
            confirmPayment(orderId, retriesLeft - 1, true);
        });
    };
    ShopOrder::retrieveShopOrder(
        orderId,
        [orderId, quiet, askAgain, payAgain](const ShopOrder::Ptr& order) {
            auto& manage = ZAVOPaymentManage::sharedInstance();
            // Comes before askAgain: a mark left standing would make the timer's isConfirming
            // check stop the next round.
            manage.endConfirmation(orderId);
            if (order && order->isPaidOrUsed()) {
                manage.confirmedPayment(orderId);
                manage.clearPendingPayment(orderId);
                Router::sharedInstance().goToServeOrderPayedList();
            } else if (!order || order->status() == ShopOrder::kUnpaid) {
                if (!quiet && order && payAgain)
                    offerPaymentAgain(payAgain);
                else if (!quiet)
                    showPaymentAlert(ZAVOPaymentManage::alipayMessageForStatus(8000));
                askAgain();
            } else {
                // A state that is neither unpaid nor paid or used also ends the rounds. 9000 has
                // no message of its own, so this alert's text is empty, and it shows in a quiet
                // round too.
                manage.confirmedPayment(orderId);
                manage.clearPendingPayment(orderId);
                showPaymentAlert(ZAVOPaymentManage::alipayMessageForStatus(9000));
            }
        },
        [orderId, quiet, askAgain](const platform::Error&) {
            // A failed request settles nothing: the unconfirmed mark and the pending order stay,
            // so a later round or the next start can still ask.
            ZAVOPaymentManage::sharedInstance().endConfirmation(orderId);
            if (!quiet)
                showPaymentAlert(ZAVOPaymentManage::alipayMessageForStatus(8000));
            askAgain();
        });
}

} // namespace

void ZAVOPaymentConfirmation::confirmPaymentWithOrderId(const std::string& orderId, std::function<void()> payAgain)
{
    if (orderId.empty()) {
        showPaymentAlert(ZAVOPaymentManage::alipayMessageForStatus(8000));
        return;
    }
    confirmPayment(orderId, kConfirmRetries, false, std::move(payAgain));
}

void ZAVOPaymentConfirmation::resumePaymentWithOrderId(const std::string& orderId)
{
    if (orderId.empty())
        return;
    ShopOrder::retrieveShopOrder(
        orderId,
        [orderId](const ShopOrder::Ptr& order) {
            // An answer without an order opens nothing.
            if (order && order->isPaidOrUsed())
                Router::sharedInstance().goToServeOrderPayedList();
            else if (order)
                ZAVOShopOrderAction::goToShopOrderDetailViewControllerWithOrderId(orderId);
        },
        [](const platform::Error& error) { platform::log::warn("payment of an earlier run: no answer ({})", error.description()); });
}
