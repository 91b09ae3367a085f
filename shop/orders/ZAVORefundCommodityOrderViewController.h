#pragma once
// ZAVORefundCommodityOrderViewController: the refund application of a paid
// service order ("订单退款"), presented on its own over the order's detail:
// the commodity, the amount paid, the reason (typed in the entry box, 2 to
// 50 UTF-16 units), the customer-service hotline (the configuration's
// "customer_service_hotline"; a tap asks the phone to call it) and
// "申请退款".
//
// One application at a time under the loading HUD. Only when the service
// accepted it does the order (the detail's own object) go to status -1 and
// the after-sale list; the page then shows "退款已申请" and closes. The
// service's -1063 shows "此订单不支持退款" and leaves the order as it was.
// The store is not saved here. After an application whose answer timed
// out, "申请退款" first asks the service for the order: a refund it took
// is told ("退款已申请") and the page closes; only otherwise is a second
// application sent.
//
// Given only an order id (a link, a page opened at launch), the page asks
// for the order's detail first, whatever the store holds, showing its
// loading form and offering nothing until the answer came; a load that
// fails covers the form with the standard failure, whose "点击重试" (or a
// pull) asks again. Only a paid order offers the reason and "申请退款"; one
// refunded or used already shows its name and amount alone.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <memory>
#include <string>

class ShopOrder;

class ZAVORefundCommodityOrderViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kHotlineKey = "customer_service_hotline";
    // A made-up number: the operator's real one comes from the configuration.
    static constexpr const char* kDefaultHotline = "400-820-6688";
    static constexpr int64_t kNoRefundCode = -1063;
    static constexpr int32_t kReasonMaxLength = 50;
    static constexpr int32_t kReasonMinLength = 2;

    ZAVORefundCommodityOrderViewController();
    ~ZAVORefundCommodityOrderViewController() override;

    const std::shared_ptr<ShopOrder>& shopOrder() const { return m_shopOrder; }
    void setShopOrder(std::shared_ptr<ShopOrder> order);
    // An order known by its id only: asked of the service when shown.
    void setOrderId(std::string orderId) { m_orderId = std::move(orderId); }

    static std::string hotline();

    void RefundReason();
    void callHotline();
    void applyRefund();

    const std::shared_ptr<ui::Label>& orderNameLabel() const { return m_nameRow.value; }
    const std::shared_ptr<ui::Label>& orderCountLabel() const { return m_amountRow.value; }
    const std::shared_ptr<ui::View>& orderRefundReasonView() const { return m_reasonRow.view; }
    const std::shared_ptr<ui::Label>& orderRefundReasonLabel() const { return m_reasonRow.value; }
    const std::shared_ptr<ui::Button>& customServicePhone() const { return m_customServicePhone; }
    const std::shared_ptr<ui::Label>& customServicePhoneLabel() const { return m_customServicePhoneLabel; }
    const std::shared_ptr<ui::Button>& applyRefundButton() const { return m_applyRefundButton; }

    std::string className() const override { return "ZAVORefundCommodityOrderViewController"; }

protected:
    void viewDidLoad() override;

private:
    void showOrder();
    void close();
    void ZAVOautoLayourSubViews();
    std::weak_ptr<ZAVORefundCommodityOrderViewController> weakSelf();
    void loadOrder();

    std::shared_ptr<ShopOrder> m_shopOrder;
    std::string m_orderId;
    ZAVOShopOrderStyle::FormRow m_nameRow;
    ZAVOShopOrderStyle::FormRow m_amountRow;
    ZAVOShopOrderStyle::FormRow m_reasonRow;
    std::shared_ptr<ui::Button> m_gotoRightButton;
    std::shared_ptr<ui::Button> m_customServicePhone;
    std::shared_ptr<ui::Label> m_customServicePhoneLabel;
    std::shared_ptr<ui::Button> m_applyRefundButton;
    bool m_applying = false;
};
