/*
 * Draws one gift row of the gold market: a tick button, the picture with a "查看详情" strip across its
 * foot, the title, and a coin icon with the price. The constructor builds the views once; refresh
 * fills them from the model and starts the picture load; layoutSubviews places them by the current
 * size and texts. Rows are reused, so refresh resets what the previous gift left behind, and a
 * load that ends late is matched against the gift on show before its picture is used.
 */
#include "coins/market/ZAVOGoldMarketTableCell.h"

#include "coins/ZAVOCoinLedger.h"
#include "coins/ZAVOCoinsPalette.h"
#include "frame/base/ZAVOLoadingView.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/text/Font.h"
#include "service/coins/Gift.h"

namespace {

using ZAVOCoinsPalette::orange;

} // namespace

ZAVOGoldMarketTableCell::ZAVOGoldMarketTableCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    // The shared unticked mark is a white ring: it sits on a grey disc.
    m_selectButton = ui::View::make<ui::Button>(ui::Rect { 15, 40, 20, 20 });
    m_selectButton->setImage(ui::Image::imageNamed("勾-没选中"), ui::ControlState::Normal);
    m_selectButton->setImage(ui::Image::imageNamed("勾-选中"), ui::ControlState::Selected);
    m_selectButton->setBackgroundColor(ui::Color::rgb(204, 204, 204));
    // Half of the 20-point side, which makes the grey background a disc; the layout must keep that
    // size for it to stay round.
    m_selectButton->setCornerRadius(10);
    m_selectButton->setClipsToBounds(true);
    contentView().addSubview(m_selectButton);

    m_giftButton = ui::View::make<ui::Button>(ui::Rect { 50, 10, 80, 80 });
    m_giftButton->setImage(ui::Image::imageNamed("兑换中心默认图片"));
    m_giftButton->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect-fill lets a picture that is not square spill over the 80-point frame, so it is
    // clipped here.
    m_giftButton->setClipsToBounds(true);
    contentView().addSubview(m_giftButton);

    m_giftdetailButton = ui::View::make<ui::Button>(ui::Rect { 0, 60, 80, 20 });
    m_giftdetailButton->setBackgroundColor(orange().withAlpha(0.9));
    m_giftdetailButton->setTitle("查看详情");
    m_giftdetailButton->setTitleColor(ui::Color::whiteColor());
    m_giftdetailButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    // The strip has no action of its own: taps reach the picture under it.
    m_giftdetailButton->setUserInteractionEnabled(false);
    // As a child of the picture button the strip moves with it; its frame is in the button's
    // coordinates, the lowest 20 of 80 points.
    m_giftButton->addSubview(m_giftdetailButton);

    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_titleLabel->setTextColor(ui::Color::black());
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    contentView().addSubview(m_titleLabel);

    m_goldImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("金币图标"));
    contentView().addSubview(m_goldImgView);
    m_priceLabel = ui::View::make<ui::Label>();
    m_priceLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_priceLabel->setTextColor(orange());
    contentView().addSubview(m_priceLabel);
}

// The model is not looked at, so each gift, and a null one, gets the same height.
double ZAVOGoldMarketTableCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

std::shared_ptr<ZAVOLoadingView> ZAVOGoldMarketTableCell::loadingView() const
{
    // m_loadingView keeps its pointer after the view has left the screen; having a superview is
    // what counts as still loading.
    return m_loadingView && m_loadingView->superview() ? m_loadingView : nullptr;
}

// Fills the row from the model and copes with none: without a gift the texts are empty and the
// strip and tick are hidden. A gift that is not tickable shows neither tick nor price.
void ZAVOGoldMarketTableCell::refresh()
{
    auto gift = std::dynamic_pointer_cast<Gift>(model());
    std::string taobaoUrl = gift ? gift->taobaoUrl() : std::string();
    m_giftdetailButton->setHidden(taobaoUrl.empty());
    m_titleLabel->setText(gift ? gift->giftDesc() : std::string());
    bool tickable = gift && ZAVOCoinLedger::isTickable(*gift);
    m_priceLabel->setText(tickable ? std::to_string(gift->price()) : std::string());
    m_selectButton->setHidden(!tickable);
    m_selectButton->setSelected(tickable && gift->isSelected());

    // The picture: the default one until the load ends with a picture.
    m_giftButton->setImage(ui::Image::imageNamed("兑换中心默认图片"));
    // A reused row may still show the spinner of the gift before it, whose load has not ended.
    if (m_loadingView)
        m_loadingView->dismiss();
    m_loadingView = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 });
    // Shown before the load starts, so a callback that comes at once still finds a view to
    // dismiss.
    m_loadingView->showInView(m_giftButton);
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<Gift> shown = gift;
    // Each load holds its own spinner, so an old load that ends late dismisses that one and not
    // the spinner of the current gift.
    std::weak_ptr<ZAVOLoadingView> weakLoading = m_loadingView;
    ui::ImageLoader::shared().loadImage(gift ? gift->imgUrl() : std::string(),
        ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weakSelf, shown, weakLoading](std::shared_ptr<ui::Image> image, auto, ui::ImageCacheType, const std::string&) {
            if (auto loading = weakLoading.lock())
                loading->dismiss();
            auto self = std::static_pointer_cast<ZAVOGoldMarketTableCell>(weakSelf.lock());
            // A reused row showing another gift keeps its own picture.
            if (!image || !self || !self->model() || self->model() != shown.lock())
                return;
            self->m_giftButton->setImage(image);
        });
    // The title and price frames are measured from their texts, which have just changed.
    setNeedsLayout();
}

// Places everything from the vertical middle. In a content view 375 wide and 100 high the tick is
// at (15, 40), the picture at (50, 10), the texts start at x 145 and the title may be 215 wide.
void ZAVOGoldMarketTableCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    double middle = contentView().bounds().height() / 2;
    m_selectButton->setFrame({ 15, middle - 10, 20, 20 });
    m_giftButton->setFrame({ m_selectButton->right() + 15, middle - 40, 80, 80 });
    m_giftdetailButton->setFrame({ 0, 60, 80, 20 });
    double left = m_giftButton->right() + 15;
    // Below a width of 160 the difference turns negative, so it is held at zero.
    double width = std::max(0.0, contentView().bounds().width() - left - 15);
    ui::Size title = m_titleLabel->sizeThatFits({ width, 1000 });
    m_titleLabel->setFrame({ left, m_giftButton->top() + 15, std::min(width, title.width), title.height });
    // The strip covers 60 to 80 inside the picture, so 70 is its centre; the coin and price line
    // up with it.
    double stripMiddle = m_giftButton->top() + 70;
    m_goldImgView->setOrigin({ left, stripMiddle - m_goldImgView->height() / 2 });
    // Sized first, because the origin set next depends on the label's new height.
    m_priceLabel->sizeToFit();
    m_priceLabel->setOrigin({ m_goldImgView->right() + 2, m_goldImgView->centerY() - m_priceLabel->height() / 2 });
}
