#pragma once
// ZAVOPaymentConfirmation: the service's word on a payment the library
// claimed, and on one an earlier run left behind. The payment library's
// success is never taken as paid; only the service's order state is.
//
// After a claimed success the service is asked for the order: paid or
// used, the paid service orders open (the router's goToServeOrderPayedList);
// still unpaid, or no answer, "订单正在处理中!" and the page stays, and the
// service is asked again kConfirmRetries times, kConfirmRetryDelay apart
// (quietly; paid meanwhile, the paid orders open); a refund state shows the
// empty alert of an unconfirmed result. While a question is out the order
// takes no payment attempt (ZAVOPaymentManage::isConfirming). The service's
// answer settles ZAVOPaymentManage's unconfirmed success and the pending
// order kept for the next start.
//
// Main loop only.
#include <functional>
#include <string>

class ZAVOPaymentConfirmation {
public:
    // A claimed success the service still calls unpaid is asked about again
    // this many times, this far apart.
    static constexpr int kConfirmRetries = 3;
    static constexpr double kConfirmRetryDelay = 5;
    static constexpr const char* kPayAgainTitle = "重新支付";

    ZAVOPaymentConfirmation() = delete;

    // After the payment library claimed `orderId` paid. With `payAgain`
    // (the pay page's tap on an order claimed paid), an answer "unpaid"
    // offers kPayAgainTitle beside "确定" in its alert, and only that button
    // runs it.
    static void confirmPaymentWithOrderId(const std::string& orderId, std::function<void()> payAgain = {});
    // An order a payment of an earlier run left behind: the service is asked
    // once; paid or used, the paid service orders open, otherwise the
    // order's detail.
    static void resumePaymentWithOrderId(const std::string& orderId);
};
