/*
 * Builds the row's views once and refills them from a string dictionary each time the row is
 * shown. The caller stores a mission with setInfoDic and then calls refresh, which copies it into
 * the picture and labels; setInfoDic alone changes nothing on screen. refresh also asks for a
 * layout, because the labels' new widths decide where they sit.
 */
#include "coins/market/ZAVOGoldMissionCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

namespace {

std::shared_ptr<ui::Label> missionLabel(double size, const ui::Color& colour)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", size));
    label->setTextColor(colour);
    return label;
}

} // namespace

ZAVOGoldMissionCell::ZAVOGoldMissionCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    // The white band under the row's content (the platform's shape layer).
    m_backlayer = ui::View::make<ui::View>(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), 70 });
    // Added before the other views, so it lies behind them.
    m_backlayer->setBackgroundColor(ui::Color::whiteColor());
    contentView().addSubview(m_backlayer);
    m_typeImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 50, 50 });
    m_typeImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    contentView().addSubview(m_typeImgView);
    m_titleLabel = missionLabel(14, ui::Color::black());
    contentView().addSubview(m_titleLabel);
    m_ctitleLabel = missionLabel(12, ZAVOColor::purpleGrey());
    contentView().addSubview(m_ctitleLabel);
    m_infoLabel = missionLabel(14, ZAVOColor::purpleGrey());
    contentView().addSubview(m_infoLabel);
    m_rightImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed("右边箭头"));
    m_rightImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    contentView().addSubview(m_rightImgView);
    autoLayoutSubViews();
}

void ZAVOGoldMissionCell::refresh()
{
    // A missing key clears the text as well as hiding the label, so a reused cell keeps nothing of
    // its previous mission. The label is sized here because layout places it by its edges and
    // never sizes it.
    auto show = [this](const char* key, const std::shared_ptr<ui::Label>& label) {
        auto it = m_infoDic.find(key);
        label->setHidden(it == m_infoDic.end());
        label->setText(it == m_infoDic.end() ? std::string() : it->second);
        label->sizeToFit();
    };
    auto picture = m_infoDic.find(kTypeImg);
    m_typeImgView->setHidden(picture == m_infoDic.end());
    m_typeImgView->setImage(picture == m_infoDic.end() ? nullptr : ui::Image::imageNamed(picture->second));
    show(kTitleStr, m_titleLabel);
    show(kCtitleStr, m_ctitleLabel);
    show(kInfoStr, m_infoLabel);
    m_rightImgView->setHidden(false);
    setNeedsLayout();
}

void ZAVOGoldMissionCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    autoLayoutSubViews();
}

void ZAVOGoldMissionCell::autoLayoutSubViews()
{
    // In a row 70.5 high the middle is 35.25: the picture starts at 10.25, the title ends at 33.25
    // and the line under it starts at 38.25. Texts start at 10 + 50 + 10 = 70.
    const ui::Rect content = contentView().bounds();
    double middle = content.height() / 2;
    m_typeImgView->setFrame({ 10, middle - 25, 50, 50 });
    m_titleLabel->setLeft(m_typeImgView->right() + 10);
    m_titleLabel->setBottom(middle - 2);
    m_ctitleLabel->setLeft(m_titleLabel->left());
    m_ctitleLabel->setTop(middle + 3);
    m_rightImgView->setRight(bounds().width() - 10);
    m_rightImgView->setCenterY(middle);
    // Measured from the arrow's left edge, so the arrow must be placed first.
    m_infoLabel->setRight(m_rightImgView->left() - 10);
    m_infoLabel->setCenterY(middle);
}
