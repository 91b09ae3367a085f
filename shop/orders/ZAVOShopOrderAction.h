#pragma once
// ZAVOShopOrderAction: how the order pages open one another. Each
// operation makes its page through the screen registry with its argument
// and shows it, bottom bar hidden, over the router's top navigation
// controller: the pay page and the order detail pushed, the refund page
// presented on its own. Other parts reach them as the named actions
// "ZAVOShopOrderAction.<operation>".
#include <memory>
#include <string>

class ShopOrder;
class ZAVOScreenRegistry;

class ZAVOShopOrderAction {
public:
    static constexpr const char* kPayAction = "ZAVOShopOrderAction.goToPayForTheCommodityOrderViewControllerWithOrderId";
    static constexpr const char* kRefundAction = "ZAVOShopOrderAction.goToApplyRefundViewControllerWithShopOrder";
    static constexpr const char* kDetailAction = "ZAVOShopOrderAction.goToShopOrderDetailViewControllerWithOrderId";

    ZAVOShopOrderAction() = delete;

    // The pay page of the order `orderId`.
    static void goToPayForTheCommodityOrderViewControllerWithOrderId(const std::string& orderId);
    // The refund page of `shopOrder`, which it changes when the service
    // accepts the application.
    static void goToApplyRefundViewControllerWithShopOrder(const std::shared_ptr<ShopOrder>& shopOrder);
    static void goToShopOrderDetailViewControllerWithOrderId(const std::string& orderId);

    // The three named actions: "orderId" (text), "shopOrder" (the stored
    // order), "orderId".
    static void registerActions(ZAVOScreenRegistry& registry);
};
