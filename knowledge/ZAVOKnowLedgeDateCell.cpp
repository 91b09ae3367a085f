/*
 * Drives one button through two paths. From outside, refresh() and setIsSelected() set the title
 * and look at once. From a tap, tapped() paints the selected look itself and holds the stored
 * action back until the font animation completes. Text given to setDateString() reaches the button
 * only at the next refresh().
 */
#include "knowledge/ZAVOKnowLedgeDateCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/text/Font.h"

namespace {

ui::Font titleFont(bool selected) { return ui::Font::fontWithName("HiraginoSansGB-W3", selected ? 14 : 12); }

} // namespace

ZAVOKnowLedgeDateCell::ZAVOKnowLedgeDateCell(ui::Rect frame) : ZAVOBaseCollectionViewCell(frame)
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    m_button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 70, 25 });
    // Half the 25-point height, so both ends are half circles.
    m_button->setCornerRadius(12.5);
    m_button->setClipsToBounds(true);
    m_button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    m_button->setTitleColor(ZAVOColor::red(), ui::ControlState::Selected);
    m_button->setBackgroundColor(ui::Color::clear());
    m_button->titleLabel()->setFont(titleFont(false));
    m_button->addAction([this](ui::Control&) { tapped(); }, ui::ControlEvent::TouchUpInside);
    contentView().addSubview(m_button);
}

void ZAVOKnowLedgeDateCell::layoutSubviews()
{
    ZAVOBaseCollectionViewCell::layoutSubviews();
    // The button fills the day's cell (a day of another year is wider).
    m_button->setFrame({ 0, 0, contentView().width(), m_button->height() });
}

void ZAVOKnowLedgeDateCell::refresh()
{
    m_button->setTitle(m_dateString);
    // Comes last and drops any earlier selection, so a caller that wants this day selected must
    // call setIsSelected(true) after refresh().
    setIsSelected(false);
}

void ZAVOKnowLedgeDateCell::setIsSelected(bool selected)
{
    m_isSelected = selected;
    m_button->setSelected(selected);
    m_button->setBackgroundColor(selected ? ui::Color::whiteColor() : ui::Color::clear());
    m_button->titleLabel()->setFont(titleFont(selected));
}

void ZAVOKnowLedgeDateCell::tapped()
{
    m_button->setSelected(true);
    m_button->setBackgroundColor(ui::Color::whiteColor());
    // The completion runs about a quarter of a second later, when the cell may be gone, so it
    // checks the weak pointer before it reads a member through `this`.
    std::weak_ptr<ui::View> weak = weak_from_this();
    auto button = m_button;
    ui::Animator::animate(
        0.25, [button] { button->titleLabel()->setFont(titleFont(true)); },
        [weak, this](bool) {
            if (weak.lock() && m_cellActionBlock)
                m_cellActionBlock();
        });
}
