/*
 * Fills and lays out a vendor's header row. The constructor makes the subviews once, setVendor()
 * puts a vendor's values into them and asks for a new layout, and layoutSubviews() measures the
 * texts and places them around the row's middle line. Because the views are kept, the same row can
 * be given one vendor after another.
 */
#include "shop/merchant/ZAVOVendorInfoHeadView.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/Vendor.h"
#include "shop/market/ZAVOShopFigures.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>

namespace {

using Style = ZAVOShopOrderStyle;

// The guest's uid: the avatar opens nothing until a vendor is set.
constexpr int32_t kGuestUid = 1000;
// The avatar ends at 15 + 60 = 75, which leaves a gap of 15 before the texts.
constexpr double kTextLeft = 90;

std::shared_ptr<ui::Label> oneLine(double size, const ui::Color& color)
{
    auto label = Style::label("", size, color);
    label->setNumberOfLines(1);
    label->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    return label;
}

} // namespace

ZAVOVendorInfoHeadView::ZAVOVendorInfoHeadView()
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kHeight })
{
    setBackgroundColor(ui::Color::whiteColor());
    m_avatarView = ui::View::make<ZAVOAvatarView>(ui::Rect { 15, 15, 60, 60 }, std::nullopt, false, false, kGuestUid);
    m_nameLabel = oneLine(14, ui::Color::black());
    m_shopTagimgView = ui::View::make<ui::ImageView>(ui::Rect {});
    m_shopTagimgView->setImage(ui::Image::imageNamed("shopTag"));
    m_fansCountLabel = oneLine(11, ZAVOColor::grey());
    m_distanceLabel = oneLine(11, ZAVOColor::grey());
    for (auto& view : { std::shared_ptr<ui::View>(m_avatarView), std::shared_ptr<ui::View>(m_nameLabel),
             std::shared_ptr<ui::View>(m_shopTagimgView), std::shared_ptr<ui::View>(m_fansCountLabel),
             std::shared_ptr<ui::View>(m_distanceLabel) })
        addSubview(view);
}

void ZAVOVendorInfoHeadView::setVendor(std::shared_ptr<Vendor> vendor)
{
    m_vendor = std::move(vendor);
    if (!m_vendor)
        return;
    m_avatarView->setImageUrlString(m_vendor->logoUrl());
    m_avatarView->setUid(m_vendor->uid());
    m_nameLabel->setText(m_vendor->shopName());
    m_fansCountLabel->setText(std::to_string(std::max(m_vendor->fansCount(), 0)) + "粉丝");
    auto distance = ZAVOShopFigures::kilometres(m_vendor->distance(), "KM");
    m_distanceLabel->setText(distance.value_or(""));
    // The label is written and shown or hidden on every call, so a reused row does not keep the
    // distance of its former vendor. It also hides when no distance text could be made.
    m_distanceLabel->setHidden(!m_vendor->vendorTypeOptional() || !distance);
    setNeedsLayout();
}

void ZAVOVendorInfoHeadView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    double middle = bounds().height() / 2;
    double tagWidth = m_shopTagimgView->image() ? m_shopTagimgView->image()->size().width : 0;
    m_nameLabel->sizeToFit();
    // The 20 is the 5-point gap before the badge plus a margin of 15 at the right. On a 375-point
    // row with a 30-point badge the name gets at most 235, and a longer one is cut at its tail.
    double nameWidth = std::min(m_nameLabel->width(), bounds().width() - kTextLeft - tagWidth - 20);
    // With a height of 90 the middle is 45, so the name ends at 43 and the fans start at 48. The
    // width is held at 0 or more for very narrow rows.
    m_nameLabel->setFrame({ kTextLeft, middle - 2 - m_nameLabel->height(), std::max(nameWidth, 0.0), m_nameLabel->height() });
    m_shopTagimgView->sizeToFit();
    // The badge hangs on the name's right edge, so the name must have its final frame first.
    m_shopTagimgView->setLeft(m_nameLabel->right() + 5);
    m_shopTagimgView->setCenterY(m_nameLabel->centerY());
    m_fansCountLabel->sizeToFit();
    m_fansCountLabel->setLeft(kTextLeft);
    m_fansCountLabel->setTop(middle + 3);
    m_distanceLabel->sizeToFit();
    m_distanceLabel->setRight(bounds().width() - 15);
    m_distanceLabel->setCenterY(m_fansCountLabel->centerY());
}
