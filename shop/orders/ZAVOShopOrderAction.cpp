/*
 * Opens the pay, detail and refund pages by name through the router, so this code needs no page's
 * header. The first two get an order id, the refund page the order object itself, so that a status
 * it changes is changed for the page that opened it too. registerActions offers the same functions
 * under fixed names and has to run before those names are used.
 */
#include "shop/orders/ZAVOShopOrderAction.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "service/shop/ShopOrder.h"

using Router = ZAVOViewControllerTransManage;

void ZAVOShopOrderAction::goToPayForTheCommodityOrderViewControllerWithOrderId(const std::string& orderId)
{
    Router::sharedInstance().open("ZAVOPayForTheCommodityOrderViewController", { { "orderId", orderId } },
        Router::Opening::Push, true);
}

void ZAVOShopOrderAction::goToApplyRefundViewControllerWithShopOrder(const std::shared_ptr<ShopOrder>& shopOrder)
{
    // Also the case of a named action whose argument holds no order.
    if (!shopOrder)
        return;
    Router::sharedInstance().open("ZAVORefundCommodityOrderViewController",
        { { "shopOrder", platform::store::ObjectPtr(shopOrder) } }, Router::Opening::Present, true);
}

void ZAVOShopOrderAction::goToShopOrderDetailViewControllerWithOrderId(const std::string& orderId)
{
    Router::sharedInstance().open("ZAVOShopOrderDetailViewController", { { ZAVOArgumentKeys::kShopOrderId, orderId } },
        Router::Opening::Push, true);
}

void ZAVOShopOrderAction::registerActions(ZAVOScreenRegistry& registry)
{
    registry.registerAction(kPayAction, [](const ZAVOScreenArguments& arguments) {
        // A missing id is passed on as empty text; open is still called.
        goToPayForTheCommodityOrderViewControllerWithOrderId(arguments.text("orderId").value_or(""));
    });
    registry.registerAction(kRefundAction, [](const ZAVOScreenArguments& arguments) {
        goToApplyRefundViewControllerWithShopOrder(arguments.object<ShopOrder>("shopOrder"));
    });
    registry.registerAction(kDetailAction, [](const ZAVOScreenArguments& arguments) {
        goToShopOrderDetailViewControllerWithOrderId(arguments.text("orderId").value_or(""));
    });
}
