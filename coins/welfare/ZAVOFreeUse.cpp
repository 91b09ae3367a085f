/*
 * Builds the tile's views once in the constructor; later layout passes just move them. Texts are
 * set and fitted first, since the positions depend on the labels' sizes, and then
 * autoLayoutSubViews places everything. Each layoutSubviews runs the same method again with the
 * bounds of that moment.
 */
#include "coins/welfare/ZAVOFreeUse.h"

#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

ZAVOFreeUse::ZAVOFreeUse(std::string title, std::string descript, std::string imgName, uint32_t welFarviewType)
    : ZAVOBaseView()
    , m_welFarviewType(welFarviewType)
    , m_title(std::move(title))
    , m_descript(std::move(descript))
    , m_imgName(std::move(imgName))
{
    setBackgroundColor(dayColor().value_or(ui::Color::whiteColor()));
    m_containerView = ui::View::make<ui::View>();
    addSubview(m_containerView);

    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    // A type other than these two leaves the label its default text colour.
    if (m_welFarviewType == kFreeTrial)
        m_titleLabel->setTextColor(ui::Color::rgb(174, 117, 234));
    else if (m_welFarviewType == kNewUserGift)
        m_titleLabel->setTextColor(ui::Color::rgb(100, 200, 160));
    m_titleLabel->setText(m_title);
    m_titleLabel->sizeToFit();
    m_containerView->addSubview(m_titleLabel);

    m_descriptLabel = ui::View::make<ui::Label>();
    m_descriptLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_descriptLabel->setTextColor(ui::Color::white(0.6));
    m_descriptLabel->setText(m_descript);
    m_descriptLabel->sizeToFit();
    m_containerView->addSubview(m_descriptLabel);

    m_centerImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed(m_imgName));
    m_containerView->addSubview(m_centerImgView);
    autoLayoutSubViews();
}

void ZAVOFreeUse::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    autoLayoutSubViews();
}

void ZAVOFreeUse::autoLayoutSubViews()
{
    // Goes from top to bottom, as each origin reads the bottom edge of the view above. The
    // picture's bottom is thus the block's height: a block of 80 in a tile of 100 starts at y =
    // 10, one of 120 at y = -10, sticking out equally at both ends.
    double width = bounds().width();
    m_titleLabel->setOrigin({ 10, 0 });
    m_descriptLabel->setOrigin({ m_titleLabel->left(), m_titleLabel->bottom() + 2 });
    m_centerImgView->setOrigin({ (width - m_centerImgView->width()) / 2, m_descriptLabel->bottom() + 10 });
    double height = m_centerImgView->bottom();
    m_containerView->setFrame({ 0, (bounds().height() - height) / 2, width, height });
}
