/*
 * Draws one shop as a picture above its name and fans. The views are made once in the constructor,
 * refresh fills them from the model and layoutSubviews places them, so an item is reused by
 * setting another model and calling refresh.
 */
#include "shop/merchant/ZAVORecommoendShopCollectionViewCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "service/media/Attachment.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>

using Style = ZAVOShopOrderStyle;

ZAVORecommoendShopCollectionViewCell::ZAVORecommoendShopCollectionViewCell(ui::Rect frame)
    : ZAVOBaseCollectionViewCell(frame)
{
    contentView().setBackgroundColor(ui::Color::whiteColor());
    m_pictureView = ui::View::make<ui::ImageView>();
    // This mode fills the frame and lets the picture run over its edges, so the clipping below is
    // needed to keep it off the name.
    m_pictureView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_pictureView->setClipsToBounds(true);
    m_nameLabel = Style::label("", 14, ZAVOColor::darkGrey());
    m_nameLabel->setNumberOfLines(1);
    m_nameLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_fansCountLabel = Style::label("", 12, ZAVOColor::grey());
    m_fansCountLabel->setNumberOfLines(1);
    contentView().addSubview(m_pictureView);
    contentView().addSubview(m_nameLabel);
    contentView().addSubview(m_fansCountLabel);
}

void ZAVORecommoendShopCollectionViewCell::refresh()
{
    auto shop = std::dynamic_pointer_cast<RecommendShop>(model());
    auto vendor = shop ? shop->vendor() : nullptr;
    m_nameLabel->setText(vendor ? vendor->shopName() : "");
    m_fansCountLabel->setText(std::to_string(vendor ? std::max(vendor->fansCount(), 0) : 0) + "粉丝");
    auto photos = vendor ? Attachment::getAttachmentArrayListFromNSSetArray(vendor->shopPics())
                         : std::vector<std::shared_ptr<Attachment>> {};
    ZAVOAttachmentPicture::Options options;
    options.placeholder = "列表默认图";
    // Held weakly so that a waiting picture does not keep the item alive. shared_from_this needs
    // an item already owned by a shared pointer, so refresh cannot be called from the constructor.
    std::weak_ptr<ZAVORecommoendShopCollectionViewCell> weak =
        std::static_pointer_cast<ZAVORecommoendShopCollectionViewCell>(shared_from_this());
    std::weak_ptr<RecommendShop> shown = shop;
    options.stillWanted = [weak, shown] {
        auto self = weak.lock();
        // If the item showed shop A and now shows B, A's picture is refused because the models
        // differ. The check for a model comes first because an item without one would otherwise
        // equal a shop that is gone, null against null.
        return self && self->model() && self->model() == shown.lock();
    };
    ZAVOAttachmentPicture::showAddress(m_pictureView, photos.empty() ? std::string() : photos.front()->middleFileUrl(),
        std::move(options));
    setNeedsLayout();
}

void ZAVORecommoendShopCollectionViewCell::layoutSubviews()
{
    ZAVOBaseCollectionViewCell::layoutSubviews();
    double w = contentView().width();
    // From the top: picture 0 to 150, name 158 to 178, fans 182 to 200, which leaves 10 below
    // within the height of 210.
    m_pictureView->setFrame({ 0, 0, w, 150 });
    m_nameLabel->setFrame({ 8, 158, w - 16, 20 });
    m_fansCountLabel->setFrame({ 8, 182, w - 16, 18 });
}
