/*
 * Lays out a 44-point title bar from the screen's width rather than from the frame it is given.
 * The constructor places the background first, then the left button and the label, whose room
 * starts from the button's right edge. setTitle later fits the label to its text, and the two
 * trans methods detach and reattach the background.
 */
#include "frame/base/ZAVOTitleView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOScreen.h"

ZAVOTitleView::ZAVOTitleView(ui::Rect frame) : ZAVOBaseView(frame)
{
    double w = ZAVOScreen::width();
    // The background starts at y -20 and is 64 high, so clipping here would cut off its top 20
    // points.
    setClipsToBounds(false);

    m_backGroundImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, -20, w, 64 });
    m_backGroundImgView->setImage(ui::Image::imageNamed("顶部背景"));
    m_backGroundImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_backGroundImgView->setClipsToBounds(true);
    addSubview(m_backGroundImgView);

    m_leftButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_leftButton->setFrame({ 0, 2, 45, 40 });
    addSubview(m_leftButton);

    // The same margin on both sides keeps the label centred: at width 320, 45 + 10 = 55 and 320 -
    // 110 = 210.
    double left = m_leftButton->right() + 10;
    m_titleLabel = ui::View::make<ui::Label>(ui::Rect { left, 10, w - 2 * left, 20 });
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
    m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_titleLabel->setBackgroundColor(ui::Color::clear());
    setTitleFont(ui::Font::fontWithName("HiraginoSansGB-W6", 17));
    setTitleColor(ui::Color::whiteColor());
    addSubview(m_titleLabel);
}

void ZAVOTitleView::setTitle(const std::string& title)
{
    m_title = title;
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(title);
    double leftEdge = m_leftButton ? m_leftButton->right() : 0;
    // The room at width 320 with the 45-point button is 320 - 45 - 52 = 223. The size comes first,
    // since the centre and top below are worked out from it.
    ui::Size size = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_titleLabel, { ZAVOScreen::width() - leftEdge - 52, 64 });
    m_titleLabel->setSize(size);
    // The bar's own centre x, in the bar's coordinates as the platform's
    // frame arithmetic uses it.
    m_titleLabel->setCenterX(centerX());
    m_titleLabel->setTop((44 - m_titleLabel->height()) / 2);
}

const std::shared_ptr<ui::Button>& ZAVOTitleView::rightButton()
{
    if (!m_rightButton) {
        m_rightButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_rightButton->setFrame({ ZAVOScreen::width() - 65, 0, 60, 44 });
        addSubview(m_rightButton);
    }
    return m_rightButton;
}

void ZAVOTitleView::setTitleColor(const ui::Color& color)
{
    m_titleColor = color;
    if (m_titleLabel)
        m_titleLabel->setTextColor(color);
}

void ZAVOTitleView::setTitleFont(const ui::Font& font)
{
    m_titleFont = font;
    if (m_titleLabel)
        m_titleLabel->setFont(font);
}

ui::Rect ZAVOTitleView::titleFrame() const { return m_titleLabel ? m_titleLabel->frame() : ui::Rect {}; }

void ZAVOTitleView::transBackgroundToClear()
{
    setBackgroundColor(ui::Color::clear());
    m_backGroundImgView->removeFromSuperview();
}

void ZAVOTitleView::transBackGroundToDefaultColorWithAlpha(double alpha)
{
    // Reattached only while detached, so repeated calls just change the alpha. The left button can
    // have been replaced by one that is not in this bar; the image then goes to the very back.
    if (!m_backGroundImgView->superview()) {
        m_backGroundImgView->setAlpha(0);
        if (m_leftButton && m_leftButton->superview() == this)
            insertSubviewBelow(m_backGroundImgView, m_leftButton.get());
        else
            insertSubview(m_backGroundImgView, 0);
    }
    m_backGroundImgView->setAlpha(alpha);
}
