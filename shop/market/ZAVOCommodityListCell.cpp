/*
 * Builds one commodity row and refills it on reuse. The constructor creates the card and its
 * labels once, refresh copies the model's values into them and asks for a layout, and
 * layoutSubviews places them from the cell's current width. The model and the shop name flag must
 * be set before refresh, which reads both. The cover arrives later through a picture request whose
 * callbacks hold weak references, so a pending request does not keep a row alive.
 */
#include "shop/market/ZAVOCommodityListCell.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/core/Screen.h"
#include "service/media/Attachment.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"
#include "shop/market/ZAVOShopFigures.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>
#include <cmath>

namespace {

using Style = ZAVOShopOrderStyle;

// The cover fills the card between two insets: 15 + 120 + 15 = 150. The row is 155 high and the
// card starts at 0, so 5 points stay clear below it.
constexpr double kCard = 150;
constexpr double kCover = 120;
constexpr double kCardInset = 15;
constexpr double kNameGap = 4;

ui::Color grey() { return ui::Color::white(0.6); }

} // namespace

ZAVOCommodityListCell::ZAVOCommodityListCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    // The screen's width is only a starting value; layoutSubviews sets the frame again from the
    // cell's own bounds.
    m_backView = ui::View::make<ui::View>(ui::Rect { 5, 0, ui::Screen::main().bounds().width() - 10, kCard });
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    contentView().addSubview(m_backView);
    m_coverImgView = ui::View::make<ui::ImageView>(ui::Rect { kCardInset, kCardInset, kCover, kCover });
    m_coverImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_coverImgView->setClipsToBounds(true);
    m_titleLabel = Style::label("", 14, ui::Color::black());
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_nameLabel = Style::label("", 11, grey());
    m_nameLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_discountPriceLabel = Style::label("", 14, ui::Color::rgb(255, 77, 77));
    m_priceLabel = Style::label("", 11, grey());
    m_distanceLabel = Style::label("", 11, grey());
    for (auto& view : { std::shared_ptr<ui::View>(m_coverImgView), std::shared_ptr<ui::View>(m_titleLabel),
             std::shared_ptr<ui::View>(m_nameLabel), std::shared_ptr<ui::View>(m_discountPriceLabel),
             std::shared_ptr<ui::View>(m_priceLabel), std::shared_ptr<ui::View>(m_distanceLabel) })
        m_backView->addSubview(view);
    // Not added to any view here; showCover puts it over the cover for each load.
    m_loadingView = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
}

double ZAVOCommodityListCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

std::shared_ptr<Commodity> ZAVOCommodityListCell::commodity() const
{
    return std::dynamic_pointer_cast<Commodity>(model());
}

// A model that is missing or no commodity leaves the row's contents as they were.
void ZAVOCommodityListCell::refresh()
{
    auto item = commodity();
    if (!item)
        return;
    UILabelZAVOAdditions::setTextWithLineHeight(*m_titleLabel, item->commodityName());
    auto vendor = item->vendor();
    m_nameLabel->setText(vendor ? vendor->shopName() : "");
    m_nameLabel->setHidden(!m_showShopName);

    ui::TextAttributes struck;
    struck.font = Style::font(11);
    struck.foregroundColor = grey();
    struck.strikethrough = true;
    // Prices count hundredths, so 12900 reads "129.00"; a negative price has no text and leaves
    // the label empty.
    m_priceLabel->setAttributedText(ui::AttributedString(ZAVOShopFigures::yuan(item->price()).value_or(""), struck));
    // The sign is joined only to an existing figure, so a negative price never shows a lone "￥".
    auto discount = ZAVOShopFigures::yuan(item->discountPrice());
    m_discountPriceLabel->setText(discount ? "￥" + *discount : "");

    // Without a vendor, or with a distance that has no text (negative or NaN), this is empty and
    // hides the label below.
    auto distance = vendor ? ZAVOShopFigures::kilometres(vendor->distance(), "KM") : std::nullopt;
    m_distanceLabel->setText(distance.value_or(""));
    m_distanceLabel->setHidden(item->commodityTag() != 1 || !distance);
    showCover(*item);
    setNeedsLayout();
}

void ZAVOCommodityListCell::showCover(const Commodity& item)
{
    auto pictures = Attachment::getAttachmentArrayListFromNSSetArray(item.mainAtts());
    m_coverAddress = pictures.empty() ? std::string() : pictures.front()->middleFileUrl();
    // Shown before the request starts, so that a load finishing at once still finds a view to
    // dismiss.
    m_loadingView->showInView(m_coverImgView);
    ZAVOAttachmentPicture::Options options;
    options.placeholder = Style::kPlaceholderImageName;
    // shared_from_this needs a cell already owned by a shared_ptr, so refresh must not run from
    // the constructor or on a cell held by value.
    std::weak_ptr<ZAVOCommodityListCell> weak = std::static_pointer_cast<ZAVOCommodityListCell>(shared_from_this());
    std::weak_ptr<platform::store::ManagedObject> shown = model();
    // A reused row may show another commodity by the time the picture arrives; the request is
    // wanted only while the cell lives and still holds the same model object.
    options.stillWanted = [weak, shown] {
        auto self = weak.lock();
        return self && self->model() == shown.lock();
    };
    std::weak_ptr<ZAVOLoadingView> loading = m_loadingView;
    options.finished = [loading] {
        if (auto view = loading.lock())
            view->dismiss();
    };
    ZAVOAttachmentPicture::showAddress(m_coverImgView, m_coverAddress, std::move(options));
    // An address that is never fetched (none, or not http) ends at once.
    if (m_coverAddress.rfind("http://", 0) != 0 && m_coverAddress.rfind("https://", 0) != 0)
        m_loadingView->dismiss();
}

void ZAVOCommodityListCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    m_backView->setFrame({ 5, 0, bounds().width() - 10, kCard });
    double left = m_coverImgView->right() + kCardInset;
    // 165 is inset 15 + cover 120 + gap 15 + right margin 15. In a cell 375 wide the card is 365
    // and the text 200, from 150 to 350.
    double width = m_backView->width() - 165;
    ui::Size title = m_titleLabel->sizeThatFits({ width, 60 });
    m_titleLabel->setFrame({ left, m_coverImgView->top() + 5, width, title.height });
    // The prices are stacked from the bottom up: the list price must be sized and placed first,
    // because the price to pay stands 10 above its top.
    m_priceLabel->sizeToFit();
    m_priceLabel->setLeft(left);
    m_priceLabel->setBottom(m_coverImgView->bottom());
    m_discountPriceLabel->sizeToFit();
    m_discountPriceLabel->setLeft(left);
    m_discountPriceLabel->setBottom(m_priceLabel->top() - 10);
    // The shop name stands 15 below the title; a title in two lines leaves
    // less room above the prices, so the name moves up to stay clear of the
    // price to pay (it keeps a small gap under the title).
    double nameHeight = std::ceil(m_nameLabel->font().lineHeight());
    // With a title ending at 60 the name would start at 75. If the price to pay starts at 90 and
    // the name is 14 high, the room ends at 90 - 4 - 14 = 72, so the name moves to 72, but never
    // above 64.
    double nameTop = m_titleLabel->bottom() + 15;
    double roomAbovePrice = m_discountPriceLabel->top() - kNameGap - nameHeight;
    if (nameTop > roomAbovePrice)
        nameTop = std::max(m_titleLabel->bottom() + kNameGap, roomAbovePrice);
    m_nameLabel->setFrame({ left, nameTop, width, nameHeight });
    // Sized first, since the right and bottom edges are set from the label's own width and height.
    m_distanceLabel->sizeToFit();
    m_distanceLabel->setRight(m_backView->width() - kCardInset);
    m_distanceLabel->setBottom(m_coverImgView->bottom());
}
