#pragma once
// ZAVOShopOrderAction: how the order pages open one another. Each
// operation makes its page through the screen registry with its argument
// and shows it, bottom bar hidden, over the router's top navigation
// controller: the pay page and the order detail pushed, the refund page
// presented on its own. Other parts reach them as the named actions
// "ZAVOShopOrderAction.<operation>".
#include <functional>
#include <memory>
#include <string>

class ShopOrder;
class ZAVOScreenRegistry;

class ZAVOShopOrderAction {
public:
    static constexpr const char* kPayAction = "ZAVOShopOrderAction.goToPayForTheCommodityOrderViewControllerWithOrderId";
    static constexpr const char* kRefundAction = "ZAVOShopOrderAction.goToApplyRefundViewControllerWithShopOrder";
    static constexpr const char* kDetailAction = "ZAVOShopOrderAction.goToShopOrderDetailViewControllerWithOrderId";
    static constexpr const char* kConfirmPaymentAction = "ZAVOShopOrderAction.confirmPaymentWithOrderId";

    ZAVOShopOrderAction() = delete;

    // The pay page of the order `orderId`.
    static void goToPayForTheCommodityOrderViewControllerWithOrderId(const std::string& orderId);
    // The refund page of `shopOrder`, which it changes when the service
    // accepts the application.
    static void goToApplyRefundViewControllerWithShopOrder(const std::shared_ptr<ShopOrder>& shopOrder);
    static void goToShopOrderDetailViewControllerWithOrderId(const std::string& orderId);
    static constexpr const char* kResumePaymentAction = "ZAVOShopOrderAction.resumePaymentWithOrderId";
    // A claimed success the service still calls unpaid is asked about again
    // this many times, this far apart.
    static constexpr int kConfirmRetries = 3;
    static constexpr double kConfirmRetryDelay = 5;

    // After the payment library claimed `orderId` paid: asks the service for
    // the order; paid or used, the paid service orders open (the router's
    // goToServeOrderPayedList); still unpaid, or no answer, "订单正在处理中!"
    // and the page stays, and the service is asked again kConfirmRetries
    // times (quietly; paid meanwhile, the paid orders open); a refund state
    // shows the empty alert of an unconfirmed result. Nothing is marked paid
    // here. While a question is out the order takes no payment attempt.
    // With `payAgain` (the pay page's tap on an order claimed paid), an
    // answer "unpaid" offers kPayAgainTitle beside "确定" in that alert, and
    // only that button runs it.
    static void confirmPaymentWithOrderId(const std::string& orderId, std::function<void()> payAgain = {});
    static constexpr const char* kPayAgainBlock = "payAgain";
    static constexpr const char* kPayAgainTitle = "重新支付";
    // An order a payment of an earlier run left behind: the service is asked
    // once; paid or used, the paid service orders open, otherwise the
    // order's detail.
    static void resumePaymentWithOrderId(const std::string& orderId);

    // The five named actions: "orderId" (text), "shopOrder" (the stored
    // order), "orderId", "orderId" and kPayAgainBlock (std::function<void()>),
    // "orderId".
    static void registerActions(ZAVOScreenRegistry& registry);
};
