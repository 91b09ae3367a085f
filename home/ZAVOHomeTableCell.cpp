/*
 * Builds a card with one label on it in the constructor, then only changes the label's text.
 * refresh copies the stored content to the label through ZAVOHomeRowText::capped, so it has to run
 * after the content is set.
 */
#include "home/ZAVOHomeTableCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "home/ZAVOHomeRowText.h"
#include "platform/ui/text/Font.h"

ZAVOHomeTableCell::ZAVOHomeTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    m_backView = makeCardView();
    // 65 of the row's 70, which leaves 5 free below the card. The label copies this height, so it
    // is set first.
    m_backView->setHeight(kHeight - 5);
    contentView().addSubview(m_backView);

    m_contentLabel = ui::View::make<ui::Label>();
    m_contentLabel->setNumberOfLines(1);
    m_contentLabel->setFont(ui::Font::boldSystemFontOfSize(15));
    m_contentLabel->setTextColor(ZAVOColor::darkGrey());
    m_contentLabel->setFrame({ 15, 0, m_backView->width() - 30, m_backView->height() });
    m_backView->addSubview(m_contentLabel);
}

double ZAVOHomeTableCell::heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

void ZAVOHomeTableCell::refresh() { m_contentLabel->setText(ZAVOHomeRowText::capped(m_content)); }
