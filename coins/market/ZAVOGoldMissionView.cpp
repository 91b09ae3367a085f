/*
 * Shows two fixed texts and an arrow, and hands a tap to the shared router. The texts are set and
 * sized once in the constructor; later layouts only move the views to fit the tile's current
 * bounds.
 */
#include "coins/market/ZAVOGoldMissionView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

ZAVOGoldMissionView::ZAVOGoldMissionView(std::string title, std::string descript)
    : ZAVOBaseView()
    , m_title(std::move(title))
    , m_descript(std::move(descript))
{
    // White stands in when dayColor gives no colour.
    setBackgroundColor(dayColor().value_or(ui::Color::whiteColor()));
    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_titleLabel->setTextColor(ZAVOColor::red());
    m_titleLabel->setText(m_title);
    m_titleLabel->sizeToFit();
    addSubview(m_titleLabel);
    m_desLabel = ui::View::make<ui::Label>();
    m_desLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_desLabel->setTextColor(ui::Color::white(0.6));
    m_desLabel->setText(m_descript);
    m_desLabel->sizeToFit();
    addSubview(m_desLabel);
    m_rightImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("右边箭头"));
    m_rightImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(m_rightImgView);
    autoLayoutSubViews();
    // The block captures nothing, so it does not tie the tile's lifetime to itself.
    setViewTapBlock([] { ZAVOViewControllerTransManage::sharedInstance().goToGoldMissionViewController(); });
}

void ZAVOGoldMissionView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    autoLayoutSubViews();
}

// The labels meet around the middle with a gap of 2: in a tile 70 high the title ends at 34 and
// the grey line starts at 36. The arrow keeps 15 from the right edge whatever the width.
void ZAVOGoldMissionView::autoLayoutSubViews()
{
    double middle = bounds().height() / 2;
    m_rightImgView->setCenterY(middle);
    m_rightImgView->setRight(bounds().width() - 15);
    m_titleLabel->setLeft(10);
    m_titleLabel->setBottom(middle - 1);
    m_desLabel->setLeft(m_titleLabel->left());
    m_desLabel->setTop(middle + 1);
}
