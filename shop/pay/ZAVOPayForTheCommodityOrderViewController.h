#pragma once
// ZAVOPayForTheCommodityOrderViewController: the page that pays a service
// order through Alipay ("支付订单"): the stored order's commodity, its
// total and what is still to pay (the whole amount, in pink), the payment
// channel, and "确认支付".
//
// The page shows the stored order; one the store does not hold is asked
// of the service ("shopOrder/detail.json") under the page's loading form,
// and "确认支付" stays grey until it answers (a failure is said, and the standard failure covers the page;
// its "点击重试" or a pull asks again). The amount rows show the one figure the
// payment library will be asked to charge (ZAVOOrderAmount: the order
// text's total, checked against the stored amount), and nothing when it
// does not read exactly.
//
// "确认支付" hands the order's Alipay text to the payment library with the
// app's configured scheme; the result goes to ZAVOPaymentManage, which
// takes it only for the one payment in flight (this page's) and hands a
// claimed success to ZAVOPaymentConfirmation (the service says whether it
// is paid). One attempt per order at a time: the button is grey and inert
// from the tap until the library's result, and while the service is asked
// about a claimed success. While ZAVOPaymentManage holds a claimed success
// the service has not confirmed (of this visit, an earlier one or another
// page), a tap never hands the order to the library: it asks the service
// again, and when the service still says unpaid, its "订单正在处理中!"
// alert offers "重新支付", the only way to pay that order again. An order
// with nothing to pay (no Alipay text, no exact amount) is refused with
// "订单支付失败!" before the library is called; one the store knows as paid
// (a status other than 0) shows the button grey and inert.
// Covered once its order is paid (the paid orders opened over it), the page
// leaves the stack, and so does the order form that made the order: going
// back never comes to paying, or ordering, again.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ShopOrder;

class ZAVOPayForTheCommodityOrderViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kPayFailed = "订单支付失败!";
    static constexpr const char* kProcessing = "订单正在处理中!";

    ZAVOPayForTheCommodityOrderViewController();
    ~ZAVOPayForTheCommodityOrderViewController() override;

    const std::string& orderId() const { return m_orderId; }
    void setOrderId(std::string orderId) { m_orderId = std::move(orderId); }
    const std::shared_ptr<ShopOrder>& shopOrder() const { return m_shopOrder; }

    const std::shared_ptr<ui::View>& orderNameView() const { return m_orderNameView; }
    const std::shared_ptr<ui::Label>& orderNameTitleLabel() const { return m_orderNameTitleLabel; }
    const std::shared_ptr<ui::Label>& orderNameLabel() const { return m_orderNameLabel; }
    const std::shared_ptr<ui::View>& orderCountView() const { return m_orderCountView; }
    const std::shared_ptr<ui::Label>& orderCountTitleLabel() const { return m_orderCountTitleLabel; }
    const std::shared_ptr<ui::Label>& orderCountLabel() const { return m_orderCountLabel; }
    const std::shared_ptr<ui::View>& orderNeedPayView() const { return m_orderNeedPayView; }
    const std::shared_ptr<ui::Label>& orderNeedPayTitleLabel() const { return m_orderNeedPayTitleLabel; }
    const std::shared_ptr<ui::Label>& orderNeedPayLabel() const { return m_orderNeedPayLabel; }
    const std::shared_ptr<ui::View>& orderPayChannelView() const { return m_orderPayChannelView; }
    const std::shared_ptr<ui::ImageView>& orderPayChannelImgView() const { return m_orderPayChannelImgView; }
    const std::shared_ptr<ui::Label>& orderPayChannelLabel() const { return m_orderPayChannelLabel; }
    const std::shared_ptr<ui::Button>& surePayButton() const { return m_surePayButton; }
    // Whether "确认支付" takes taps: an order id, the order known and not
    // known as paid, no attempt or question about it under way.
    bool isPayable() const;
    // The fen the library will be asked to charge; none while unknown or
    // when the order's figures do not read exactly.
    const std::optional<int64_t>& chargedFen() const { return m_chargedFen; }

    std::string className() const override { return "ZAVOPayForTheCommodityOrderViewController"; }

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    void loadOrder();
    void showOrder();
    void surePay();
    // Asks the service for the order; nothing can be paid meanwhile. With
    // the reply the page shows the order as the store then holds
    // it and `then` runs; a failure goes to `failed`, with the page when it
    // is still open.
    void showRetry(const platform::Error& error);
    void fetchOrder(std::function<void(ZAVOPayForTheCommodityOrderViewController& self)> then,
        std::function<void(ZAVOPayForTheCommodityOrderViewController* self, const platform::Error& error)> failed);
    void pay();
    // 重新支付 in the offer that follows a claimed success still unpaid.
    void payAgain();
    void showPayable();
    std::weak_ptr<ZAVOPayForTheCommodityOrderViewController> weakSelf();

    std::string m_orderId;
    std::shared_ptr<ShopOrder> m_shopOrder;
    // The order was shown paid once: the page leaves the stack when covered.
    bool m_shownPaid = false;
    bool m_loading = false;
    // She chose to pay again while the service was being asked.
    bool m_paysOnceAnswered = false;
    std::optional<int64_t> m_chargedFen;
    platform::NotificationCenter::Token m_paymentState;
    std::shared_ptr<int> m_paymentOwner = std::make_shared<int>(0);
    std::shared_ptr<ui::View> m_orderNameView;
    std::shared_ptr<ui::Label> m_orderNameTitleLabel;
    std::shared_ptr<ui::Label> m_orderNameLabel;
    std::shared_ptr<ui::View> m_orderCountView;
    std::shared_ptr<ui::Label> m_orderCountTitleLabel;
    std::shared_ptr<ui::Label> m_orderCountLabel;
    std::shared_ptr<ui::View> m_orderNeedPayView;
    std::shared_ptr<ui::Label> m_orderNeedPayTitleLabel;
    std::shared_ptr<ui::Label> m_orderNeedPayLabel;
    std::shared_ptr<ui::View> m_orderPayChannelView;
    std::shared_ptr<ui::ImageView> m_orderPayChannelImgView;
    std::shared_ptr<ui::Label> m_orderPayChannelLabel;
    std::shared_ptr<ui::Button> m_surePayButton;
};
