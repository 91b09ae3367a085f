#include "shop/pay/ZAVOPayForTheCommodityOrderViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/startup/AppDelegate.h"
#include "frame/startup/ZAVOThirdPartManage.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/controls/HUD.h"
#include "service/shop/ShopOrder.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

using Style = ZAVOShopOrderStyle;

namespace {

constexpr double kValueInset = 130;

void alert(const std::string& message)
{
    ZAVOCustomAlert::showCustomtitle("", message, 2, "确定", std::nullopt, 0, nullptr, nullptr);
}

} // namespace

ZAVOPayForTheCommodityOrderViewController::ZAVOPayForTheCommodityOrderViewController() = default;

ZAVOPayForTheCommodityOrderViewController::~ZAVOPayForTheCommodityOrderViewController() = default;

std::weak_ptr<ZAVOPayForTheCommodityOrderViewController> ZAVOPayForTheCommodityOrderViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOPayForTheCommodityOrderViewController>(shared_from_this());
}

void ZAVOPayForTheCommodityOrderViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("支付订单");
    if (!m_orderId.empty())
        m_shopOrder = ShopOrder::findByOrderId(m_orderId);
    double width = view()->bounds().width();

    auto row = [width](const std::string& title, std::shared_ptr<ui::View>& view, std::shared_ptr<ui::Label>& titleLabel,
                   std::shared_ptr<ui::Label>& valueLabel, const std::string& value) {
        auto made = Style::formRow(title, width);
        made.value->setText(value);
        made.value->setNumberOfLines(1);
        Style::layoutFormRow(made, width - Style::kMargin);
        made.value->setWidth(std::max(0.0, std::min(made.value->width(), width - kValueInset)));
        view = made.view;
        titleLabel = made.title;
        valueLabel = made.value;
    };
    std::string amount = Style::yuan(m_shopOrder ? m_shopOrder->amount() : 0);
    row("订单名称:", m_orderNameView, m_orderNameTitleLabel, m_orderNameLabel, m_shopOrder ? m_shopOrder->commodityTitle() : "");
    row("订单总价", m_orderCountView, m_orderCountTitleLabel, m_orderCountLabel, amount);
    row("还需支付:", m_orderNeedPayView, m_orderNeedPayTitleLabel, m_orderNeedPayLabel, amount);
    m_orderNeedPayLabel->setTextColor(Style::pink());

    m_orderPayChannelView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, Style::kRowHeight });
    m_orderPayChannelView->setBackgroundColor(ui::Color::whiteColor());
    m_orderPayChannelImgView = ui::View::make<ui::ImageView>(ui::Rect { Style::kMargin, 0, 24, 24 });
    m_orderPayChannelImgView->setImage(ui::Image::imageNamed("alipay"));
    m_orderPayChannelImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_orderPayChannelImgView->setClipsToBounds(true);
    m_orderPayChannelImgView->setCenterY(Style::kRowHeight / 2);
    m_orderPayChannelLabel = Style::label("支付宝支付", 14, ui::Color::black());
    m_orderPayChannelLabel->setLeft(m_orderPayChannelImgView->right() + 10);
    m_orderPayChannelLabel->setCenterY(Style::kRowHeight / 2);
    m_orderPayChannelView->addSubview(m_orderPayChannelImgView);
    m_orderPayChannelView->addSubview(m_orderPayChannelLabel);

    m_orderNameView->setTop(titleView()->bottom());
    m_orderCountView->setTop(m_orderNameView->bottom() + 0.5);
    m_orderNeedPayView->setTop(m_orderCountView->bottom() + 10);
    m_orderPayChannelView->setTop(m_orderNeedPayView->bottom() + 0.5);
    for (auto& strip : { m_orderNameView, m_orderCountView, m_orderNeedPayView, m_orderPayChannelView })
        view()->addSubview(strip);

    m_surePayButton = Style::confirmButton("确认支付", width);
    m_surePayButton->setTop(m_orderPayChannelView->bottom() + 120);
    view()->addSubview(m_surePayButton);
    showPayable();
}

bool ZAVOPayForTheCommodityOrderViewController::isPayable() const
{
    return !m_orderId.empty() && !(m_shopOrder && !m_shopOrder->isDeleted() && m_shopOrder->status() != 0);
}

void ZAVOPayForTheCommodityOrderViewController::showPayable()
{
    m_surePayButton->removeAllActions();
    if (!isPayable()) {
        m_surePayButton->setBackgroundImage(nullptr);
        m_surePayButton->setBackgroundColor(ui::Color::rgb(221, 221, 221));
        m_surePayButton->setUserInteractionEnabled(false);
        return;
    }
    auto weak = weakSelf();
    m_surePayButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->surePay();
        },
        ui::ControlEvent::TouchUpInside);
}

void ZAVOPayForTheCommodityOrderViewController::surePay()
{
    auto& manage = ZAVOThirdPartManage::sharedInstance();
    if (m_checking || manage.paymentInFlight())
        return;
    // Nothing to pay with: the library is not asked to pay an empty order.
    if (!m_shopOrder || m_shopOrder->isDeleted() || m_shopOrder->alipayInfo().empty() || m_shopOrder->amount() <= 0) {
        alert(kPayFailed);
        return;
    }
    if (manage.hasUnconfirmedSuccess(m_orderId)) {
        askServiceThenPay();
        return;
    }
    pay();
}

// A success was claimed for this order and not confirmed: pay again only
// when the service still has it unpaid.
void ZAVOPayForTheCommodityOrderViewController::askServiceThenPay()
{
    m_checking = true;
    auto weak = weakSelf();
    std::string orderId = m_orderId;
    ShopOrder::retrieveShopOrderDetailWithOrderId(
        orderId,
        [weak, orderId] {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_checking = false;
            ZAVOThirdPartManage::sharedInstance().confirmedPayment(orderId);
            self->m_shopOrder = ShopOrder::findByOrderId(orderId);
            if (self->m_shopOrder && self->m_shopOrder->status() == 0) {
                self->pay();
                return;
            }
            self->showPayable();
        },
        [weak](const platform::Error&) {
            if (auto self = weak.lock())
                self->m_checking = false;
            alert(kProcessing);
        });
}

void ZAVOPayForTheCommodityOrderViewController::pay()
{
    if (!isPayable() || !m_shopOrder || m_shopOrder->alipayInfo().empty() || m_shopOrder->amount() <= 0)
        return;
    auto attempt = ZAVOThirdPartManage::sharedInstance().beginPayment(m_orderId, m_paymentOwner);
    if (!attempt)
        return;
    std::string scheme = platform::Configuration::shared().string(AppDelegate::kAlipaySchemeKey);
    platform::sdk::AlipaySDK::defaultService().payOrder(m_shopOrder->alipayInfo(), scheme,
        [](const platform::Json& result) { ZAVOThirdPartManage::sharedInstance().alipayCallBack(result); });
}
