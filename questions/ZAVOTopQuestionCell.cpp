/*
 * Builds a one-line question row from a card, a label and a flag picture. The constructor makes
 * the three views once; refresh() fills the label and then lays out from left to right, since the
 * flag's place depends on the measured text. A model that is no Question leaves the former text
 * and frames standing.
 */
#include "questions/ZAVOTopQuestionCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/questions/Question.h"

ZAVOTopQuestionCell::ZAVOTopQuestionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    m_backView = ui::View::make();
    m_backView->setBackgroundColor(ui::Color::whiteColor());
    m_backView->setCornerRadius(5);
    m_backView->setClipsToBounds(true);
    contentView().addSubview(m_backView);

    m_contentLabel = ui::View::make<ui::Label>();
    m_contentLabel->setBackgroundColor(ui::Color::clear());
    m_contentLabel->setFont(ui::Font::systemFontOfSize(14));
    m_contentLabel->setTextColor(ZAVOColor::darkGrey());
    m_contentLabel->setNumberOfLines(1);
    m_contentLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    contentView().addSubview(m_contentLabel);

    m_topFlagImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("setTop"));
    contentView().addSubview(m_topFlagImgView);
}

void ZAVOTopQuestionCell::refresh()
{
    auto q = std::dynamic_pointer_cast<Question>(model());
    if (!q)
        return;
    const double width = ui::Screen::main().bounds().width();
    m_contentLabel->setText(ZAVORowText::shown(q->content()));
    // Of the 75 points kept back, 15 lie before the label, 10 after it and 50 are for the flag and
    // margin: a width of 375 bounds the text to 300.
    m_contentLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_contentLabel, { width - 75, 20 }));
    m_contentLabel->setLeft(15);
    // The extra 5 centres the label in the card, which spans 5 to 35: a height of 20 gives top 10
    // and centre 20.
    m_contentLabel->setTop((kHeight - m_contentLabel->height() + 5) * 0.5);
    if (auto flag = m_topFlagImgView->image())
        m_topFlagImgView->setSize(flag->size());
    m_topFlagImgView->setLeft(m_contentLabel->right() + 10);
    m_topFlagImgView->setCenterY(m_contentLabel->centerY());
    m_backView->setFrame({ 5, 5, width - 10, 30 });
}
