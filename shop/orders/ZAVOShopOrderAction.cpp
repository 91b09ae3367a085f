#include "shop/orders/ZAVOShopOrderAction.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOThirdPartManage.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "service/shop/ShopOrder.h"

using Router = ZAVOViewControllerTransManage;

void ZAVOShopOrderAction::goToPayForTheCommodityOrderViewControllerWithOrderId(const std::string& orderId)
{
    Router::sharedInstance().open("ZAVOPayForTheCommodityOrderViewController", { { "orderId", orderId } },
        Router::Opening::Push, true);
}

void ZAVOShopOrderAction::goToApplyRefundViewControllerWithShopOrder(const std::shared_ptr<ShopOrder>& shopOrder)
{
    if (!shopOrder)
        return;
    Router::sharedInstance().open("ZAVORefundCommodityOrderViewController",
        { { "shopOrder", platform::store::ObjectPtr(shopOrder) } }, Router::Opening::Present, true);
}

void ZAVOShopOrderAction::goToShopOrderDetailViewControllerWithOrderId(const std::string& orderId)
{
    Router::sharedInstance().open("ZAVOShopOrderDetailViewController", { { "shopOrderId", orderId } },
        Router::Opening::Push, true);
}

void ZAVOShopOrderAction::confirmPaymentWithOrderId(const std::string& orderId)
{
    auto alert = [](const std::string& message) {
        ZAVOCustomAlert::showCustomtitle("", message, 2, "确定", std::nullopt, 0, nullptr, nullptr);
    };
    if (orderId.empty()) {
        alert(ZAVOThirdPartManage::alipayMessageForStatus(8000));
        return;
    }
    ShopOrder::retrieveShopOrderDetailWithOrderId(
        orderId,
        [orderId, alert] {
            auto order = ShopOrder::findByOrderId(orderId);
            int16_t status = order ? order->status() : 0;
            if (status == ShopOrder::kPaid || status == ShopOrder::kUsed) {
                ZAVOThirdPartManage::sharedInstance().confirmedPayment(orderId);
                Router::sharedInstance().goToServeOrderPayedList();
            } else if (status == ShopOrder::kUnpaid) {
                alert(ZAVOThirdPartManage::alipayMessageForStatus(8000));
            } else {
                ZAVOThirdPartManage::sharedInstance().confirmedPayment(orderId);
                alert(ZAVOThirdPartManage::alipayMessageForStatus(9000));
            }
        },
        [alert](const platform::Error&) { alert(ZAVOThirdPartManage::alipayMessageForStatus(8000)); });
}

void ZAVOShopOrderAction::registerActions(ZAVOScreenRegistry& registry)
{
    registry.registerAction(kPayAction, [](const ZAVOScreenArguments& arguments) {
        goToPayForTheCommodityOrderViewControllerWithOrderId(arguments.text("orderId").value_or(""));
    });
    registry.registerAction(kRefundAction, [](const ZAVOScreenArguments& arguments) {
        goToApplyRefundViewControllerWithShopOrder(arguments.object<ShopOrder>("shopOrder"));
    });
    registry.registerAction(kDetailAction, [](const ZAVOScreenArguments& arguments) {
        goToShopOrderDetailViewControllerWithOrderId(arguments.text("orderId").value_or(""));
    });
    registry.registerAction(kConfirmPaymentAction, [](const ZAVOScreenArguments& arguments) {
        confirmPaymentWithOrderId(arguments.text("orderId").value_or(""));
    });
}
