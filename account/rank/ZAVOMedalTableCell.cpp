/*
 * Builds a medal row once and fills it from its model on each refresh. The constructor makes the
 * subviews; refresh then places them in a chain, the name from the picture's right edge and the
 * description from the name's bottom, so the name must be framed first.
 */
#include "account/rank/ZAVOMedalTableCell.h"

#include "account/rank/ZAVOMedalPicture.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "platform/ui/core/Screen.h"
#include "service/account/UserMedal.h"

#include <algorithm>

ZAVOMedalTableCell::ZAVOMedalTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    double width = ui::Screen::main().bounds().width();
    m_medalImgView = ui::View::make<ui::ImageView>(ui::Rect { 12.5, 10, 40, 40 });
    m_medalImgView->setClipsToBounds(true);
    m_nameLabel = ui::View::make<ui::Label>(ui::Rect { 62.5, 13, 260, 20 });
    m_nameLabel->setClipsToBounds(true);
    m_nameLabel->setFont(ui::Font::systemFontOfSize(15));
    m_nameLabel->setTextColor(ui::Color::white(0.2));
    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_titleLabel->setFont(ui::Font::systemFontOfSize(12));
    m_titleLabel->setTextColor(ui::Color::white(0.4));
    m_separateLineView = UIViewZAVOAddition::ZAVOLineView();
    m_separateLineView->setFrame({ 60, 64.5, width - 60, 0.5 });
    contentView().addSubview(m_medalImgView);
    contentView().addSubview(m_nameLabel);
    contentView().addSubview(m_titleLabel);
    contentView().addSubview(m_separateLineView);
}

void ZAVOMedalTableCell::refresh()
{
    auto medal = std::dynamic_pointer_cast<UserMedal>(model());
    // A model of another type leaves the row's earlier content in place.
    if (!medal)
        return;
    ZAVOMedalPicture::show(m_medalImgView, *medal, medal->iosPic_1());
    double width = ui::Screen::main().bounds().width();
    m_nameLabel->setText(medal->title());
    ui::Size name = m_nameLabel->sizeThatFits({ 83, 100 });
    // The picture ends at 52.5, so the name starts at 62.5, as in the constructor.
    m_nameLabel->setFrame({ m_medalImgView->right() + 10, 13, std::min(name.width, 260.0), std::min(name.height, 20.0) });
    m_titleLabel->setText(medal->medalDesc());
    ui::Size title = m_titleLabel->sizeThatFits({ width - 120, 20 });
    // The caps keep the text above the line: the name ends at 33 at most, the description starts
    // by 43 and ends by 63. On a screen 375 wide it gets at most 255.
    m_titleLabel->setFrame({ m_nameLabel->left(), m_nameLabel->bottom() + 10, std::min(title.width, width - 120), std::min(title.height, 20.0) });
    m_separateLineView->setTop(64.5);
}
