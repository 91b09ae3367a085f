#include "shop/pay/ZAVOPayForTheCommodityOrderViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/shop/ShopOrder.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"
#include "shop/orders/ZAVOShopOrderStyle.h"
#include "shop/pay/ZAVOOrderAmount.h"
#include "shop/pay/ZAVOPaymentConfirmation.h"
#include "shop/pay/ZAVOPaymentManage.h"

#include <algorithm>

using Style = ZAVOShopOrderStyle;

namespace {

constexpr double kValueInset = 130;
const ui::Color kPayColour = ZAVOColor::pink();
const ui::Color kInertColour = ui::Color::rgb(221, 221, 221);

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
                   std::shared_ptr<ui::Label>& valueLabel) {
        auto made = Style::formRow(title, width);
        made.value->setNumberOfLines(1);
        view = made.view;
        titleLabel = made.title;
        valueLabel = made.value;
    };
    row("订单名称:", m_orderNameView, m_orderNameTitleLabel, m_orderNameLabel);
    row("订单总价", m_orderCountView, m_orderCountTitleLabel, m_orderCountLabel);
    row("还需支付:", m_orderNeedPayView, m_orderNeedPayTitleLabel, m_orderNeedPayLabel);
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
    auto weak = weakSelf();
    m_surePayButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->surePay();
        },
        ui::ControlEvent::TouchUpInside);
    m_paymentState = platform::NotificationCenter::defaultCenter().observe(ZAVOPaymentManage::kPaymentStateNotification,
        [weak](const platform::Notification&) {
            // A confirmation may have brought the order's new state.
            if (auto self = weak.lock()) {
                if (!self->m_orderId.empty() && !self->m_loading)
                    self->m_shopOrder = ShopOrder::findByOrderId(self->m_orderId);
                self->showOrder();
                if (self->m_paysOnceAnswered && !ZAVOPaymentManage::sharedInstance().isConfirming(self->m_orderId)) {
                    self->m_paysOnceAnswered = false;
                    self->pay();
                }
            }
        });
    showOrder();
    if (!m_shopOrder && !m_orderId.empty())
        loadOrder();
}

void ZAVOPayForTheCommodityOrderViewController::viewDidDisappear(bool animated)
{
    ZAVOBaseViewController::viewDidDisappear(animated);
    auto* nav = navigationController();
    auto order = m_orderId.empty() ? nullptr : ShopOrder::findByOrderId(m_orderId);
    // Paid as the page last showed it, or as the store has it now (the
    // paid list opened over the page may have replaced its row meanwhile).
    const bool paid = m_shownPaid || (order && !order->isDeleted() && order->isPaidOrUsed());
    if (!nav || !paid)
        return;
    auto stack = nav->viewControllers();
    auto self = shared_from_this();
    // Gone from the stack already (popped), or on top (nothing covers it).
    if (std::find(stack.begin(), stack.end(), self) == stack.end() || stack.back() == self)
        return;
    // The form that made the order goes with it: back never lands on a
    // live "确认下单" for an order already paid.
    std::erase_if(stack, [this, &self](const std::shared_ptr<ui::ViewController>& screen) {
        auto form = std::dynamic_pointer_cast<ZAVOMakeCommodityOrderViewController>(screen);
        return screen == self || (form && form->madeOrderId() == m_orderId);
    });
    nav->setViewControllers(std::move(stack), false);
}

// Opened for an order the store does not hold (a link, an earlier run):
// the service is asked for it, and nothing can be paid until it answers.
void ZAVOPayForTheCommodityOrderViewController::loadOrder()
{
    // Its loading form until the answer came, as on any page that loads
    // what it shows.
    HUDZAVOAddition::showLoading();
    fetchOrder(
        [](ZAVOPayForTheCommodityOrderViewController& self) {
            ZAVOListSupport::dismissLoading();
            if (self.m_shopOrder) {
                self.hideLoadFailure();
                return;
            }
            alert(kPayFailed);
            self.showRetry(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
        },
        [](ZAVOPayForTheCommodityOrderViewController* self, const platform::Error& error) {
            ZAVOListSupport::dismissLoading();
            if (!self)
                return;
            // An alert, not a passing message: the page may still be on its
            // way in, and nothing on it can be used until this is read.
            std::string message = error.localizedDescription();
            alert(message.empty() ? ZAVOListSupport::kFailureText : message);
            self->showRetry(error);
        });
}

// Without its order the page is no form to pay with: the failure covers it
// until a load brings the order.
void ZAVOPayForTheCommodityOrderViewController::showRetry(const platform::Error& error)
{
    auto weak = weakSelf();
    showLoadFailure(error, [weak] {
        if (auto self = weak.lock())
            self->loadOrder();
    });
}

void ZAVOPayForTheCommodityOrderViewController::fetchOrder(
    std::function<void(ZAVOPayForTheCommodityOrderViewController& self)> then,
    std::function<void(ZAVOPayForTheCommodityOrderViewController* self, const platform::Error& error)> failed)
{
    m_loading = true;
    showPayable();
    auto weak = weakSelf();
    ShopOrder::retrieveShopOrder(
        m_orderId,
        [weak, then = std::move(then)](const ShopOrder::Ptr& order) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_loading = false;
            self->m_shopOrder = order;
            self->showOrder();
            then(*self);
        },
        [weak, failed = std::move(failed)](const platform::Error& error) {
            auto self = weak.lock();
            if (self) {
                self->m_loading = false;
                self->showPayable();
            }
            failed(self.get(), error);
        });
}

void ZAVOPayForTheCommodityOrderViewController::showOrder()
{
    double width = view()->bounds().width();
    if (m_shopOrder && !m_shopOrder->isDeleted() && m_shopOrder->isPaidOrUsed())
        m_shownPaid = true;
    m_chargedFen = m_shopOrder && !m_shopOrder->isDeleted()
        ? ZAVOOrderAmount::fenToCharge(m_shopOrder->alipayInfo(), m_shopOrder->amount())
        : std::nullopt;
    // Both rows show the one figure the library will be asked to charge,
    // and nothing while it is not known.
    std::string amount = m_chargedFen ? Style::yuan(*m_chargedFen) : std::string();
    auto fill = [width](const Style::FormRow& row, const std::string& text) {
        row.value->setText(text);
        Style::layoutFormRow(row, width - Style::kMargin);
        row.value->setWidth(std::max(0.0, std::min(row.value->width(), width - kValueInset)));
    };
    fill({ m_orderNameView, m_orderNameTitleLabel, m_orderNameLabel }, m_shopOrder ? m_shopOrder->commodityTitle() : "");
    fill({ m_orderCountView, m_orderCountTitleLabel, m_orderCountLabel }, amount);
    fill({ m_orderNeedPayView, m_orderNeedPayTitleLabel, m_orderNeedPayLabel }, amount);
    showPayable();
}

bool ZAVOPayForTheCommodityOrderViewController::isPayable() const
{
    if (m_orderId.empty() || m_loading || !m_shopOrder)
        return false;
    if (!m_shopOrder->isDeleted() && m_shopOrder->status() != 0)
        return false;
    // One attempt per order at a time: not while the library has it, nor
    // while the service is asked about a claimed success.
    const auto& manage = ZAVOPaymentManage::sharedInstance();
    auto inFlight = manage.paymentInFlight();
    return !(inFlight && inFlight->orderId == m_orderId) && !manage.isConfirming(m_orderId);
}

void ZAVOPayForTheCommodityOrderViewController::showPayable()
{
    if (!m_surePayButton)
        return;
    bool payable = isPayable();
    m_surePayButton->setBackgroundImage(nullptr);
    m_surePayButton->setBackgroundColor(payable ? kPayColour : kInertColour);
    m_surePayButton->setUserInteractionEnabled(payable);
}

void ZAVOPayForTheCommodityOrderViewController::surePay()
{
    auto& manage = ZAVOPaymentManage::sharedInstance();
    if (!isPayable() || manage.paymentInFlight())
        return;
    // Nothing to pay with, or no figure the page can show: the library is
    // not asked.
    if (!m_shopOrder || m_shopOrder->isDeleted() || m_shopOrder->alipayInfo().empty() || !m_chargedFen) {
        alert(kPayFailed);
        return;
    }
    if (manage.hasUnconfirmedSuccess(m_orderId)) {
        // Claimed paid, in this visit or an earlier one, and not confirmed
        // yet: the service is asked, and the order goes to the library again
        // only when the user chooses to pay again in its alert.
        auto weak = weakSelf();
        ZAVOPaymentConfirmation::confirmPaymentWithOrderId(m_orderId, [weak] {
            if (auto self = weak.lock())
                self->payAgain();
        });
        return;
    }
    pay();
}

void ZAVOPayForTheCommodityOrderViewController::payAgain()
{
    // The service may be asked about the claimed success right then (one of
    // the quiet questions that follow it): her choice is not dropped but
    // waits for that answer, and pays unless the answer found it paid.
    if (ZAVOPaymentManage::sharedInstance().isConfirming(m_orderId)) {
        m_paysOnceAnswered = true;
        return;
    }
    pay();
}

void ZAVOPayForTheCommodityOrderViewController::pay()
{
    if (!isPayable() || !m_shopOrder || m_shopOrder->alipayInfo().empty() || !m_chargedFen)
        return;
    auto attempt = ZAVOPaymentManage::sharedInstance().beginPayment(m_orderId, m_paymentOwner);
    if (!attempt)
        return;
    std::string scheme = platform::Configuration::shared().string(AppDelegate::kAlipaySchemeKey);
    platform::sdk::AlipaySDK::defaultService().payOrder(m_shopOrder->alipayInfo(), scheme,
        [](const platform::Json& result) { ZAVOPaymentManage::sharedInstance().alipayCallBack(result); });
}
