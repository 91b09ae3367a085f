/*
 * Lays out the card once in the constructor; after that only refresh changes it, rewriting the
 * title and picture address from model(). A missing model or one that is not a Feed empties both,
 * so a reused cell drops the last row's words. The height is fixed, so heightForModel ignores its
 * row.
 */
#include "home/ZAVOHomeAdvCell.h"

#include "home/ZAVOHomeRowText.h"
#include "home/ZAVOHomeShading.h"
#include "service/home/Feed.h"

ZAVOHomeAdvCell::ZAVOHomeAdvCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZAVOBaseTableCell(style, std::move(reuseIdentifier))
{
    contentView().setBackgroundColor(ui::Color::clear());
    m_backView = makeCardView();
    m_backView->setHeight(ZAVOSingleAdvView::kHeight);
    contentView().addSubview(m_backView);

    m_advView = ui::View::make<ZAVOSingleAdvView>();
    m_advView->setCornerRadius(5);
    m_advView->setClipsToBounds(true);
    m_advView->setWidth(m_backView->width());
    m_backView->addSubview(m_advView);

    // The shading goes under the tag, the title over the shading.
    m_shandowImgView = ZAVOHomeShading::shadingAtBottomOf(*m_advView);
    m_advView->insertSubviewBelow(m_shandowImgView, m_advView->tagButton().get());
    m_titleLabel = ZAVOHomeShading::titleLabelAtBottomOf(*m_advView, ui::Font::systemFontOfSize(15));
    // With no shading height the title stays where titleLabelAtBottomOf put it. The shading's
    // centre is in advView coordinates and the title's in the card's, so they match only while
    // advView sits at the card's top.
    if (m_shandowImgView->height() > 0)
        m_titleLabel->setCenterY(m_shandowImgView->centerY());
    m_backView->addSubview(m_titleLabel);
}

double ZAVOHomeAdvCell::heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

void ZAVOHomeAdvCell::refresh()
{
    auto feed = std::dynamic_pointer_cast<Feed>(model());
    m_titleLabel->setText(feed ? ZAVOHomeRowText::capped(feed->title()) : std::string());
    m_advView->setAdvPicUrl(feed ? feed->coverImg() : std::string());
}
