/*
 * Builds a card once and refills it for whichever ShopOrder the row shows. The constructor makes
 * the subviews, refresh writes the order's values into them and asks for layout, and
 * layoutSubviews places them by the size of their current texts. Since a cell is reused for other
 * orders, refresh resets the status label every time and gives the picture request a test of
 * whether the cell still shows the same order.
 */
#include "shop/orders/ZAVOOrderCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/ShopOrder.h"
#include "service/shop/ZAVOShopMoney.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

namespace {

constexpr double kOrderPicture = 80;
constexpr double kOrderInset = 10;

} // namespace

ZAVOOrderCell::ZAVOOrderCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    m_card = makeCardView();
    contentView().addSubview(m_card);
    m_orderImageView = ui::View::make<ui::ImageView>(ui::Rect { kOrderInset, kOrderInset, kOrderPicture, kOrderPicture });
    m_orderImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // An aspect fill can be larger than the 80-point square; without clipping it would cover the
    // texts beside it.
    m_orderImageView->setClipsToBounds(true);
    m_orderImageView->setImage(ui::Image::imageNamed(ZAVOShopOrderStyle::kPlaceholderImageName));
    m_orderName = ZAVOShopOrderStyle::label("", 14, ZAVOColor::darkGrey());
    m_orderName->setNumberOfLines(2);
    m_shopName = ZAVOShopOrderStyle::label("", 12, ZAVOShopOrderStyle::violet());
    m_orderNowPrice = ZAVOShopOrderStyle::label("", 13, ZAVOShopOrderStyle::pink());
    m_orderAmount = ZAVOShopOrderStyle::label("", 12, ZAVOColor::grey());
    m_orderStatus = ZAVOShopOrderStyle::label("", 12, ZAVOColor::grey());
    m_orderStatus->setHidden(true);
    // The conversions to ui::View give the braced list a single element type, which the loop
    // needs.
    for (auto& view : { std::shared_ptr<ui::View>(m_orderImageView), std::shared_ptr<ui::View>(m_orderName),
             std::shared_ptr<ui::View>(m_shopName), std::shared_ptr<ui::View>(m_orderNowPrice),
             std::shared_ptr<ui::View>(m_orderAmount), std::shared_ptr<ui::View>(m_orderStatus) })
        m_card->addSubview(view);
}

double ZAVOOrderCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

std::shared_ptr<ShopOrder> ZAVOOrderCell::shopOrder() const
{
    // Null when the cell has no model or one of another type; refresh then leaves the earlier
    // contents as they are.
    return std::dynamic_pointer_cast<ShopOrder>(model());
}

void ZAVOOrderCell::setShopOrder(std::shared_ptr<ShopOrder> order)
{
    setModel(std::move(order));
}

void ZAVOOrderCell::refresh()
{
    auto order = shopOrder();
    if (!order)
        return;
    ZAVOAttachmentPicture::Options options;
    options.placeholder = ZAVOShopOrderStyle::kPlaceholderImageName;
    // The picture may come late, so the test holds both cell and order weakly and keeps neither
    // alive. shared_from_this needs a cell owned by a shared_ptr.
    std::weak_ptr<ZAVOOrderCell> weak = std::static_pointer_cast<ZAVOOrderCell>(shared_from_this());
    std::weak_ptr<ShopOrder> shown = order;
    options.stillWanted = [weak, shown] {
        auto self = weak.lock();
        // If order A's picture is loading when the cell passes to order B, model() is B and the
        // answer is false.
        return self && self->model() == shown.lock();
    };
    ZAVOAttachmentPicture::showAddress(m_orderImageView, order->commodityPic(), std::move(options));
    m_orderName->setText(order->commodityTitle());
    m_shopName->setText(order->shopName());
    m_orderNowPrice->setText("预约金: ¥ " + ZAVOShopMoney::yuanText(order->amount()));
    m_orderAmount->setText("数量: " + std::to_string(order->commodityCount()));
    // Clears what a reused cell may still show. An after-sale order with a status other than -2 or
    // -1 leaves the label visible but empty.
    m_orderStatus->setText("");
    m_orderStatus->setHidden(true);
    if (order->paymentStatus() == ShopOrder::kAfterSale) {
        m_orderStatus->setHidden(false);
        if (order->status() == -2) {
            m_orderStatus->setText("退款成功");
            m_orderStatus->setTextColor(ZAVOColor::grey());
        } else if (order->status() == -1) {
            m_orderStatus->setText("退款审核中");
            m_orderStatus->setTextColor(ZAVOColor::red());
        }
    }
    setNeedsLayout();
}

void ZAVOOrderCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    double width = bounds().width();
    // In a row of 110 the card is 105 high and reaches the bottom edge; the gap between cards is
    // the 5 points on top.
    m_card->setFrame({ 5, 5, width - 10, bounds().height() - 5 });
    double left = m_orderImageView->right() + kOrderInset;
    double textWidth = m_card->width() - left - kOrderInset;
    // The status is sized before the title, whose width depends on it. At a row width of 375 the
    // card has 365 and the text 255; a status 50 wide leaves the title 200.
    m_orderStatus->sizeToFit();
    m_orderStatus->setRight(m_card->width() - kOrderInset);
    m_orderStatus->setTop(kOrderInset);
    ui::Size title = m_orderName->sizeThatFits({ textWidth - (m_orderStatus->isHidden() ? 0 : m_orderStatus->width() + 5), 40 });
    m_orderName->setFrame({ left, kOrderInset, title.width, std::min(title.height, 40.0) });
    m_shopName->sizeToFit(textWidth);
    m_shopName->setOrigin({ left, m_orderName->bottom() + 4 });
    m_orderNowPrice->sizeToFit();
    m_orderNowPrice->setLeft(left);
    // Price and count hang from the picture's bottom edge, so a title of one or two lines doesn't
    // move them.
    m_orderNowPrice->setBottom(m_orderImageView->bottom());
    m_orderAmount->sizeToFit();
    m_orderAmount->setRight(m_card->width() - kOrderInset);
    m_orderAmount->setBottom(m_orderImageView->bottom());
}
