/*
 * Builds the header at a fixed height across the screen width and derives its frames from the
 * view's size and one stored offset. The constructor makes the three subviews before the first
 * layout, which uses them without null checks. setImgOffset stores a new offset and lays out at
 * once, so the picture follows a pull without waiting for the next layout pass.
 */
#include "community/subject/ZAVOSubjectDetailHeadView.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAddressPicture.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"

ZAVOSubjectDetailHeadView::ZAVOSubjectDetailHeadView(const std::string& imgurl, const std::string& title)
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kHeight })
{
    setBackgroundColor(ui::Color::whiteColor());

    m_imgView = ui::View::make<ui::ImageView>();
    m_imgView->setContentMode(ui::ContentMode::ScaleToFill);
    m_imgView->setClipsToBounds(true);
    addSubview(m_imgView);

    m_roundimgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed(kDotImageName));
    m_roundimgView->setSize({ 10, 10 });
    addSubview(m_roundimgView);

    m_label = ui::View::make<ui::Label>();
    m_label->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_label->setTextColor(ZAVOColor::darkGrey());
    m_label->setText(title);
    addSubview(m_label);

    layoutSubviews();
    ZAVOAddressPicture::load(m_imgView, imgurl, kPlaceholderImageName);
}

void ZAVOSubjectDetailHeadView::setImgOffset(double offset)
{
    if (offset == m_imgOffset)
        return;
    m_imgOffset = offset;
    setNeedsLayout();
    layoutSubviews();
}

void ZAVOSubjectDetailHeadView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    const double w = width();
    const double h = height();
    const double d = m_imgOffset;
    // Left and top at d / 2 and d, right at w − d / 2, bottom kept.
    const double bottom = h - kFootHeight;
    // With w 320, h 250 and d −40 the frame is x −20, y −40, width 360, height 240, so its bottom
    // stays at 200.
    m_imgView->setFrame({ d * 0.5, d, w - d, bottom - d });
    const double centreY = h - 25;
    m_roundimgView->setOrigin({ 15, centreY - 5 });
    // The label starts at 35, which leaves 15 points free on the right. Its height is measured
    // from the text, and the centre is set last because it depends on that height.
    m_label->setFrame({ m_roundimgView->right() + 10, 0, w - 50, 0 });
    m_label->setHeight(m_label->sizeThatFits({ w - 50, 0 }).height);
    m_label->setWidth(w - 50);
    m_label->setCenterY(centreY);
}
