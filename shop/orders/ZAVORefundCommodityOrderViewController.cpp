/*
 * Lets the user apply for the refund of a paid order, with a reason, and offers the service
 * hotline. The order comes in as an object or by its id alone; in the second case viewDidLoad asks
 * the service for it, and both ways pass through setShopOrder to showOrder, which fills, hides and
 * lays out the rows. The typed reason is kept in its row's label, from which applyRefund reads it
 * back. Callbacks hold the page weakly, since it may be gone when an answer comes.
 */
#include "shop/orders/ZAVORefundCommodityOrderViewController.h"

#include "frame/startup/ZAVOSystemHandle.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/shop/ShopOrder.h"

using Style = ZAVOShopOrderStyle;

ZAVORefundCommodityOrderViewController::ZAVORefundCommodityOrderViewController() = default;
ZAVORefundCommodityOrderViewController::~ZAVORefundCommodityOrderViewController() = default;

// Needs the page to be owned by a shared_ptr already, so it cannot be used in the constructor.
std::weak_ptr<ZAVORefundCommodityOrderViewController> ZAVORefundCommodityOrderViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVORefundCommodityOrderViewController>(shared_from_this());
}

// Read anew on each call. The label is written once in viewDidLoad, while a tap looks the number
// up again.
std::string ZAVORefundCommodityOrderViewController::hotline()
{
    std::string configured = platform::Configuration::shared().string(kHotlineKey);
    return configured.empty() ? std::string(kDefaultHotline) : configured;
}

// May be called before the view is loaded, since showOrder then returns at once. A null order
// keeps the id known so far.
void ZAVORefundCommodityOrderViewController::setShopOrder(std::shared_ptr<ShopOrder> order)
{
    m_shopOrder = std::move(order);
    if (m_shopOrder)
        m_orderId = m_shopOrder->orderId();
    showOrder();
}

void ZAVORefundCommodityOrderViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("订单退款");
    double width = view()->bounds().width();
    auto weak = weakSelf();
    m_nameRow = Style::formRow("订单名称：", width);
    m_amountRow = Style::formRow("支付金额：", width);
    m_reasonRow = Style::formRow("退款理由：", width);
    m_gotoRightButton = UIButtonZAVOAdditions::gotoRightButton();
    // Touches on the arrow fall through to the row, whose recogniser opens the reason entry.
    m_gotoRightButton->setUserInteractionEnabled(false);
    m_reasonRow.view->addSubview(m_gotoRightButton);
    // The page owns the row and the row owns this closure, so a strong reference would keep the
    // page alive for good. The buttons below do the same.
    m_reasonRow.view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->RefundReason();
    }));

    m_customServicePhone = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_customServicePhoneLabel = Style::label("客服热线：" + hotline(), 14, Style::violet());
    m_customServicePhone->addSubview(m_customServicePhoneLabel);
    m_customServicePhone->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->callHotline();
        },
        ui::ControlEvent::TouchUpInside);

    m_applyRefundButton = Style::confirmButton("申请退款", width);
    m_applyRefundButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->applyRefund();
        },
        ui::ControlEvent::TouchUpInside);

    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { m_nameRow.view, m_amountRow.view,
             m_reasonRow.view, m_customServicePhone, m_applyRefundButton })
        this->view()->addSubview(view);

    // Known by its id alone (a link, a push, a page opened at launch): what
    // the store holds may be long out of date (refunded since), so the
    // service is asked, and nothing is offered until it answered.
    if (!m_shopOrder && !m_orderId.empty())
        loadOrder();
    // Also runs while the order is still being loaded: without an order it hides the form until
    // the answer calls it again.
    showOrder();
}

void ZAVORefundCommodityOrderViewController::loadOrder()
{
    // Until the order is known there is nothing to refund: the failure
    // covers the form (no "¥0.00", no "申请退款").
    // Meanwhile the loading form shows and the form is not offered, as on
    // any page that loads what it shows.
    HUDZAVOAddition::showLoading();
    // A loaded order is delivered to setShopOrder, the same way in as for one handed over by the
    // caller.
    auto [came, failed] = objectLoad(weakSelf().lock(), &ZAVORefundCommodityOrderViewController::loadOrder,
        &ZAVORefundCommodityOrderViewController::setShopOrder);
    ShopOrder::retrieveShopOrder(m_orderId, came, failed);
}

void ZAVORefundCommodityOrderViewController::showOrder()
{
    // The rows are made in viewDidLoad, which calls this again at its end, so an order set earlier
    // is not lost.
    if (!m_nameRow.view)
        return;
    m_nameRow.value->setText(m_shopOrder ? m_shopOrder->commodityTitle() : std::string());
    m_amountRow.value->setText(Style::yuan(m_shopOrder ? m_shopOrder->amount() : 0));
    // No order, nothing to refund: no "¥0.00", no reason, no "申请退款".
    for (ui::View* part : { m_nameRow.view.get(), m_amountRow.view.get() })
        part->setHidden(!m_shopOrder);
    // Only a paid order is refunded: one refunded or used already (as the
    // service described it) shows what it is and offers no application.
    const bool refundable = m_shopOrder && !m_shopOrder->isDeleted() && m_shopOrder->paymentStatus() == ShopOrder::kPaid;
    // The cast gives both elements one type, which the braced list needs.
    for (ui::View* part : { m_reasonRow.view.get(), static_cast<ui::View*>(m_applyRefundButton.get()) })
        part->setHidden(!refundable);
    ZAVOautoLayourSubViews();
}

// Each row hangs from the one above, so the order of the steps matters. Hidden rows keep their
// place, and the hotline does not move when the reason row goes away.
void ZAVORefundCommodityOrderViewController::ZAVOautoLayourSubViews()
{
    double width = view()->bounds().width();
    m_nameRow.view->setTop(titleView()->bottom());
    m_amountRow.view->setTop(m_nameRow.view->bottom() + 0.5);
    m_reasonRow.view->setTop(m_amountRow.view->bottom() + 10);
    m_gotoRightButton->setFrame({ width - Style::kMargin - 16, Style::kRowHeight / 2 - 8, 16, 16 });
    for (auto* row : { &m_nameRow, &m_amountRow })
        Style::layoutFormRow(*row, width - Style::kMargin);
    // The reason must end before the arrow, so the arrow's frame has to be set first.
    Style::layoutFormRow(m_reasonRow, m_gotoRightButton->left());
    // Sized first, because the button takes its width from the label.
    m_customServicePhoneLabel->sizeToFit();
    m_customServicePhone->setFrame({ Style::kMargin, m_reasonRow.view->bottom(), m_customServicePhoneLabel->width(), 50 });
    m_customServicePhoneLabel->setOrigin({ 0, (50 - m_customServicePhoneLabel->height()) / 2 });
    m_applyRefundButton->setTop(m_reasonRow.view->bottom() + 120);
}

void ZAVORefundCommodityOrderViewController::RefundReason()
{
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    auto weak = weakSelf();
    // The present reason is passed in, so a second visit edits it instead of starting empty. The
    // new text is laid out again at once.
    auto entry = ui::View::make<ZAVOEnterView>(std::string("退款理由"), std::string("请输入您的退款理由"),
        m_reasonRow.value->text(), kReasonMaxLength, kReasonMinLength, [weak](const std::string& text) {
            if (auto self = weak.lock()) {
                self->m_reasonRow.value->setText(text);
                self->ZAVOautoLayourSubViews();
            }
        });
    entry->setFrame(window->bounds());
    window->addSubview(entry);
}

void ZAVORefundCommodityOrderViewController::callHotline()
{
    // A number the phone cannot dial makes the tap do nothing.
    if (auto number = ZAVOSystemHandle::dialableNumber(hotline()))
        ui::Application::shared().openURL("telprompt://" + *number);
}

void ZAVORefundCommodityOrderViewController::applyRefund()
{
    // Ignores further taps while an answer is pending. Each answer that finds the page must clear
    // the flag, or the button would stay dead.
    if (m_applying)
        return;
    std::string reason = m_reasonRow.value->text();
    // Checked before the flag is set, so the user can enter a reason and tap again.
    if (reason.empty()) {
        auto weak = weakSelf();
        ZAVOCustomAlert::showCustomtitle("友情提醒", "您还未输入退款理由。", 6, "确定", std::nullopt, 0, nullptr, [weak] {
            if (auto self = weak.lock())
                self->RefundReason();
        });
        return;
    }
    if (!m_shopOrder)
        return;
    m_applying = true;
    HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    if (ShopOrder::hasUnansweredRefund(m_shopOrder->orderId())) {
        // The last application's answer timed out and the service may have
        // taken it: its word on the order comes before a second one.
        ShopOrder::retrieveShopOrder(
            m_shopOrder->orderId(),
            [weak](const ShopOrder::Ptr& order) {
                auto self = weak.lock();
                if (!self)
                    return;
                // Has to come before the call to applyRefund below, which would otherwise return
                // at its first check.
                self->m_applying = false;
                if (!order) {
                    HUDZAVOAddition::dismiss();
                    return;
                }
                if (ShopOrder::refundFoundApplied(*order)) {
                    HUDZAVOAddition::showResult(ui::HUDStyle::Info, "退款已申请");
                    self->close();
                } else {
                    self->applyRefund();
                }
            },
            [weak](const platform::Error& error) {
                if (auto self = weak.lock()) {
                    self->m_applying = false;
                    self->errorBlock()(error);
                }
            });
        return;
    }
    // Held apart from the page, so the stored order can still be updated when the user has left
    // before the answer.
    std::weak_ptr<ShopOrder> weakOrder = m_shopOrder;
    ShopOrder::refundApplyForShopOrderWithOrderId(
        m_shopOrder->orderId(), reason,
        [weak, weakOrder] {
            // The order may have been deleted from the store while the request was under way.
            if (auto order = weakOrder.lock(); order && !order->isDeleted()) {
                order->setStatus(-1);
                order->setShopOrderPayMentStatus();
            }
            // Shown before the page is looked for, so the result also reaches a user who has moved
            // on.
            HUDZAVOAddition::showResult(ui::HUDStyle::Info, "退款已申请");
            auto self = weak.lock();
            if (!self)
                return;
            self->m_applying = false;
            self->close();
        },
        [weak](const platform::Error& error) {
            auto self = weak.lock();
            if (self)
                self->m_applying = false;
            // This refusal gets its own text, with or without the page. Other errors go to the
            // page's handler; if the page is gone, the loading HUD still has to be taken down.
            if (error.code == kNoRefundCode)
                HUDZAVOAddition::showResult(ui::HUDStyle::Error, "此订单不支持退款");
            else if (self)
                self->errorBlock()(error);
            else
                HUDZAVOAddition::dismiss();
        });
}

void ZAVORefundCommodityOrderViewController::close()
{
    // Pops only when this page is on top and not the root, since popping would otherwise remove
    // another page or nothing. In the remaining cases, such as a presented page, it is dismissed.
    if (auto* nav = navigationController(); nav && nav->viewControllers().size() > 1 && nav->topViewController().get() == this)
        nav->popViewController(true);
    else
        dismissViewController(true);
}
