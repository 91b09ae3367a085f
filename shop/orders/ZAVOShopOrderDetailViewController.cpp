/*
 * Shows one service order and the step its payment status allows: paying or asking for a refund.
 * An appearance first redraws the order at hand, then load asks the service for it; the answer
 * runs through setShopOrder, setVendor and setCommodity, which fill their labels and lay the page
 * out again. Views are built on first use by their getters, and much of the code then reaches them
 * as plain members, so scrollView() has to run before the layout. A refund left without an answer
 * keeps its button hidden and load repeating until the service has said.
 */
#include "shop/orders/ZAVOShopOrderDetailViewController.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/AttributedString.h"
#include "service/shop/Commodity.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopMoney.h"
#include "shop/orders/ZAVOShopOrderAction.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>

using Style = ZAVOShopOrderStyle;

namespace {

constexpr double kBadgeStrip = 40;
constexpr double kDetailPicture = 80;
// Three groups of four units make twelve; the loop in setShopOrder cuts the code by these numbers,
// one group for each of three labels.
constexpr size_t kAuthCodeUnits = 12;
constexpr size_t kGroupUnits = 4;
// Read with the index of m_orderLines, so the two must keep the same length and order; a line
// added to one needs an entry in the other.
const char* const kOrderLinePlaceholders[] = { "订单号:", "购买手机号:", "付款时间:", "数量:", "支付预约金:" };


// "支持随时退款" and the like: the tick and, 10 to its right, a white label.
std::shared_ptr<ui::View> badge(const std::string& text)
{
    auto container = ui::View::make<ui::View>();
    auto tick = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 12, 12 });
    tick->setImage(ui::Image::imageNamed("勾-没选中"));
    auto label = Style::label(text, 12, ui::Color::whiteColor());
    // Tick 12, gap 10, then the label, which therefore starts at 22. The container is exactly as
    // wide as its content, so centring it on a point centres tick and label as a pair.
    double width = 12 + 10 + label->width();
    container->setFrame({ 0, 0, width, kBadgeStrip });
    tick->setCenterY(kBadgeStrip / 2);
    label->setLeft(22);
    label->setCenterY(kBadgeStrip / 2);
    container->addSubview(tick);
    container->addSubview(label);
    return container;
}

// A struck-through price text.
ui::AttributedString struck(const std::string& text)
{
    ui::TextAttributes attributes;
    attributes.font = Style::font(12);
    attributes.foregroundColor = ui::Color::whiteColor();
    attributes.strikethrough = true;
    return ui::AttributedString(text, attributes);
}

// A block's title in grey-violet and the hairline 40 below the block's top.
void addBlockTitle(const std::shared_ptr<ui::View>& block, const std::string& title, double size)
{
    auto label = Style::label(title, size, Style::violet());
    label->setLeft(Style::kMargin);
    label->setCenterY(20);
    block->addSubview(label);
    auto line = UIViewZAVOAddition::ZAVOLineView();
    // The line starts at the margin and runs to the right edge. With its 0.5 it ends at 40.5, the
    // height from which venderInfoView and the layout place what follows.
    line->setFrame({ Style::kMargin, 40, ZAVOScreen::width() - Style::kMargin, 0.5 });
    block->addSubview(line);
}

} // namespace

ZAVOShopOrderDetailViewController::ZAVOShopOrderDetailViewController() = default;
ZAVOShopOrderDetailViewController::~ZAVOShopOrderDetailViewController() = default;

// Needs a page already owned by a shared_ptr: shared_from_this throws otherwise, so this cannot be
// used in the constructor. Callbacks take the weak pointer so that a pending request or a button
// does not keep the page alive.
std::weak_ptr<ZAVOShopOrderDetailViewController> ZAVOShopOrderDetailViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOShopOrderDetailViewController>(shared_from_this());
}

// The template names the parts of the date and the locale settles their order and separators.
// Without a date the prefix stands alone, so the line keeps its place in the layout.
std::string ZAVOShopOrderDetailViewController::createTimeText(const std::optional<platform::Date>& date,
    const std::string& locale)
{
    std::string text = "创建时间：";
    if (!date)
        return text;
    platform::DateFormatter formatter(platform::DateFormatter::dateFormatFromTemplate(kCreateTimeTemplate, locale),
        std::nullopt, locale);
    return text + formatter.stringFromDate(*date);
}

void ZAVOShopOrderDetailViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("订单详情");
    titleView()->transBackgroundToClear();
    view()->addSubview(scrollView());
    // The scroll view was added last and fills the page; without this it would cover the title
    // bar.
    view()->bringSubviewToFront(titleView().get());
    scrollView()->setFrame({ 0, 0, view()->bounds().width(), view()->bounds().height() });
    showOrderParts(m_shopOrder != nullptr);
    ZAVOautoLayoutSubviews();
}

void ZAVOShopOrderDetailViewController::showOrderParts(bool shown)
{
    // Until an order has come (while it loads, or when it could not be
    // had) nothing of one shows as if it were one: no name, price, code or
    // order lines, only the dark band the title bar lies on.
    commodityBackImgView();
    for (const auto* part : { &m_lineView, &m_badges[0], &m_badges[1] })
        (*part)->setHidden(!shown);
    m_commodityImgView->setHidden(!shown);
    m_commodityTitleLabel->setHidden(!shown);
    m_discountPriceButton->setHidden(!shown);
    m_priceLabel->setHidden(!shown);
    passwordView()->setHidden(!shown);
    shopOrderInfoView()->setHidden(!shown);
    // Tested as a member, because the getter would build the block at once, and without a vendor
    // its summary would never be made.
    if (m_venderInfoView)
        m_venderInfoView->setHidden(!shown);
}

void ZAVOShopOrderDetailViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Back from a refund whose answer timed out: its button goes at once.
    if (m_shopOrder) {
        // The refund page works on this same order object, so its status may have changed
        // meanwhile. Hiding or showing the button changes the height of the order block, hence the
        // layout.
        showOrderAction();
        ZAVOautoLayoutSubviews();
    }
    refresh();
}

void ZAVOShopOrderDetailViewController::refresh() { load(true); }

// With told the load is one the user sees: loading message, failure and dismissal. Without it the
// request runs unseen, for the repeated question after a refund; news that the refund went through
// is given in both cases.
void ZAVOShopOrderDetailViewController::load(bool told)
{
    if (m_shopOrderId.empty())
        return;
    if (told)
        HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    ShopOrder::retrieveShopOrder(
        m_shopOrderId,
        [weak, told](const ShopOrder::Ptr& order) {
            auto self = weak.lock();
            if (!self)
                return;
            // A reply without an order counts as a failure to decode. showPlaceholders goes first
            // because it drops the order held; loadFailed then finds none and covers the page.
            if (!order) {
                self->showPlaceholders();
                self->loadFailed(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
                return;
            }
            // The service's word settles a refund whose answer timed out
            // before the page offers what the order allows.
            const bool refundApplied = ShopOrder::refundFoundApplied(*order);
            self->hideLoadFailure();
            self->setShopOrder(order);
            // Both are looked up in the store by the ids the order carries. One that is not found
            // leaves its part of the page as it was.
            if (auto vendor = Vendor::findByVendorId(order->vendorId()))
                self->setVendor(vendor);
            if (auto commodity = Commodity::findByCommodityId(order->commodityId()))
                self->setCommodity(commodity);
            // A refund asked for here whose answer timed out: she is told
            // that it went through.
            if (refundApplied)
                HUDZAVOAddition::showResult(ui::HUDStyle::Info, "退款已申请");
            else if (told)
                HUDZAVOAddition::dismiss();
        },
        [weak, told](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            if (told)
                self->loadFailed(error);
            self->recheckRefundLater();
        });
}

void ZAVOShopOrderDetailViewController::recheckRefundLater()
{
    // While the service has not said what became of a refund whose answer
    // timed out, the page asks again quietly as long as it shows, so that
    // it shows the order as the service has it once it answers.
    if (m_recheckPending || !ShopOrder::hasUnansweredRefund(m_shopOrderId))
        return;
    // One timer at a time: reappearing while a question is pending may fail again, and without the
    // flag each failure would start a chain of its own.
    m_recheckPending = true;
    auto weak = weakSelf();
    platform::DispatchQueue::main().after(kRefundRecheckDelay, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before the new load, since its failure must be able to start the next round. If
        // the page is out of sight the chain ends here, and a failed load at the next appearance
        // takes it up again.
        self->m_recheckPending = false;
        if (!self->isViewDidDisappear() && ShopOrder::hasUnansweredRefund(self->m_shopOrderId))
            self->load(false);
    });
}

void ZAVOShopOrderDetailViewController::loadFailed(const platform::Error& error)
{
    // An order shown stays; without one nothing of an order is shown as if
    // it were one, nor offered: the failure covers the page.
    auto weak = weakSelf();
    objectLoadFailed(error, m_shopOrder != nullptr, [weak] {
        if (auto self = weak.lock())
            self->refresh();
    });
}

const std::shared_ptr<ui::ScrollView>& ZAVOShopOrderDetailViewController::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = ui::View::make<ui::ScrollView>(ui::Rect { 0, 0, ZAVOScreen::width(), ui::Screen::main().bounds().height() });
        m_scrollView->setAlwaysBounceVertical(true);
        m_scrollView->setScrollsToTop(true);
        m_scrollRelay = std::make_shared<ZAVOScrollDelegateRelay>();
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_scrollRelay->didScroll = [weak](ui::ScrollView& scroll) {
            if (auto self = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(weak.lock()))
                self->scrollViewDidScroll(scroll);
        };
        m_scrollView->setDelegate(m_scrollRelay);
        m_scrollView->addSubview(containerView());
    }
    return m_scrollView;
}

// Holds the blocks made for any order and starts with height 0; the layout stretches it. The
// vendor block is missing here because setVendor adds it once a vendor is known.
const std::shared_ptr<ui::View>& ZAVOShopOrderDetailViewController::containerView()
{
    if (!m_containerView) {
        m_containerView = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), 0 });
        m_containerView->addSubview(commodityBackImgView());
        m_containerView->addSubview(passwordView());
        m_containerView->addSubview(shopOrderInfoView());
    }
    return m_containerView;
}

const std::shared_ptr<ui::ImageView>& ZAVOShopOrderDetailViewController::commodityBackImgView()
{
    if (m_commodityBackImgView)
        return m_commodityBackImgView;
    double width = ZAVOScreen::width();
    m_commodityBackImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width, kCommodityHeight });
    m_commodityBackImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_commodityBackImgView->setClipsToBounds(true);
    if (auto placeholder = ui::Image::imageNamed(Style::kPlaceholderImageName))
        m_commodityBackImgView->setImage(UIImageGrayImage::gaussImageBlur(*placeholder, kBlurRadius));
    // The dark translucent bar lies over the background picture and under everything added later,
    // so white text stays readable on a bright picture.
    m_toolBar = ui::View::make<ui::Toolbar>(ui::Rect { 0, 0, width, kCommodityHeight });
    m_toolBar->setBarStyle(ui::BarStyle::Black);
    m_toolBar->setTranslucent(true);
    m_commodityBackImgView->addSubview(m_toolBar);

    m_lineView = UIViewZAVOAddition::ZAVOLineView();
    // Placed before the product picture, whose frame is measured upwards from the line's top. The
    // line itself sits 0.5 above the 40 high badge strip.
    m_lineView->setFrame({ Style::kMargin, kCommodityHeight - kBadgeStrip - 0.5, width - Style::kMargin, 0.5 });
    m_commodityBackImgView->addSubview(m_lineView);
    const char* badges[] = { "支持随时退款", "支持过期退款" };
    for (int i = 0; i < 2; ++i) {
        m_badges[i] = badge(badges[i]);
        m_badges[i]->setCenter({ width * (i == 0 ? 0.25 : 0.75), kCommodityHeight - kBadgeStrip / 2 });
        m_commodityBackImgView->addSubview(m_badges[i]);
    }

    m_commodityImgView = ui::View::make<ui::ImageView>(
        ui::Rect { Style::kMargin, m_lineView->top() - Style::kMargin - kDetailPicture, kDetailPicture, kDetailPicture });
    m_commodityImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_commodityImgView->setClipsToBounds(true);
    m_commodityImgView->setImage(ui::Image::imageNamed(Style::kPlaceholderImageName));
    m_commodityBackImgView->addSubview(m_commodityImgView);

    m_priceLabel = ui::View::make<ui::Label>();
    m_priceLabel->setAttributedText(struck("0.00"));
    m_commodityBackImgView->addSubview(m_priceLabel);

    m_discountPriceButton = UIButtonZAVOAdditions::createZAVOButton();
    m_discountPriceButton->setContentEdgeInsets({ 4, 4, 4, 4 });
    m_discountPriceButton->titleLabel()->setFont(Style::font(12));
    m_discountPriceButton->setTitleColor(ui::Color::whiteColor());
    m_discountPriceButton->setTitle("0.00");
    m_commodityBackImgView->addSubview(m_discountPriceButton);

    m_commodityTitleLabel = Style::label("商品名称", 15, ui::Color::whiteColor());
    m_commodityTitleLabel->setNumberOfLines(2);
    m_commodityBackImgView->addSubview(m_commodityTitleLabel);
    return m_commodityBackImgView;
}

const std::shared_ptr<ui::View>& ZAVOShopOrderDetailViewController::passwordView()
{
    if (m_passwordView)
        return m_passwordView;
    double width = ZAVOScreen::width();
    m_passwordView = ui::View::make<ui::View>(ui::Rect { 0, kCommodityHeight, width, kPasswordHeight });
    m_passwordView->setBackgroundColor(ui::Color::whiteColor());
    m_passwordTitleLabel = Style::label("预约密码", 14, Style::violet());
    m_passwordTitleLabel->setLeft(Style::kMargin);
    m_passwordTitleLabel->setCenterY(20);
    m_passwordView->addSubview(m_passwordTitleLabel);
    m_splitImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 40 - 7.5, width, 15 });
    m_splitImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_splitImgView->setClipsToBounds(true);
    m_splitImgView->setImage(ui::Image::imageNamed("commoditySplitLine"));
    m_passwordView->addSubview(m_splitImgView);
    for (auto& label : m_passWordLabels) {
        label = Style::label("0000", 27, ui::Color::black());
        m_passwordView->addSubview(label);
    }
    return m_passwordView;
}

const std::shared_ptr<ui::View>& ZAVOShopOrderDetailViewController::venderInfoView()
{
    if (m_venderInfoView)
        return m_venderInfoView;
    m_venderInfoView = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), 40.5 });
    m_venderInfoView->setBackgroundColor(ui::Color::whiteColor());
    addBlockTitle(m_venderInfoView, "商家信息", 12);
    // The summary is made once, from the vendor the page has when the block
    // is first built.
    if (m_vendor)
        m_vendorView = ZAVOScreenRegistry::shared().makeView(kVendorViewName,
            { { ZAVOArgumentKeys::kVendor, platform::store::ObjectPtr(m_vendor) } });
    if (m_vendorView) {
        m_vendorView->setLeft(0);
        m_vendorView->setTop(40.5);
        m_vendorView->setWidth(ZAVOScreen::width());
        m_venderInfoView->addSubview(m_vendorView);
    }
    return m_venderInfoView;
}

const std::shared_ptr<ui::View>& ZAVOShopOrderDetailViewController::shopOrderInfoView()
{
    if (m_shopOrderInfoView)
        return m_shopOrderInfoView;
    double width = ZAVOScreen::width();
    m_shopOrderInfoView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 0 });
    m_shopOrderInfoView->setBackgroundColor(ui::Color::whiteColor());
    // The layout gives this view height 0 for an unpaid order while the inner container keeps its
    // full height; clipping is what hides the lines then.
    m_shopOrderInfoView->setClipsToBounds(true);
    m_shopOrderInfoContainerView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 0 });
    m_shopOrderInfoView->addSubview(m_shopOrderInfoContainerView);
    addBlockTitle(m_shopOrderInfoContainerView, "订单信息", 12);
    for (size_t i = 0; i < std::size(m_orderLines); ++i) {
        m_orderLines[i] = Style::label(kOrderLinePlaceholders[i], 14, ui::Color::black());
        m_shopOrderInfoContainerView->addSubview(m_orderLines[i]);
    }
    m_applyRefundButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_applyRefundButton->setTitle("申请退款");
    m_applyRefundButton->setTitleColor(ui::Color::whiteColor());
    m_applyRefundButton->titleLabel()->setFont(Style::font(12));
    m_applyRefundButton->setBackgroundColor(Style::violet());
    m_applyRefundButton->setHidden(true);
    m_shopOrderInfoContainerView->addSubview(m_applyRefundButton);
    return m_shopOrderInfoView;
}

// Takes the order and fills the page from it. A null order is stored but changes no label;
// showPlaceholders is the method that clears them.
void ZAVOShopOrderDetailViewController::setShopOrder(std::shared_ptr<ShopOrder> order)
{
    m_shopOrder = std::move(order);
    if (!m_shopOrder)
        return;
    showOrderParts(true);
    m_commodityTitleLabel->setText(m_shopOrder->commodityTitle());
    const std::string& code = m_shopOrder->authCode();
    // Cut by UTF-16 units: "H4J7L2N9Q3S6" becomes H4J7, L2N9 and Q3S6. Units after the twelfth are
    // not shown, and a shorter code leaves the labels untouched, as a group could reach past its
    // end.
    if (platform::utf16Length(code) >= kAuthCodeUnits) {
        for (size_t i = 0; i < 3; ++i)
            m_passWordLabels[i]->setText(platform::utf16Substring(code, { i * kGroupUnits, kGroupUnits }));
    }
    // Hidden for any order here and shown again by showOrderAction for an unpaid one, so it goes
    // when the order was paid since the last load.
    if (m_gotoPayButton)
        m_gotoPayButton->setHidden(true);
    loadCommodityPicture(m_shopOrder->commodityPic());
    orderIdLabel()->setText("订单号：" + m_shopOrder->orderId());
    // Masked as the order form shows it: the page may be on screen anywhere.
    orderPhoneLabel()->setText("购买手机号：" + platform::maskPhoneNumber(m_shopOrder->phoneNumber()));
    orderPaidTimeLabel()->setText(createTimeText(m_shopOrder->createTime(), platform::DeviceProfile::current().locale));
    orderBuyCountLabel()->setText("数量：" + std::to_string(m_shopOrder->commodityCount()));
    orderTotalPriceLabel()->setText("支付预约金：" + Style::yuan(m_shopOrder->amount()));
    // Has to follow the code labels, which it empties for an unpaid order, and to precede the
    // layout, which reads whether the refund button is hidden.
    showOrderAction();
    ZAVOautoLayoutSubviews();
}

void ZAVOShopOrderDetailViewController::loadCommodityPicture(const std::string& url)
{
    // The same picture again (every appearance reloads the order) is
    // already shown or on its way.
    if (url == m_pictureUrl)
        return;
    m_pictureUrl = url;
    if (!m_loadingView)
        m_loadingView = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    m_loadingView->showInView(m_commodityImgView);
    ZAVOAttachmentPicture::Options options;
    options.placeholder = Style::kPlaceholderImageName;
    auto weak = weakSelf();
    options.loaded = [weak](const std::shared_ptr<ui::Image>& image) {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->m_loadingView)
            self->m_loadingView->dismiss();
        // The background takes the same image as the small picture, in place of the blurred
        // placeholder; the bar above it keeps darkening it.
        self->m_commodityBackImgView->setImage(image);
    };
    ZAVOAttachmentPicture::showAddress(m_commodityImgView, url, std::move(options));
}

// Offers the one step the payment status allows. The refund button is hidden first and comes back
// for a paid order with no unanswered refund; used and after-sale orders fall to the default and
// get none. The pay button is hidden by setShopOrder, not here.
void ZAVOShopOrderDetailViewController::showOrderAction()
{
    m_applyRefundButton->setHidden(true);
    auto weak = weakSelf();
    switch (m_shopOrder->paymentStatus()) {
    case ShopOrder::kUnpaid:
        if (!m_gotoPayButton) {
            m_gotoPayButton = UIButtonZAVOAdditions::createZAVOButton();
            m_gotoPayButton->setCornerRadius(5);
            m_gotoPayButton->setClipsToBounds(true);
            m_gotoPayButton->setTitle("去支付");
            m_gotoPayButton->setTitleColor(ui::Color::whiteColor());
            m_gotoPayButton->titleLabel()->setFont(Style::font(15));
            passwordView()->addSubview(m_gotoPayButton);
        }
        // The method runs at each load and appearance, so the former action is removed; left in
        // place, one tap would open the pay page several times.
        m_gotoPayButton->removeAllActions();
        m_gotoPayButton->addAction(
            [weak](ui::Control&) {
                auto self = weak.lock();
                if (self && self->m_shopOrder)
                    ZAVOShopOrderAction::goToPayForTheCommodityOrderViewControllerWithOrderId(self->m_shopOrder->orderId());
            },
            ui::ControlEvent::TouchUpInside);
        m_gotoPayButton->setHidden(false);
        for (auto& label : m_passWordLabels)
            label->setText("");
        break;
    case ShopOrder::kPaid:
        // A refund whose answer timed out may have gone through: no second
        // one until the service has said.
        if (ShopOrder::hasUnansweredRefund(m_shopOrder->orderId()))
            break;
        m_applyRefundButton->removeAllActions();
        m_applyRefundButton->addAction(
            [weak](ui::Control&) {
                auto self = weak.lock();
                if (self && self->m_shopOrder)
                    ZAVOShopOrderAction::goToApplyRefundViewControllerWithShopOrder(self->m_shopOrder);
            },
            ui::ControlEvent::TouchUpInside);
        m_applyRefundButton->setHidden(false);
        break;
    default:
        break;
    }
}

// Returns the page to the state before an order came. The labels are reset as well as hidden, so
// that nothing of the former order reappears when the parts are shown again.
void ZAVOShopOrderDetailViewController::showPlaceholders()
{
    m_shopOrder.reset();
    showOrderParts(false);
    m_commodityTitleLabel->setText("商品名称");
    for (auto& label : m_passWordLabels)
        label->setText("0000");
    for (size_t i = 0; i < std::size(m_orderLines); ++i)
        m_orderLines[i]->setText(kOrderLinePlaceholders[i]);
    if (m_gotoPayButton)
        m_gotoPayButton->setHidden(true);
    m_applyRefundButton->setHidden(true);
    ZAVOautoLayoutSubviews();
}

void ZAVOShopOrderDetailViewController::setCommodity(std::shared_ptr<Commodity> commodity)
{
    m_commodity = std::move(commodity);
    if (!m_commodity)
        return;
    commodityBackImgView();
    m_priceLabel->setAttributedText(struck(ZAVOShopMoney::yuanText(m_commodity->price())));
    m_discountPriceButton->setTitle(Style::yuan(m_commodity->discountPrice()));
    ZAVOautoLayoutSubviews();
}

void ZAVOShopOrderDetailViewController::setVendor(std::shared_ptr<Vendor> vendor)
{
    m_vendor = std::move(vendor);
    if (!m_vendor)
        return;
    // A vendor may come with every load, so the block is added just while it has no parent. Until
    // the first one comes the layout leaves no gap for it.
    if (!venderInfoView()->superview())
        containerView()->addSubview(venderInfoView());
    ZAVOautoLayoutSubviews();
}

// Places everything from the current texts and may run any number of times. Blocks are stacked
// from the top, each starting below the lower edge of the one before, so the order of the steps
// matters; scrollView() must have built the views first.
void ZAVOShopOrderDetailViewController::ZAVOautoLayoutSubviews()
{
    double width = ZAVOScreen::width();
    commodityBackImgView();
    // The commodity block, from its picture upwards.
    m_priceLabel->sizeToFit();
    m_priceLabel->setLeft(m_commodityImgView->right() + 10);
    m_priceLabel->setBottom(m_commodityImgView->bottom());
    m_discountPriceButton->sizeToFit();
    m_discountPriceButton->setLeft(m_priceLabel->left());
    // Stacked upwards from the picture's lower edge: price, 10 above it the discount price, 15
    // above that the title. A two-line title thus grows upwards and pushes nothing down.
    m_discountPriceButton->setBottom(m_priceLabel->top() - 10);
    ui::Size title = m_commodityTitleLabel->sizeThatFits({ width - 120, 1000 });
    m_commodityTitleLabel->setFrame({ m_priceLabel->left(), 0, std::min(title.width, width - 120), title.height });
    m_commodityTitleLabel->setBottom(m_discountPriceButton->top() - 15);

    // The password groups around the middle one.
    double groupsY = kPasswordHeight / 2 + 20;
    for (auto& label : m_passWordLabels)
        label->sizeToFit();
    // All three are sized before they are placed: the outer ones hang 25 from the middle group, so
    // the gaps stay equal when groups differ in width.
    m_passWordLabels[1]->setCenter({ width / 2, groupsY });
    m_passWordLabels[0]->setRight(m_passWordLabels[1]->left() - 25);
    m_passWordLabels[0]->setCenterY(groupsY);
    m_passWordLabels[2]->setLeft(m_passWordLabels[1]->right() + 25);
    m_passWordLabels[2]->setCenterY(groupsY);
    if (m_gotoPayButton) {
        m_gotoPayButton->setFrame({ 0, 0, width - 30, 40 });
        m_gotoPayButton->setCenter({ width / 2, groupsY });
    }

    double below = passwordView()->bottom() + kBlockGap;
    if (m_venderInfoView && m_venderInfoView->superview()) {
        double height = 40.5 + (m_vendorView ? m_vendorView->height() : 0);
        m_venderInfoView->setFrame({ 0, below, width, height });
        below = m_venderInfoView->bottom() + kBlockGap;
    }

    // The order lines, then the refund button of a paid order.
    double y = 40.5 + 15;
    for (auto& line : m_orderLines) {
        line->sizeToFit(width - 2 * Style::kMargin);
        line->setOrigin({ Style::kMargin, y });
        y = line->bottom() + 10;
    }
    // 15 below the last line is the lower edge without a button. With one, 35 of gap, its 27 and
    // another 15 put the edge 77 below that line.
    double contentBottom = m_orderLines[4]->bottom() + 15;
    if (!m_applyRefundButton->isHidden()) {
        m_applyRefundButton->setFrame({ Style::kMargin, m_orderLines[4]->bottom() + 35, 80, 27 });
        contentBottom = m_applyRefundButton->bottom() + 15;
    }
    m_shopOrderInfoContainerView->setFrame({ 0, 0, width, contentBottom });
    bool unpaid = m_shopOrder && m_shopOrder->paymentStatus() == ShopOrder::kUnpaid;
    // An unpaid order gets height 0, so the container and the scrollable height end at that point
    // and no empty space is left to scroll through.
    m_shopOrderInfoView->setFrame({ 0, below, width, unpaid ? 0 : contentBottom });

    m_containerView->setFrame({ 0, 0, width, m_shopOrderInfoView->bottom() });
    m_scrollView->setContentSize({ width, m_containerView->height() });
}

void ZAVOShopOrderDetailViewController::scrollViewDidScroll(ui::ScrollView& scroll)
{
    // Opaque by the time the commodity block has gone under the bar, so that
    // the password and vendor blocks never run under a see-through bar.
    double y = scroll.contentOffset().y;
    // The way the block travels before it is under the bar. At least 1, so the division below
    // cannot meet zero; with a distance of 200, an offset of 50 gives an alpha of 0.25 and 200 or
    // more gives 1.
    double distance = std::max(1.0, kCommodityHeight - titleView()->frame().maxY());
    // A pull beyond the top gives a negative offset, which is no use as an alpha.
    if (y > 0)
        titleView()->transBackGroundToDefaultColorWithAlpha(std::min(1.0, y / distance));
}
