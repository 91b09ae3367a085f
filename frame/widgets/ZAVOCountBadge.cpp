/*
 * Draws a count as a label centred on a background picture, both subviews of the badge. The two
 * setCount overloads choose a font and a picture size, then hand over to applyCount, which stores
 * the number, fills or hides the parts and centres the label. The size has to be set before
 * applyCount, as the centring reads the picture's frame. The dot mode and the part setters bypass
 * applyCount, so they neither change the stored count nor move the label.
 */
#include "frame/widgets/ZAVOCountBadge.h"

#include <string>

ZAVOCountBadge::ZAVOCountBadge(ui::Rect frame) : ZAVOBaseView(frame)
{
    m_countBackgroundView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 14.5, 15 });
    m_countBackgroundView->setImage(ui::Image::imageNamed("角标"));
    addSubview(m_countBackgroundView);

    m_countLabel = ui::View::make<ui::Label>(ui::Rect { 0, 0, 30, 30 });
    m_countLabel->setBackgroundColor(ui::Color::clear());
    m_countLabel->setTextColor(ui::Color::whiteColor());
    m_countLabel->setTextAlignment(ui::TextAlignment::Center);
    m_countLabel->setFont(ui::Font::systemFontOfSize(9));
    // The label is larger than the picture and hangs over on all four sides: centred at (7.25,
    // 7.5), its 30 x 30 frame starts at (-7.75, -7.5).
    m_countLabel->setCenter(m_countBackgroundView->center());
    addSubview(m_countLabel);
}

std::shared_ptr<ZAVOCountBadge> ZAVOCountBadge::badgeWithCount(int32_t count)
{
    auto badge = ui::View::make<ZAVOCountBadge>(ui::Rect { 0, 0, 14.5, 15 });
    badge->setCount(count);
    return badge;
}

void ZAVOCountBadge::setCount(int32_t count)
{
    m_countLabel->setFont(ui::Font::systemFontOfSize(9));
    m_countBackgroundView->setSize({ 14.5, 15 });
    applyCount(count);
}

void ZAVOCountBadge::setCount(int32_t count, ui::Size size)
{
    m_countLabel->setFont(ui::Font::systemFontOfSize(11));
    m_countBackgroundView->setSize(size);
    applyCount(count);
}

void ZAVOCountBadge::applyCount(int32_t count)
{
    m_count = count;
    if (count != 0) {
        m_countLabel->setText(std::to_string(count));
        m_countLabel->setHidden(false);
        m_countBackgroundView->setHidden(false);
    } else {
        // The text is left as it was.
        m_countLabel->setHidden(true);
        m_countBackgroundView->setHidden(true);
    }
    m_countLabel->setCenter(m_countBackgroundView->center());
}

void ZAVOCountBadge::showCountBadgeNoNumber()
{
    m_countBackgroundView->setSize({ 12, 12 });
    m_countBackgroundView->setHidden(false);
    m_countLabel->setHidden(false);
    m_countLabel->setText("");
}

void ZAVOCountBadge::setCountBackgroundView(std::shared_ptr<ui::ImageView> view)
{
    if (!view) // the badge always has its parts
        return;
    if (m_countBackgroundView)
        m_countBackgroundView->removeFromSuperview();
    m_countBackgroundView = std::move(view);
    // Index 0 puts the picture beneath the label; added at the end it would cover the number.
    insertSubview(m_countBackgroundView, 0);
}

void ZAVOCountBadge::setCountLabel(std::shared_ptr<ui::Label> label)
{
    if (!label)
        return;
    if (m_countLabel)
        m_countLabel->removeFromSuperview();
    m_countLabel = std::move(label);
    addSubview(m_countLabel);
}
