#pragma once
// ZAVOPayForTheCommodityOrderViewController: the page that pays a service
// order through Alipay ("支付订单"): the stored order's commodity, its
// total and what is still to pay (the whole amount, in pink), the payment
// channel, and "确认支付".
//
// The page reads the stored order and asks the service nothing when it
// opens. "确认支付" hands the order's Alipay text to the payment library with
// the app's configured scheme; the result goes to ZAVOThirdPartManage,
// which takes it only for the one payment in flight (this page's) and
// hands a claimed success to the order's confirmation (the service says
// whether it is paid). Meanwhile taps do nothing. An order with nothing to
// pay (none stored, no Alipay text, an amount of 0 or less) is refused
// with "订单支付失败!" before the library is called; one the store knows as
// paid (a status other than 0) shows the button grey and inert. After a
// claimed success the service has not confirmed, the next tap asks the
// service first and pays only an order still unpaid.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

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
    // Whether "确认支付" takes taps (an order id, not known as paid).
    bool isPayable() const;

    std::string className() const override { return "ZAVOPayForTheCommodityOrderViewController"; }

protected:
    void viewDidLoad() override;

private:
    void surePay();
    void askServiceThenPay();
    void pay();
    void showPayable();
    std::weak_ptr<ZAVOPayForTheCommodityOrderViewController> weakSelf();

    std::string m_orderId;
    std::shared_ptr<ShopOrder> m_shopOrder;
    bool m_checking = false;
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
