/*
 * Lays out a row with an icon, a title, a red detail text and an arrow, setting fonts, colors and
 * positions again at every layout pass.
 */
#include "questions/ZAVOPutQuestionCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

ZAVOPutQuestionCell::ZAVOPutQuestionCell()
    : TableViewCell(ui::TableViewCellStyle::Value1)
{
    setAccessoryView(ui::View::make<ui::ImageView>(ui::Image::imageNamed("cell的箭头")));
    m_iconView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("免费提问"));
    addSubview(m_iconView);
}

void ZAVOPutQuestionCell::layoutSubviews()
{
    // The base class places the labels first; the positions below adjust its result.
    TableViewCell::layoutSubviews();
    auto& title = textLabel();
    title.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    title.setTextColor(ui::Color::black());
    title.setLeft(57);
    m_iconView->setLeft(15);
    // The icon sits in the cell itself, so the title's middle is converted to cell coordinates.
    m_iconView->setCenterY(title.convertPointTo({ 0, title.bounds().midY() }, this).y);
    auto& detail = detailTextLabel();
    detail.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    detail.setTextColor(ZAVOColor::red());
    detail.sizeToFit();
    if (auto& arrow = accessoryView())
        detail.setCenterY(arrow->convertPointTo({ 0, arrow->bounds().midY() }, detail.superview()).y);
    // Comes after sizeToFit, because the right edge depends on the fitted width.
    detail.setRight(width() - 30);
}
