/*
 * Draws one trial as a card with picture, title, count and state button. The constructor builds
 * the views once without final positions, refresh fills them from the current model, and
 * layoutSubviews places them. Because a cell is reused for other trials, refresh has to reset
 * whatever an earlier model left behind, and its callbacks check that what they were made for
 * still exists.
 */
#include "shop/trial/ZAVOFreeUserTableCell.h"

#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/shop/TryItem.h"
#include "shop/trial/ZAVOTrialRowParts.h"
#include "shop/trial/ZAVOTryItemAction.h"

#include <algorithm>

namespace {

const char* buttonTitle(int state)
{
    switch (state) {
    case TryItem::kEnded:
        return "已结束";
    case TryItem::kNotStarted:
        return "未开始";
    case TryItem::kApplied:
        return "已申请";
    default:
        return "免费申请";
    }
}

} // namespace

ZAVOFreeUserTableCell::ZAVOFreeUserTableCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    m_backView = ZAVOTrialRowParts::card(*this);
    m_imgView = ZAVOTrialRowParts::picture({ 10, 10, 90, 90 });
    m_backView->addSubview(m_imgView);
    m_titleLabel = ZAVOTrialRowParts::label("HiraginoSansGB-W6", 15, ZAVOColor::darkGrey(), 2);
    m_backView->addSubview(m_titleLabel);
    m_freeUseButton = UIButtonZAVOAdditions::createZAVOButton();
    m_freeUseButton->setCornerRadius(5);
    m_freeUseButton->setClipsToBounds(true);
    m_freeUseButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_freeUseButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    m_backView->addSubview(m_freeUseButton);
    m_countLabel = ZAVOTrialRowParts::label("HiraginoSansGB-W3", 11, ZAVOColor::grey(), 1);
    m_backView->addSubview(m_countLabel);
}

double ZAVOFreeUserTableCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

void ZAVOFreeUserTableCell::refresh()
{
    auto item = std::dynamic_pointer_cast<TryItem>(model());
    m_titleLabel->setText(item ? item->tryDesc() : "");
    // A negative num is raised to 0, so -3 reads "提供0份", as does a row without a model.
    m_countLabel->setText("提供" + std::to_string(item ? std::max<int64_t>(item->num(), 0) : 0) + "份");

    // Actions add up on a reused button, so the old ones go first; otherwise one tap could also
    // open the trial shown here before, and a row no longer open would still react.
    m_freeUseButton->removeAllActions();
    // Without a TryItem the row counts as ended, which keeps the button inert and means the open
    // branch below always has an item.
    int state = item ? item->currentItemType() : TryItem::kEnded;
    m_freeUseButton->setTitle(buttonTitle(state));
    if (state == TryItem::kOpen) {
        m_freeUseButton->setBackgroundColor(ui::Color::clear());
        m_freeUseButton->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
        m_freeUseButton->setBackgroundImage(ui::Image::imageNamed("首页头部背景"), ui::ControlState::Normal);
        // The button belongs to the cell and holds this action, so a strong reference to the cell
        // would form a cycle and neither would be freed. The tap does nothing once the cell or the
        // item is gone.
        std::weak_ptr<TryItem> weakItem = item;
        std::weak_ptr<ui::View> weakSelf = weak_from_this();
        m_freeUseButton->addAction(
            [weakSelf, weakItem](ui::Control&) {
                auto shown = weakItem.lock();
                if (weakSelf.lock() && shown)
                    ZAVOTryItemAction::gotoFreeUseDetail(shown->detailUrl(), shown->tryItemId());
            },
            ui::ControlEvent::TouchUpInside);
    } else {
        // Takes off the pattern that an open trial may have left on this reused button.
        m_freeUseButton->setBackgroundImage(nullptr, ui::ControlState::Normal);
        UIButtonZAVOAdditions::styleAsSecondary(*m_freeUseButton);
    }

    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    std::weak_ptr<TryItem> shownItem = item;
    // The picture may arrive after the cell has moved on to another trial, so it is wanted only
    // while the model is still the item that asked for it. The check for a non-null model matters:
    // an empty model and an expired item would otherwise compare equal.
    ZAVOTrialRowParts::show(m_imgView, item ? item->picUrl() : "", [weakSelf, shownItem] {
        auto self = std::static_pointer_cast<ZAVOFreeUserTableCell>(weakSelf.lock());
        return self && self->model() && self->model() == shownItem.lock();
    });
    setNeedsLayout();
}

void ZAVOFreeUserTableCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    // For a row 320 wide the card is 310 and the text starts at 110. The button spans 225 to 300,
    // the title gets 190 and the count 105, ending 10 before the button. The card's top margin of
    // 5 plus its height of 110 make up kHeight.
    double cardWidth = bounds().width() - 10;
    m_backView->setFrame({ 5, 5, cardWidth, 110 });
    double textLeft = m_imgView->right() + 10;
    m_freeUseButton->setFrame({ cardWidth - 10 - 75, m_imgView->bottom() - 27, 75, 27 });
    ui::Size title = m_titleLabel->sizeThatFits({ cardWidth - 10 - textLeft, 1000 });
    m_titleLabel->setFrame({ textLeft, m_imgView->top(), cardWidth - 10 - textLeft, title.height });
    ui::Size count = m_countLabel->sizeThatFits({ 1000, 1000 });
    m_countLabel->setFrame({ textLeft, m_imgView->bottom() - count.height, m_freeUseButton->left() - 10 - textLeft,
        count.height });
}
