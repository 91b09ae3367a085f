/*
 * Sets up the cell's colours, its two lines and its marker once, at construction, and leaves later
 * changes of height to clipping and the resizing mask.
 */
#include "frame/widgets/ZAVOPlainCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"

ZAVOPlainCell::ZAVOPlainCell(ui::TableViewCellStyle style, std::string reuseIdentifier) : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    commonInit();
}

void ZAVOPlainCell::commonInit()
{
    double w = ui::Screen::main().bounds().width();
    const ui::Color grey240 = ZAVOColor::lightGrey();
    const ui::Color grey230 = ui::Color::rgb(230, 230, 230);
    setClipsToBounds(true);
    setBackgroundColor(grey240);
    contentView().setBackgroundColor(grey240);

    // Starts at 45 yet is as wide as the screen, so it runs past the right edge of a screen-wide
    // cell, where clipping cuts it.
    m_grayBottomLine = ui::View::make<ui::View>(ui::Rect { 45, height() - 2, w, 0.5 });
    m_grayBottomLine->setBackgroundColor(grey230);
    m_grayBottomLine->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin);
    contentView().addSubview(m_grayBottomLine);

    // The fixed 480 serves cells up to that height without a resize; clipping hides the rest.
    m_grayVerticalLine = ui::View::make<ui::View>(ui::Rect { 25, 0, 0.5, 480 });
    m_grayVerticalLine->setBackgroundColor(grey230);
    contentView().insertSubview(m_grayVerticalLine, 0);

    m_triangleView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 10, 5 });
    m_triangleView->setImage(ui::Image::imageNamed("三角形"));
    m_triangleView->setHidden(true);
    contentView().addSubview(m_triangleView);
}
