/*
 * Draws one group as a heading above a grid of buttons. The setters only store the group and the
 * block; refresh is what puts them on screen, rebuilding the buttons from the group. Row height
 * and button places come from static methods that share the column count and line height, so a
 * table can ask for the height before it has a cell.
 */
#include "knowledge/ZAVOTipsGroupCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "knowledge/ZAVOTipsGroup.h"
#include "platform/ui/text/Font.h"

namespace {

// calLabelFrame: the size the name needs within 200 by 40.
ui::Size calLabelFrame(const ui::Label& label)
{
    return UILabelZAVOAdditions::calLabelFrameWithBoundSize(label, { 200, 40 });
}

} // namespace

ZAVOTipsGroupCell::ZAVOTipsGroupCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    const double w = ZAVOScreen::width();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // This frame is provisional: refresh shrinks the label to its text.
    m_nameLabel = ui::View::make<ui::Label>(ui::Rect { 10, 10, w, 35 });
    m_nameLabel->setBackgroundColor(ui::Color::clear());
    m_nameLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_nameLabel->setTextColor(ZAVOColor::purpleGrey());
    m_nameLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    contentView().addSubview(m_nameLabel);

    m_backView = ui::View::make<ui::View>(ui::Rect { 0, 0, w, 35 });
    m_backView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_backView);

    m_bottomLine = UIViewZAVOAddition::ZAVOLineView();
    m_bottomLine->setWidth(w);
    m_bottomLine->setHidden(true);
    contentView().addSubview(m_bottomLine);
}

int64_t ZAVOTipsGroupCell::cellHeightForTipsGroup(const platform::Json& group)
{
    auto count = static_cast<int64_t>(ZAVOTipsGroup::keywordsOf(group).size());
    // Rounds up: 5 keywords give 1 full line and 1 begun, so 2 lines and a height of 25 + 90 =
    // 115.
    int64_t lines = count / kColumns + (count % kColumns != 0 ? 1 : 0);
    return 25 + static_cast<int64_t>(kLineHeight) * lines;
}

ui::Rect ZAVOTipsGroupCell::keywordFrame(size_t index, double width)
{
    // Four columns with 10 at each side and 6 between.
    const double buttonWidth = (width - 38) / kColumns;
    const auto column = static_cast<double>(index % kColumns);
    const auto line = static_cast<double>(index / kColumns);
    return { 10 + column * (buttonWidth + 6), kLineHeight * line, buttonWidth, kButtonHeight };
}

void ZAVOTipsGroupCell::refresh()
{
    // A reused cell still carries the last group's buttons. They must leave the view here, since
    // clearing the vector alone does not detach them.
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();

    m_nameLabel->setText(ZAVOTipsGroup::nameOf(m_tipGroup));
    // The order counts: the size is measured from the text just set, and the keyword area below is
    // placed from the label's new bottom.
    m_nameLabel->setSize(calLabelFrame(*m_nameLabel));
    m_backView->setFrame({ 0, m_nameLabel->bottom() + 10, ZAVOScreen::width(),
        static_cast<double>(cellHeightForTipsGroup(m_tipGroup)) });

    auto keywords = ZAVOTipsGroup::keywordsOf(m_tipGroup);
    for (size_t i = 0; i < keywords.size(); ++i) {
        auto button = ui::View::make<ZAVOSmallButton>(keywordFrame(i, ZAVOScreen::width()));
        button->setBackgroundColor(ui::Color::rgb(250, 250, 250));
        button->setTitle(ZAVOTipsGroup::nameOf(keywords[i]));
        button->setTitleColor(ui::Color::white(0.2));
        button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
        button->setCornerRadius(3);
        button->setBorderWidth(0.5);
        button->setBorderColor(ui::Color::rgb(229, 229, 229));
        // The cell outlives no keyword it shows: the block gets the keyword
        // as it is now, and the cell only weakly.
        std::weak_ptr<ui::View> weak = weak_from_this();
        // The cell owns its buttons and a button its action, so a strong capture would form a
        // cycle. The block is looked up at the tap, so one set after refresh is used too; without
        // a block the tap does nothing.
        button->addAction([weak, keyword = keywords[i]](ui::Control&) {
            auto self = std::static_pointer_cast<ZAVOTipsGroupCell>(weak.lock());
            if (self && self->m_tipsGroupBlock)
                self->m_tipsGroupBlock(keyword);
        }, ui::ControlEvent::TouchUpInside);
        m_backView->addSubview(button);
        m_buttons.push_back(button);
    }
}
