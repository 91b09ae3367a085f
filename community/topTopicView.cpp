/*
 * Lays out one pinned post entirely in the constructor, each step measuring from the one before:
 * the title, the badge to its right, then the view's own size.
 */
#include "community/topTopicView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/community/Topic.h"

#include <algorithm>

using UILabelZAVOAdditions::calLabelFrameWithBoundSize;

topTopicView::topTopicView(std::shared_ptr<Topic> topic)
    : m_topic(std::move(topic))
{
    const double width = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::clear());
    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_titleLabel->setTextColor(ui::Color::black());
    m_titleLabel->setTextAlignment(ui::TextAlignment::Left);
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    // Without a post the title is empty and only the badge shows.
    m_titleLabel->setText(m_topic ? m_topic->title() : std::string());
    // The 80 covers the 10 before the title, the 10 after it, the badge's 30 and 30 spare: on a
    // screen 320 wide the title gets 240 at most and the badge ends at 290.
    ui::Size title = calLabelFrameWithBoundSize(*m_titleLabel, { width - 80, 18 });
    m_titleLabel->setFrame({ 10, 15, title.width, title.height });
    addSubview(m_titleLabel);

    m_badgeView = ui::View::make(ui::Rect { m_titleLabel->right() + 10, 15, 30, 14 });
    m_badgeView->setCornerRadius(2);
    m_badgeView->setClipsToBounds(true);
    m_badgeView->setBackgroundColor(ui::Color::rgb(255, 103, 145));
    auto pin = ui::View::make<ui::Label>();
    pin->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    pin->setTextColor(ui::Color::whiteColor());
    pin->setText("置顶");
    pin->setSize(calLabelFrameWithBoundSize(*pin, { 24, 24 }));
    pin->setCenter({ 15, 7 });
    m_badgeView->addSubview(pin);
    // On the title's middle: level with its top the badge rides above the
    // line, the title's line being taller than the badge.
    m_badgeView->setCenterY(m_titleLabel->centerY());
    addSubview(m_badgeView);

    // The title starts at 15, so one 18 high ends exactly at the view's height of 33; the badge's
    // 14 is the floor for a lower title.
    setSize({ width - 10, std::max(title.height, 14.0) + 15 });
}
