/*
 * Runs the form for ordering one commodity: a count, the subtotal that follows from it, the
 * buyer's phone and a confirm button. Two answers arrive independently, the commodity (from the
 * local store or a request) and the phone number (asked on every appearance), and showReadiness()
 * opens the form once neither is missing. Every change of count or commodity passes through
 * newPrice(), which also lays the rows out again. Confirming checks the phone, the count and the
 * commodity in that order, creates the order and goes on to its payment page.
 */
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/widgets/ZAVOCustomAlert.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "service/shop/Commodity.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/ZAVOShopMoney.h"
#include "service/shop/ZAVOShopRequest.h"
#include "shop/orders/ZAVOShopOrderAction.h"

using Style = ZAVOShopOrderStyle;

namespace {

// The binding page is reached by this name through the screen registry, so the text must match the
// registered action exactly.
constexpr const char* kBindPhoneAction = "ZAVOAccountAction.gotoBindPhoneViewControllerWithBindType";
using CallBackPhone = std::function<void(const std::string& phoneNumber)>;

std::shared_ptr<ui::Button> imageButton(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed(imageName));
    button->setFrame({ 0, 0, 30, 30 });
    return button;
}

} // namespace

ZAVOMakeCommodityOrderViewController::ZAVOMakeCommodityOrderViewController() = default;
ZAVOMakeCommodityOrderViewController::~ZAVOMakeCommodityOrderViewController() = default;

// The handlers below hold the page weakly, so an answer or tap that comes late neither keeps it
// alive nor reaches a destroyed page.
std::weak_ptr<ZAVOMakeCommodityOrderViewController> ZAVOMakeCommodityOrderViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOMakeCommodityOrderViewController>(shared_from_this());
}

// An empty result means "no usable number". BindNewPhone() and, through the row's text,
// makeOrder() depend on that.
std::string ZAVOMakeCommodityOrderViewController::maskedPhoneNumber(const std::string& number)
{
    return ZAVOShopRequest::isPhoneNumber(number) ? platform::maskPhoneNumber(number) : std::string();
}

void ZAVOMakeCommodityOrderViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("提交订单");
    double width = view()->bounds().width();
    auto weak = weakSelf();

    m_nameRow = Style::formRow("", width);
    m_nameRow.title->setNumberOfLines(1);
    m_countRow = Style::formRow("数量", width);
    m_subButton = imageButton("sub");
    m_addButton = imageButton("add");
    m_countView = ui::View::make<ui::View>(ui::Rect { 0, 0, 40, 30 });
    if (auto pattern = ui::Image::imageNamed("数字背景"))
        m_countView->setBackgroundColor(ui::Color::withPatternImage(pattern));
    m_countLabel = Style::label("1", 14, ui::Color::black());
    m_countView->addSubview(m_countLabel);
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { m_subButton, m_countView, m_addButton })
        m_countRow.view->addSubview(view);
    // Clears actions the button may already carry, so one tap changes the count by one step only.
    m_subButton->removeAllActions();
    m_subButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->subCount();
        },
        ui::ControlEvent::TouchUpInside);
    m_addButton->removeAllActions();
    m_addButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->addCount();
        },
        ui::ControlEvent::TouchUpInside);

    m_subtotalRow = Style::formRow("小计", width);
    m_subtotalRow.value->setTextColor(Style::pink());
    m_phoneRow = Style::formRow("绑定手机号", width);
    m_phoneRow.value->setTextColor(Style::violet());
    m_rightButton = UIButtonZAVOAdditions::gotoRightButton();
    // The arrow takes no taps itself, which leaves them to the row's own recogniser.
    m_rightButton->setUserInteractionEnabled(false);
    m_phoneRow.view->addSubview(m_rightButton);
    m_phoneRow.view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->bindPhone();
    }));

    m_sureButton = Style::confirmButton("确认下单", width);
    m_sureButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->makeOrder();
        },
        ui::ControlEvent::TouchUpInside);

    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { m_nameRow.view, m_countRow.view,
             m_subtotalRow.view, m_phoneRow.view, m_sureButton })
        this->view()->addSubview(view);

    // The rows must exist and the count must be set before setCommodity(), which goes on to
    // newPrice() and writes the count and subtotal.
    m_count = 1;
    // A commodity already in the store fills the form at once. Only when it is not found, and
    // there is an id to ask for, does a request go out.
    setCommodity(Commodity::findByCommodityId(m_commodityId));
    if (!m_commodity && !m_commodityId.empty())
        loadCommodity();
}

// The retry is loadMissing() and not this method, so one tap on it also fetches the phone if that
// is missing too.
void ZAVOMakeCommodityOrderViewController::loadCommodity()
{
    // Until the commodity is known the form is no form: the failure covers
    // it (no nameless item at ¥0.00, no "确认下单").
    auto [came, failed] = objectLoad(weakSelf().lock(), &ZAVOMakeCommodityOrderViewController::loadMissing,
        &ZAVOMakeCommodityOrderViewController::setCommodity);
    Commodity::retrieveCommodityDetailWithCommodityId(m_commodityId, came, failed);
}

void ZAVOMakeCommodityOrderViewController::setCommodity(std::shared_ptr<Commodity> commodity)
{
    m_commodity = std::move(commodity);
    // The price has to be stored before newPrice() runs, since the subtotal is worked out from it.
    // Without a commodity it is 0, and the price texts are hidden.
    m_singlePrice = m_commodity ? m_commodity->payAmount() : 0;
    m_nameRow.title->setText(m_commodity ? m_commodity->commodityName() : std::string());
    m_nameRow.value->setText(Style::yuan(m_singlePrice));
    newPrice();
    // The commodity that came took the loading form away; her phone may
    // still be on its way.
    showReadiness();
    // The commodity came, the phone did not: the form is still no form.
    if (m_commodity && m_phoneFailure)
        firstLoadFailed(*m_phoneFailure, [weak = weakSelf()] {
            // The commodity is here by now, so this retry asks for the phone only.
            if (auto self = weak.lock())
                self->loadMissing();
        });
}

void ZAVOMakeCommodityOrderViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    loadPhone();
}

// Each part is asked for only while it is missing, so a retry does not repeat a request that has
// already succeeded.
void ZAVOMakeCommodityOrderViewController::loadMissing()
{
    if (!m_commodity && !m_commodityId.empty())
        loadCommodity();
    if (!m_phoneKnown)
        loadPhone();
}

void ZAVOMakeCommodityOrderViewController::loadPhone()
{
    // Asked on every appearance, so a return from the binding page shows
    // the new number. Until one answer came the form is not ready: it says
    // that it is getting her phone.
    showReadiness();
    auto weak = weakSelf();
    ShopOrder::getPhoneNumberWithsuccess(
        [weak](const std::string& number) {
            auto self = weak.lock();
            if (!self)
                return;
            // Both flags are read before the state below changes, because they tell which cover
            // lies over the form: the failure or the loading display.
            bool wasFailed = self->m_phoneFailure.has_value();
            bool wasWaiting = !self->m_phoneKnown;
            self->m_phoneKnown = true;
            self->m_phoneFailure.reset();
            self->m_phoneNumber = number;
            self->BindNewPhone();
            // While the commodity is still awaited the cover stays. Its own arrival will open the
            // form.
            if (self->m_commodity || self->m_commodityId.empty()) {
                if (wasFailed)
                    self->objectCame();
                else if (wasWaiting)
                    ZAVOListSupport::dismissLoading();
            }
            self->showReadiness();
        },
        [weak](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // A later failure does not take away a number received before; the form stays usable
            // with it.
            if (self->m_phoneKnown) {
                // The number she has keeps showing; the failure is told.
                self->errorBlock()(error);
                return;
            }
            // Not "您尚未绑定手机号码": nobody knows yet whether she has one.
            if (error.code != platform::Error::kCancelled)
                self->m_phoneFailure = error;
            // A cancelled request is not stored in `m_phoneFailure`, so setCommodity() will not
            // put up a failure for it later.
            self->firstLoadFailed(error, [weak] {
                if (auto again = weak.lock())
                    again->loadMissing();
            });
        });
}

void ZAVOMakeCommodityOrderViewController::showReadiness()
{
    // A page opened without a commodity id has nothing to wait for but the phone. makeOrder()
    // still stops there for want of a commodity.
    const bool ready = m_phoneKnown && (m_commodity || m_commodityId.empty());
    // The buttons are tested for null, as they do not exist until viewDidLoad() has made them.
    if (m_sureButton) {
        m_sureButton->setEnabled(ready);
        m_sureButton->setAlpha(ready ? 1 : kWaitingAlpha);
    }
    // Nothing to count or price before the commodity and her phone came:
    // no "¥0.00", no live "−" and "+".
    for (const auto& button : { m_subButton, m_addButton })
        if (button)
            button->setEnabled(ready);
    for (const auto* row : { &m_nameRow, &m_subtotalRow })
        if (row->value)
            row->value->setHidden(!m_commodity);
    // The loading form while her phone is being got (a failure covers the
    // form instead, with its own retry).
    if (!m_phoneKnown && !m_phoneFailure && isViewLoaded())
        HUDZAVOAddition::showLoading();
}

void ZAVOMakeCommodityOrderViewController::BindNewPhone()
{
    // A number that is no order phone counts as none: the row stays empty
    // and confirming leads to the binding page.
    std::string masked = maskedPhoneNumber(m_phoneNumber);
    // Clearing the stored number keeps it in step with the empty row, so a number that fails the
    // check is never sent with an order.
    if (masked.empty())
        m_phoneNumber.clear();
    m_phoneRow.value->setText(masked);
    ZAVOautoLayoutSubviews();
}

void ZAVOMakeCommodityOrderViewController::subCount()
{
    // The count is unsigned, so 0 must not be decremented or it would wrap to a huge number: 3
    // gives 2, while 1 and 0 both give 0. A count of 0 may be shown but makeOrder() refuses it.
    m_count = m_count < 2 ? 0 : m_count - 1;
    newPrice();
}

void ZAVOMakeCommodityOrderViewController::addCount()
{
    // The first test keeps `m_count + 1` within a signed 64-bit number. The second refuses a step
    // whose total cannot be worked out, so the count stays where it is.
    if (m_count >= uint64_t(INT64_MAX) || !ZAVOShopMoney::total(m_singlePrice, int64_t(m_count + 1)))
        return;
    ++m_count;
    newPrice();
}

void ZAVOMakeCommodityOrderViewController::newPrice()
{
    // Uses 0 when there is no total. addCount() has already refused counts that would lead there.
    m_totalPrice = ZAVOShopMoney::total(m_singlePrice, int64_t(m_count)).value_or(0);
    m_countLabel->setText(std::to_string(m_count));
    m_subtotalRow.value->setText(Style::yuan(m_totalPrice));
    ZAVOautoLayoutSubviews();
}

void ZAVOMakeCommodityOrderViewController::bindPhone()
{
    auto weak = weakSelf();
    ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kBindType, int64_t(kOrderPhoneBindType) } };
    arguments.setAny(ZAVOArgumentKeys::kCallBackPhone, CallBackPhone([weak](const std::string& number) {
        if (auto self = weak.lock()) {
            // The number handed back by the binding page counts as known at once, without waiting
            // for the next answer from the service.
            self->m_phoneKnown = true;
            self->m_phoneNumber = number;
            self->BindNewPhone();
        }
    }));
    ZAVOScreenRegistry::shared().perform(kBindPhoneAction, arguments);
}

void ZAVOMakeCommodityOrderViewController::makeOrder()
{
    // Until the phone is known nothing can be said about it.
    if (m_creating || !m_phoneKnown)
        return;
    // The row's text is the test, because it is filled only for a number that passed the phone
    // check. The alert's button leads on to the binding page.
    if (m_phoneRow.value->text().empty()) {
        auto weak = weakSelf();
        ZAVOCustomAlert::showCustomtitle("", kNoPhoneMessage, 6, "确定", std::nullopt, 0, nullptr, [weak] {
            if (auto self = weak.lock())
                self->bindPhone();
        });
        return;
    }
    if (m_count == 0) {
        ZAVOCustomAlert::showCustomtitle("", kNoCountMessage, 6, "确定", std::nullopt, 0, nullptr, nullptr);
        return;
    }
    if (!m_commodity)
        return;
    // Set before the request goes out. Both handlers clear it again, or the button would stay dead
    // after the first try.
    m_creating = true;
    HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    ShopOrder::createShopOrderWithCommodityId(
        m_commodity->commodityId(), int64_t(m_count), m_phoneNumber,
        [weak](const ShopOrder::Ptr& order) {
            // The loading display is taken down before the page is checked, so it goes away even
            // if the page has been closed meanwhile.
            HUDZAVOAddition::dismiss();
            auto self = weak.lock();
            if (!self)
                return;
            self->m_creating = false;
            self->m_madeOrderId = order->orderId();
            ZAVOShopOrderAction::goToPayForTheCommodityOrderViewControllerWithOrderId(order->orderId());
        },
        [weak](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // After a failure the form keeps its count and phone, and she can confirm again.
            self->m_creating = false;
            self->errorBlock()(error);
        });
}

void ZAVOMakeCommodityOrderViewController::ZAVOautoLayoutSubviews()
{
    // Does nothing until viewDidLoad() has built the rows.
    if (!m_nameRow.view)
        return;
    double width = view()->bounds().width();
    double top = titleView()->bottom();
    m_nameRow.view->setTop(top);
    m_nameRow.title->sizeToFit();
    // Leaves 130 points of the row for the price and margins: on a 375-point page the name is cut
    // at 245.
    m_nameRow.title->setFrame({ Style::kMargin, 0, std::min(m_nameRow.title->width(), width - 130), m_nameRow.title->height() });
    m_nameRow.title->setCenterY(Style::kRowHeight / 2);
    m_nameRow.value->sizeToFit();
    m_nameRow.value->setRight(width - Style::kMargin);
    m_nameRow.value->setCenterY(Style::kRowHeight / 2);

    m_countRow.view->setTop(m_nameRow.view->bottom() + 0.5);
    double middle = Style::kRowHeight / 2;
    // Placed from right to left, each control against the one before: first plus at the margin,
    // then the count, then minus.
    m_addButton->setRight(width - Style::kMargin);
    m_addButton->setCenterY(middle);
    m_countView->setRight(m_addButton->left());
    m_countView->setCenterY(middle);
    m_subButton->setRight(m_countView->left());
    m_subButton->setCenterY(middle);
    m_countLabel->sizeToFit();
    m_countLabel->setCenter({ m_countView->width() / 2, m_countView->height() / 2 });

    m_subtotalRow.view->setTop(m_countRow.view->bottom() + 0.5);
    m_subtotalRow.value->sizeToFit();
    m_subtotalRow.value->setRight(width - Style::kMargin);
    m_subtotalRow.value->setCenterY(middle);

    m_phoneRow.view->setTop(m_subtotalRow.view->bottom() + 10);
    m_rightButton->setFrame({ width - Style::kMargin - 16, middle - 8, 16, 16 });
    // The number's width changes with its text, so it is measured again before its right edge is
    // set 15 points before the arrow.
    m_phoneRow.value->sizeToFit();
    m_phoneRow.value->setRight(m_rightButton->left() - 15);
    m_phoneRow.value->setCenterY(middle);

    // The button follows the phone row at a fixed distance, so the rows above must be placed
    // first.
    m_sureButton->setTop(m_phoneRow.view->bottom() + 120);
}
