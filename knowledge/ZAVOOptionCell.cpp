/*
 * Draws a setting row from four subviews that the constructor creates once and layoutSubviews
 * places. The constructor fixes fonts and colours but leaves icon, title and value empty for the
 * owner to fill through the accessors. Positions run from left to right, each depending on the one
 * before, so the room for the value follows from the width of the title.
 */
#include "knowledge/ZAVOOptionCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/text/Font.h"

namespace {

constexpr double kOptionIconSide = 40;
constexpr double kOptionMargin = 20;

} // namespace

ZAVOOptionCell::ZAVOOptionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::whiteColor());
    contentView().setBackgroundColor(ui::Color::whiteColor());

    // The y of 0 is provisional; layoutSubviews centres the icon once the row height is known.
    m_iconImage = ui::View::make<ui::ImageView>(ui::Rect { kOptionMargin, 0, kOptionIconSide, kOptionIconSide });
    contentView().addSubview(m_iconImage);

    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
    m_titleLabel->setTextColor(ui::Color::rgb(68, 68, 68));
    contentView().addSubview(m_titleLabel);

    m_desLabel = ui::View::make<ui::Label>();
    m_desLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
    m_desLabel->setTextColor(ZAVOColor::pink());
    m_desLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(m_desLabel);

    m_line = ui::View::make<ui::View>();
    m_line->setBackgroundColor(ui::Color::rgb(235, 235, 235));
    contentView().addSubview(m_line);
}

void ZAVOOptionCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView().bounds();
    // In a row 90 high the icon sits at (90 - 40) / 2 = 25 and ends at x 60, which puts the title
    // at 75.
    m_iconImage->setFrame({ kOptionMargin, (bounds.height() - kOptionIconSide) / 2, kOptionIconSide, kOptionIconSide });
    const double titleLeft = m_iconImage->frame().maxX() + 15;
    const double titleWidth = m_titleLabel->sizeThatFits({ 0, 0 }).width;
    m_titleLabel->setFrame({ titleLeft, 0, titleWidth, bounds.height() });
    const double valueLeft = titleLeft + titleWidth + 10;
    // With a row 375 wide and a title of 96 the value starts at 181 and gets 375 - 20 - 181 = 174.
    // A very long title would make this negative, hence the floor of 0.
    m_desLabel->setFrame({ valueLeft, 0, std::max(0.0, bounds.width() - kOptionMargin - valueLeft), bounds.height() });
    m_line->setFrame({ kOptionMargin, bounds.height() - 0.5, bounds.width() - kOptionMargin, 0.5 });
}
