/*
 * Fills and lays out a fixed-height row for one TryOrder. The constructor builds the card, picture
 * and labels once. refresh() then writes the model's values into them and asks for a layout, and
 * layoutSubviews() measures those texts to place them. Since one cell serves many orders in turn,
 * refresh() writes each field even when it has nothing to show.
 */
#include "shop/trial/ZAVOAccountWelfareTableCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/DateFormatter.h"
#include "service/shop/TryOrder.h"
#include "shop/orders/ZAVOShopOrderStyle.h"
#include "shop/trial/ZAVOTrialRowParts.h"

namespace {

using Style = ZAVOShopOrderStyle;

ui::Color red() { return ZAVOColor::red(); }

struct Status {
    const char* text;
    ui::Color color;
};

// A code outside 0 to 3 gives nullopt, which refresh() turns into an empty label: status 7 shows
// no text, in the default red.
std::optional<Status> statusOf(int status)
{
    switch (status) {
    case 0:
        return Status { "审核中...", red() };
    case 1:
        return Status { "审核通过", Style::violet() };
    case 2:
        return Status { "不通过", Style::violet() };
    case 3:
        return Status { "完成", Style::violet() };
    default:
        return std::nullopt;
    }
}

} // namespace

ZAVOAccountWelfareTableCell::ZAVOAccountWelfareTableCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    m_backView = ZAVOTrialRowParts::card(*this);
    m_orderImg = ZAVOTrialRowParts::picture({ 15, 15, 90, 90 });
    contentView().addSubview(m_orderImg);
    m_descLabel = ZAVOTrialRowParts::label("HiraginoSansGB-W3", 14, ui::Color::black(), 2);
    contentView().addSubview(m_descLabel);
    m_timeLabel = ZAVOTrialRowParts::label("HiraginoSansGB-W3", 12, Style::violet(), 1);
    contentView().addSubview(m_timeLabel);
    m_statueLabel = ZAVOTrialRowParts::label("HiraginoSansGB-W3", 12, red(), 1);
    contentView().addSubview(m_statueLabel);
}

double ZAVOAccountWelfareTableCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

void ZAVOAccountWelfareTableCell::refresh()
{
    auto order = std::dynamic_pointer_cast<TryOrder>(model());
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<TryOrder> shown = order;
    ZAVOTrialRowParts::show(m_orderImg, order ? order->picUrl() : "", [weakSelf, shown] {
        // The row may hold another order by the time the picture is ready, so the answer is yes
        // only while the model is still this order. The middle test matters: without it, an empty
        // model would equal an order that has been freed, both being null.
        auto self = std::static_pointer_cast<ZAVOAccountWelfareTableCell>(weakSelf.lock());
        return self && self->model() && self->model() == shown.lock();
    });
    m_descLabel->setText(order ? order->tryDesc() : "");
    auto created = order ? order->createTime() : std::nullopt;
    m_timeLabel->setText(created ? platform::DateFormatter("yyyy-MM-dd").stringFromDate(*created) : "");
    auto status = order ? statusOf(order->status()) : std::nullopt;
    m_statueLabel->setText(status ? status->text : "");
    m_statueLabel->setTextColor(status ? status->color : red());
    setNeedsLayout();
}

void ZAVOAccountWelfareTableCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    double cardWidth = bounds().width() - 10;
    m_backView->setFrame({ 5, 5, cardWidth, 120 });
    m_orderImg->setFrame({ 15, 15, m_backView->height() - 30, m_backView->height() - 30 });
    double left = m_orderImg->right() + 15;
    // In a row 375 wide the card is 365, so the text is 230 wide and runs from 120 to 350, inside
    // the card's right edge at 370.
    double textWidth = cardWidth - 135;
    ui::Size desc = m_descLabel->sizeThatFits({ textWidth, 1000 });
    m_descLabel->setFrame({ left, m_orderImg->top(), textWidth, desc.height });
    ui::Size time = m_timeLabel->sizeThatFits({ 1000, 1000 });
    m_timeLabel->setFrame({ left, m_descLabel->bottom() + 15, textWidth, time.height });
    ui::Size status = m_statueLabel->sizeThatFits({ 1000, 1000 });
    m_statueLabel->setFrame({ m_backView->right() - 15 - status.width, m_backView->bottom() - 15 - status.height,
        status.width, status.height });
}
