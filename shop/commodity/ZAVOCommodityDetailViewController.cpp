/*
 * Shows one commodity for sale: photos under a clear title bar, then name, prices, vendor and
 * description, with a bottom bar for the deposit and the booking button. viewDidLoad builds the
 * empty page, its parts hidden unless a commodity is already set, and calls refresh, which fetches
 * by m_commodityId. A reply goes through setCommodity to setViewFromCommodityData, which fills the
 * views, stacks them from top to bottom and reveals them; a failed or empty reply goes to
 * loadFailed, whose retry calls refresh again. Loading and booking read m_commodityId, while
 * sharing reads m_commodity. Callbacks that need the page hold it weakly, so a late reply or tap
 * cannot keep it alive.
 */
#include "shop/commodity/ZAVOCommodityDetailViewController.h"

#include "frame/base/ZAVOMoreButton.h"
#include "frame/base/ZAVOScrollDelegateRelay.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/AttributedString.h"
#include "service/media/Attachment.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOShareLinks.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOShopFigures.h"
#include "shop/merchant/ZAVOVendorInfoHeadView.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>

using Style = ZAVOShopOrderStyle;
using Router = ZAVOViewControllerTransManage;

namespace {

// Left and right margin of the text: on a screen 375 wide the name may take 375 - 2 * 15 = 345.
constexpr double kInset = 15;
constexpr double kBandHeight = 25;
const ui::Color kDepositRed = ZAVOColor::red();


// "￥99.00"; nothing for a negative amount.
std::string yuanText(int64_t fen)
{
    // The figure is optional, and a negative amount has none; testing it first keeps a lone
    // currency sign off the page.
    auto text = ZAVOShopFigures::yuan(fen);
    return text ? "￥" + *text : std::string();
}

// Gives the price badge and the booking button the same starting look; setViewFromCommodityData
// later sizes the first, and showBookable restyles the second.
std::shared_ptr<ui::Button> standardButton(const std::string& title, double fontSize)
{
    auto button = UIButtonZAVOAdditions::createZAVOButton();
    button->setTitle(title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel()->setFont(Style::font(fontSize));
    return button;
}

} // namespace

ZAVOCommodityDetailViewController::ZAVOCommodityDetailViewController() = default;
ZAVOCommodityDetailViewController::~ZAVOCommodityDetailViewController() = default;

// Needs the page to be owned by a shared_ptr already, so it must not be called from the
// constructor. The cast only restores the page's own type, which shared_from_this() loses to the
// base class.
std::weak_ptr<ZAVOCommodityDetailViewController> ZAVOCommodityDetailViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOCommodityDetailViewController>(shared_from_this());
}

std::string ZAVOCommodityDetailViewController::depositExplainUrl()
{
    // A configured path wins over the built-in one; a path configured as empty counts as missing.
    // Either is turned into a full address by the router.
    auto path = platform::Configuration::shared().optionalString(kDepositExplainPathKey);
    return Router::webSiteAddress(path && !path->empty() ? *path : std::string(kDefaultDepositExplainPath));
}

// The order of the steps matters: the bar is added after the scroll view so that it lies above it,
// and the title bar is raised last so that it stays above both. The fade image then goes in just
// below the title bar, over the photos.
void ZAVOCommodityDetailViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("商品详情");
    titleView()->transBackgroundToClear();
    // Must come before showCommodityParts, which hides or shows this button along with the rest.
    appendRightButton();
    view()->addSubview(scrollView());
    view()->addSubview(appointmentToolBar());
    ZAVOautoLayoutSubViews();
    view()->bringSubviewToFront(titleView().get());
    m_topShaowImgView = ui::View::make<ui::ImageView>();
    if (auto fade = ui::Image::imageNamed("商品头部透明遮罩")) {
        m_topShaowImgView->setImage(fade);
        m_topShaowImgView->setFrame({ 0, 0, fade->size().width, fade->size().height });
    }
    // The image keeps its proportions while filling its frame, so whatever overflows has to be
    // clipped.
    m_topShaowImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_topShaowImgView->setClipsToBounds(true);
    view()->insertSubviewBelow(m_topShaowImgView, titleView().get());
    // Runs before the request, so that the page does not show empty prices and a booking button
    // while it waits.
    showCommodityParts(m_commodity != nullptr);
    refresh();
}

void ZAVOCommodityDetailViewController::showCommodityParts(bool shown)
{
    // Without a commodity there is nothing to read, book or share: a
    // skeleton with a live "立即预约" would book what nobody has seen.
    commodityTitlePriceView()->setHidden(!shown);
    appointmentToolBar()->setHidden(!shown);
    // The band and the description exist only after the first commodity has been laid out, so both
    // may still be null here; the title block and the bar are made by their getters when needed.
    if (m_descBand)
        m_descBand->setHidden(!shown);
    if (m_commodityDescView)
        m_commodityDescView->setHidden(!shown);
    if (auto& more = titleView()->rightButton())
        more->setHidden(!shown);
}

// Starts the photos turning again each time the page appears; viewDidDisappear stops them, so they
// don't keep turning behind a pushed page. The test avoids building the photo view just for this.
void ZAVOCommodityDetailViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    if (m_imageCycleScrollView)
        m_imageCycleScrollView->autoScrollInfomationview();
}

void ZAVOCommodityDetailViewController::viewDidDisappear(bool animated)
{
    ZAVOBaseViewController::viewDidDisappear(animated);
    if (m_imageCycleScrollView)
        m_imageCycleScrollView->stopScrollViewPicture();
}

void ZAVOCommodityDetailViewController::appendRightButton()
{
    // The button belongs to the page's own title bar, so a strong reference in its action would
    // make the page keep itself alive.
    auto weak = weakSelf();
    ZAVOMoreButton::install(*this, "更多", [weak] {
        if (auto self = weak.lock())
            self->showShareView();
    });
}

// The title bar is clear over the photos; it fills in as they scroll away,
// and is opaque by the time the name reaches it, so that nothing runs under
// the back button and the title.
void ZAVOCommodityDetailViewController::scrollViewDidScroll(ui::ScrollView& scroll)
{
    double y = scroll.contentOffset().y;
    // The scrolling needed to bring the end of the photos up to the lower edge of the title bar.
    // With photos 320 high and a bar ending at 64 it is 256, so an offset of 128 gives an alpha of
    // 0.5. The floor of 1 keeps the division valid when the photos are no taller than the bar.
    double distance = std::max(1.0, imageCycleScrollView()->height() - titleView()->frame().maxY());
    if (y > 0)
        titleView()->transBackGroundToDefaultColorWithAlpha(std::min(1.0, y / distance));
}

// Made empty on first use and filled by setViewFromCommodityData. It sits at the top of the scroll
// view, and its bottom edge is where the title block starts.
const std::shared_ptr<ZAVOImageCycleScrollView>& ZAVOCommodityDetailViewController::imageCycleScrollView()
{
    if (!m_imageCycleScrollView) {
        m_imageCycleScrollView = ui::View::make<ZAVOImageCycleScrollView>(std::vector<ZAVOImageCycleScrollView::Picture> {}, 1);
        m_imageCycleScrollView->setOrigin({ 0, 0 });
    }
    return m_imageCycleScrollView;
}

const std::shared_ptr<ui::ScrollView>& ZAVOCommodityDetailViewController::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = ui::View::make<ui::ScrollView>(view()->bounds());
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setShowsVerticalScrollIndicator(true);
        m_scrollView->setScrollsToTop(true);
        // The relay passes scroll events on to the page through a weak reference, so page, scroll
        // view and relay form no ownership cycle. The page keeps the relay in a member for as long
        // as the scroll view may call it.
        m_scrollRelay = std::make_shared<ZAVOScrollDelegateRelay>();
        auto weak = weakSelf();
        m_scrollRelay->didScroll = [weak](ui::ScrollView& scroll) {
            if (auto self = weak.lock())
                self->scrollViewDidScroll(scroll);
        };
        m_scrollView->setDelegate(m_scrollRelay);
        m_scrollView->addSubview(imageCycleScrollView());
        m_scrollView->addSubview(commodityTitlePriceView());
        commodityTitlePriceView()->setTop(imageCycleScrollView()->bottom());
        // A width of 0 leaves nothing to scroll sideways. The extra bar height lets the last
        // content scroll clear of the bottom bar; setViewFromCommodityData sets the size again
        // once there is a description.
        m_scrollView->setContentSize({ 0, commodityTitlePriceView()->bottom() + kBarHeight });
    }
    return m_scrollView;
}

// Builds the block once, with empty texts and provisional positions; the real frames depend on the
// length of the name and prices and are set with each commodity.
const std::shared_ptr<ui::View>& ZAVOCommodityDetailViewController::commodityTitlePriceView()
{
    if (m_commodityTitlePriceView)
        return m_commodityTitlePriceView;
    m_commodityTitlePriceView = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), 0 });
    m_commodityTitlePriceView->setBackgroundColor(ui::Color::whiteColor());
    m_commodityTitlePriceView->setClipsToBounds(true);
    m_titleLabel = Style::label("", 17, ui::Color::black());
    m_discountPriceButton = standardButton("", 12);
    // A button is used here for its look alone: it is the badge of the discount price, and a tap
    // on it must do nothing.
    m_discountPriceButton->setUserInteractionEnabled(false);
    m_priceLabel = Style::label("", 11, ZAVOColor::grey());
    m_vendorInfoView = ui::View::make<ZAVOVendorInfoHeadView>();
    m_vendorInfoView->setTop(20);
    m_splitImgView = ui::View::make<ui::ImageView>();
    if (auto line = ui::Image::imageNamed("commoditySplitLine")) {
        m_splitImgView->setImage(line);
        m_splitImgView->setSize(line->size());
    }
    // The line is centred on the top edge of the vendor view, which was just put at 20;
    // setViewFromCommodityData keeps the two joined in the same way.
    m_splitImgView->setCenter({ ZAVOScreen::width() / 2, 20 });
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { m_titleLabel, m_discountPriceButton, m_priceLabel,
             m_vendorInfoView, m_splitImgView })
        m_commodityTitlePriceView->addSubview(view);
    // The block clips its children, so its height has to cover the vendor view and the 20 above it
    // or the vendor would be cut off.
    m_commodityTitlePriceView->setHeight(m_vendorInfoView->height() + 20);
    return m_commodityTitlePriceView;
}

// Builds the bar once without placing anything in it; frames come from ZAVOautoLayoutSubViews,
// which runs at load and again whenever the deposit changes. The label, the amount and the help
// button share an inner container so that they can be centred as one group.
const std::shared_ptr<ui::Toolbar>& ZAVOCommodityDetailViewController::appointmentToolBar()
{
    if (m_appointmentToolBar)
        return m_appointmentToolBar;
    m_appointmentToolBar = ui::View::make<ui::Toolbar>();
    // The description scrolls behind the bar: the deposit must stay legible.
    m_appointmentToolBar->setTranslucent(false);
    m_appointmentNowButton = standardButton("立即预约", 15);
    m_appointmentContainerView = ui::View::make<ui::View>();
    m_appointmentContainerView->setBackgroundColor(ui::Color::clear());
    m_appointmentSubContainerView = ui::View::make<ui::View>();
    m_appointmentSubContainerView->setBackgroundColor(ui::Color::clear());
    m_appointmentLabel = Style::label("预约定金:", 14, kDepositRed);
    m_appointmentPriceLabel = Style::label("", 14, kDepositRed);
    m_explainButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_explainButton->setImage(ui::Image::imageNamed("explain"));
    m_explainButton->setSize({ 18, 18 });
    m_appointmentSubContainerView->addSubview(m_appointmentLabel);
    m_appointmentSubContainerView->addSubview(m_appointmentPriceLabel);
    m_appointmentSubContainerView->addSubview(m_explainButton);
    m_appointmentContainerView->addSubview(m_appointmentSubContainerView);
    m_appointmentToolBar->addSubview(m_appointmentContainerView);
    m_appointmentToolBar->addSubview(m_appointmentNowButton);

    // The address is worked out at the tap, not when the bar is built, so a path configured in
    // between is used. The action needs nothing from the page and captures nothing.
    m_explainButton->addAction(
        [](ui::Control&) {
            Router::sharedInstance().gotoWebViewControllerWithUrl(depositExplainUrl(), std::string(kExplainTitle));
        },
        ui::ControlEvent::TouchUpInside);
    // Has to come after the booking button is made, since showBookable restyles that button and
    // gives it its action.
    showBookable(true);
    return m_appointmentToolBar;
}

// Switches the booking button between its two states. It may be called any number of times and in
// either order, because each branch sets background, title and title colour afresh.
void ZAVOCommodityDetailViewController::showBookable(bool bookable)
{
    auto& button = m_appointmentNowButton;
    // Every load ends up here, so without this the actions would pile up and one tap would open
    // the order form several times. It also leaves the sold-out button with no action at all.
    button->removeAllActions();
    if (!bookable) {
        button->setBackgroundImage(nullptr);
        button->setBackgroundColor(ui::Color::rgb(221, 221, 221));
        button->setTitle("已售罄");
        button->setTitleColor(Style::violet());
        return;
    }
    // A fresh standard button serves only as the source of the colour and image, which the
    // sold-out state may have replaced with plain grey.
    auto styled = UIButtonZAVOAdditions::createZAVOButton();
    button->setBackgroundColor(styled->backgroundColor());
    button->setBackgroundImage(styled->backgroundImageForState(ui::ControlState::Normal));
    button->setTitle("立即预约");
    button->setTitleColor(ui::Color::whiteColor());
    auto weak = weakSelf();
    // The id is read when the button is tapped, so an id set after the bar was built is the one
    // booked.
    button->addAction(
        [weak](ui::Control&) {
            auto self = weak.lock();
            // Without an id there is nothing to book.
            if (self && !self->m_commodityId.empty())
                ZAVOCommodityAction::gotoMakeCommodityOrderWithCommodityId(self->m_commodityId);
        },
        ui::ControlEvent::TouchUpInside);
}

// The bottom bar: the booking button at the right, 140 wide; the deposit
// text, its amount and the help button centred in the rest.
void ZAVOCommodityDetailViewController::ZAVOautoLayoutSubViews()
{
    ui::Rect bounds = view()->bounds();
    auto& bar = appointmentToolBar();
    bar->setFrame({ 0, bounds.height() - kBarHeight, bounds.width(), kBarHeight });
    m_appointmentNowButton->setFrame({ bounds.width() - kBookButtonWidth, 0, kBookButtonWidth, kBarHeight });

    // The widths follow the texts, so this method must run again after the deposit text changes.
    // Each item is placed from the right edge of the one before it. With a label 65 wide and an
    // amount 50 wide, the amount spans 75 to 125 and the 18-wide help button 145 to 163.
    m_appointmentLabel->sizeToFit();
    m_appointmentLabel->setLeft(0);
    m_appointmentLabel->setCenterY(kBarHeight / 2);
    m_appointmentPriceLabel->sizeToFit();
    m_appointmentPriceLabel->setLeft(m_appointmentLabel->right() + 10);
    m_appointmentPriceLabel->setCenterY(kBarHeight / 2);
    m_explainButton->setLeft(m_appointmentPriceLabel->right() + 20);
    m_explainButton->setCenterY(kBarHeight / 2);
    // The group starts at 0, so the right edge of its last item is its whole width, 163 in that
    // example.
    double width = m_explainButton->right();
    m_appointmentSubContainerView->setFrame({ 0, 0, width, kBarHeight });
    m_appointmentContainerView->setFrame({ 0, 0, width, kBarHeight });
    // The middle of the space left of the booking button. At 375 wide with a button of 140 it is
    // 187.5 - 70 = 117.5, half of the remaining 235.
    m_appointmentContainerView->setCenterX(bounds.width() / 2 - kBookButtonWidth / 2);
}

void ZAVOCommodityDetailViewController::refresh()
{
    // Without an id no request is sent and no loading sign appears; a page that has no commodity
    // stays empty.
    if (m_commodityId.empty())
        return;
    HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    Commodity::retrieveCommodityDetailWithCommodityId(
        m_commodityId,
        [weak](const std::shared_ptr<Commodity>& commodity) {
            auto self = weak.lock();
            // A reply that succeeds but brings no commodity is treated as a failure to decode, so
            // the page offers the same way to retry as for a network error.
            if (self && !commodity) {
                self->loadFailed(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
                return;
            }
            if (self) {
                // A retry may have succeeded, so the failure shown by an earlier attempt is taken
                // away before the page is filled.
                self->hideLoadFailure();
                self->setCommodity(commodity);
            }
            // Reached even when the page is gone, because the loading sign is not part of the page
            // and would otherwise stay on screen.
            HUDZAVOAddition::dismiss();
        },
        [weak](const platform::Error& error) {
            if (auto self = weak.lock())
                self->loadFailed(error);
            else
                HUDZAVOAddition::dismiss();
        });
}

void ZAVOCommodityDetailViewController::loadFailed(const platform::Error& error)
{
    // A commodity shown stays; without one the page neither shows a price
    // nor books: the failure covers it until a load brings the commodity.
    auto weak = weakSelf();
    // The flag says whether a commodity is already shown, which decides between keeping the page
    // and covering it. The block is the retry and starts a whole new refresh.
    objectLoadFailed(error, m_commodity != nullptr, [weak] {
        if (auto self = weak.lock())
            self->refresh();
    });
}

void ZAVOCommodityDetailViewController::setCommodity(std::shared_ptr<Commodity> commodity)
{
    m_commodity = std::move(commodity);
    // Before the view is loaded the commodity is only stored, as filling the views would touch
    // labels that do not exist yet. A null commodity clears the stored one but leaves the views as
    // they were.
    if (m_commodity && isViewLoaded())
        setViewFromCommodityData();
}

// Requires m_commodity to be set, which setCommodity checks. Each part is placed from the bottom
// of the one above, so the steps must stay in this order. It runs again on every load and
// therefore reuses or replaces views instead of adding more.
void ZAVOCommodityDetailViewController::setViewFromCommodityData()
{
    const Commodity& item = *m_commodity;
    double width = ZAVOScreen::width();

    std::vector<Attachment::AttachmentOrSet> photos;
    for (auto& photo : Attachment::getAttachmentArrayListFromNSSetArray(item.mainAtts()))
        photos.emplace_back(photo);
    std::vector<ZAVOImageCycleScrollView::Picture> pictures;
    for (auto& entry : Attachment::getImagesUrlArrayFromAttachemntArray(photos)) {
        // An entry is either the bytes of a picture, decoded here, or a string, handed on as it is
        // for the photo view to deal with.
        if (auto* data = std::get_if<platform::store::Data>(&entry))
            pictures.emplace_back(ui::Image::imageWithData(std::string(data->begin(), data->end())));
        else
            pictures.emplace_back(std::get<std::string>(entry));
    }
    imageCycleScrollView()->setImagesArray(std::move(pictures));

    m_titleLabel->setText(item.commodityName());
    // The name may wrap within the margins, and its height then pushes down everything below it.
    // The width is capped once more in case the measured one exceeds the limit.
    ui::Size name = m_titleLabel->sizeThatFits({ width - 2 * kInset, 0 });
    m_titleLabel->setFrame({ kInset, 20, std::min(name.width, width - 2 * kInset), name.height });

    // A negative price has no text: its view stays empty.
    std::string discount = yuanText(item.discountPrice());
    m_discountPriceButton->setTitle(discount);
    // The badge takes the size of its text set in the bold face at 17.
    ui::Label measure;
    measure.setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 17));
    measure.setText(discount);
    ui::Size badge = measure.sizeThatFits({ 0, 0 });
    // With no discount text the badge shrinks to nothing instead of showing an empty coloured box;
    // the old price then starts at 15 + 0 + 10 = 25.
    m_discountPriceButton->setFrame({ kInset, m_titleLabel->bottom() + 10, discount.empty() ? 0 : badge.width,
        discount.empty() ? 0 : badge.height + 4 });

    ui::TextAttributes struck;
    struck.font = Style::font(11);
    struck.foregroundColor = ZAVOColor::grey();
    struck.strikethrough = true;
    // The old price is struck through and carries no currency sign, unlike the badge. A negative
    // price gives an empty text.
    m_priceLabel->setAttributedText(ui::AttributedString(ZAVOShopFigures::yuan(item.price()).value_or(""), struck));
    m_priceLabel->sizeToFit();
    m_priceLabel->setLeft(m_discountPriceButton->right() + 10);
    m_priceLabel->setCenterY(m_discountPriceButton->centerY());

    // With a name ending at 41 and a badge 24 high, the badge spans 51 to 75, the line is centred
    // at 95 and the vendor starts at 95.
    m_splitImgView->setCenterY(m_discountPriceButton->bottom() + 20);
    m_vendorInfoView->setVendor(item.vendor());
    m_vendorInfoView->setTop(m_splitImgView->centerY());
    // Taken after the vendor is set and placed, since the clipping block must end exactly where
    // the vendor view does.
    m_commodityTitlePriceView->setHeight(m_vendorInfoView->bottom());
    m_commodityTitlePriceView->setTop(imageCycleScrollView()->bottom());

    std::vector<Attachment::Ptr> attachments = item.descAtts();
    // A new manager is made for each commodity, and the page holds on to it while its view is in
    // use.
    m_imgTextManage = std::make_shared<ZAVOImageTextManage>(item.commodityDescOptional(), std::move(attachments));
    // The description view is replaced on each load, so the old one must go first or the two would
    // overlap. The white band above it is kept and only moved.
    if (m_commodityDescView)
        m_commodityDescView->removeFromSuperview();
    if (!m_descBand) {
        m_descBand = ui::View::make<ui::View>();
        m_descBand->setBackgroundColor(ui::Color::whiteColor());
        scrollView()->addSubview(m_descBand);
    }
    m_descBand->setFrame({ 0, m_commodityTitlePriceView->bottom() + 10, scrollView()->width(), kBandHeight });
    m_commodityDescView = m_imgTextManage->getImageTextView();
    m_commodityDescView->setTop(m_descBand->bottom());
    // The view is lengthened by one bar height and the content size by another, so the end of the
    // description can be scrolled clear of the bottom bar.
    m_commodityDescView->setHeight(m_commodityDescView->height() + kBarHeight);
    scrollView()->addSubview(m_commodityDescView);
    scrollView()->setContentSize({ 0, m_commodityDescView->bottom() + kBarHeight });

    m_appointmentPriceLabel->setText(yuanText(item.payAmount()));
    // Has to follow the new deposit text, whose width moves the help button and the centring of
    // the group.
    ZAVOautoLayoutSubViews();
    showBookable(!item.sellOut());
    // Comes last, when every part is filled and placed and the band and description exist to be
    // revealed.
    showCommodityParts(true);
}

void ZAVOCommodityDetailViewController::showShareView()
{
    if (!m_commodity)
        return;
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    auto sheet = ZAVOShareView::sharedView();
    auto weak = weakSelf();
    // The sheet is shared and can outlast this page, so each of its blocks holds the page weakly
    // and does nothing once it is gone.
    sheet->setQQBlock([weak] {
        if (auto self = weak.lock())
            self->qqshare(ZAVOQQHTTPClient::kTypeQQ);
    });
    sheet->setQQSpaceBlock([weak] {
        if (auto self = weak.lock())
            self->qqshare(ZAVOQQHTTPClient::kTypeQzone);
    });
    sheet->setWeixinBlock([weak] {
        if (auto self = weak.lock())
            self->wxshare(0);
    });
    sheet->setFriendsBlock([weak] {
        if (auto self = weak.lock())
            self->wxshare(1);
    });
}

void ZAVOCommodityDetailViewController::qqshare(int type)
{
    // Checked again because the tap on the sheet comes later than the check in showShareView.
    if (!m_commodity)
        return;
    ZAVOQQHTTPClient::sharedClient().sendToFriendWithCommodity(*m_commodity, type, [] {},
        [](const platform::Error& error) {
            // The error's domain is used as the message for the user, with a general text when it
            // is empty. A successful share shows nothing from here.
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, error.domain.empty() ? std::string(kShareFailed) : error.domain);
        });
}

void ZAVOCommodityDetailViewController::wxshare(int scene)
{
    if (!m_commodity)
        return;
    auto weak = weakSelf();
    // The description is cut to a limit counted in UTF-16 units, not bytes, so a Chinese character
    // such as 商 counts as one.
    ZAVOShareView::sendWebPageToWeChat(kShareTitle,
        platform::utf16Prefix(ZAVOShareLinks::commodityShareText(*m_commodity), kWeChatDescriptionUnits),
        ZAVOShareLinks::commodityLink(*m_commodity), scene, [weak](const std::shared_ptr<ui::AlertController>& alert) {
            // The alert goes to whichever page the router has on top when it arrives, which may no
            // longer be this one; this page presents it only when the router has none.
            auto& top = Router::sharedInstance().topViewController();
            if (top)
                top->presentViewController(alert, true);
            else if (auto self = weak.lock())
                self->presentViewController(alert, true);
        });
}
