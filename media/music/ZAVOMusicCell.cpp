/*
 * Draws one album as a round cover with a play button, a title, a listen count and a thin line
 * below. The constructor builds the views once; refresh() then fills them from the current album
 * and lays them out downwards, so the title, the count and the line take their places from the
 * view above. The owner therefore sets the album before it calls refresh(). A tap on the play
 * button hands the album the cell holds at that moment to the stored block.
 */
#include "media/music/ZAVOMusicCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "media/music/ZAVOMusicPicture.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "service/media/TopicMusic.h"

#include <algorithm>

namespace {
const ui::Color kLineGrey { 0.902, 0.902, 0.902, 1 };
}

ZAVOMusicCell::ZAVOMusicCell(ui::Rect frame)
    : ui::CollectionViewCell(frame)
{
    // Ring and cover share the centre (60, 60): 120 / 2, and 5 + 110 / 2. That leaves a white rim
    // of 5 points, and a radius of half the side makes both views round.
    m_ring = ui::View::make<ui::View>(ui::Rect { 0, 0, 120, 120 });
    m_ring->setBackgroundColor(ui::Color::whiteColor());
    m_ring->setCornerRadius(60);
    m_ring->setClipsToBounds(true);
    m_ring->setBorderWidth(0.5);
    m_ring->setBorderColor(kLineGrey);
    contentView().addSubview(m_ring);
    m_musicImageView = ui::View::make<ui::ImageView>(ui::Rect { 5, 5, 110, 110 });
    m_musicImageView->setBackgroundColor(ui::Color::clear());
    m_musicImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_musicImageView->setClipsToBounds(true);
    m_musicImageView->setCornerRadius(55);
    contentView().addSubview(m_musicImageView);
    auto play = ui::Image::imageNamed("播放");
    ui::Size size = play ? play->size() : ui::Size { 40, 40 };
    m_playButton = ui::View::make<ui::Button>(ui::Rect { 0, 0, size.width, size.height });
    m_playButton->setBackgroundImage(play);
    // Both views lie in contentView(), so the centre can be copied as it is; added after the
    // cover, the button is drawn over it.
    m_playButton->setCenter(m_musicImageView->center());
    contentView().addSubview(m_playButton);
    m_titleLabel = ui::View::make<ui::Label>();
    m_titleLabel->setFont(ui::Font::systemFontOfSize(15));
    m_titleLabel->setTextColor(ui::Color::white(0.2));
    // One line, ended in "…" within the cell: a longer title would run
    // into the next album's.
    m_titleLabel->setNumberOfLines(1);
    m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    contentView().addSubview(m_titleLabel);
    m_listenedCountButton = ui::View::make<ui::Button>();
    m_listenedCountButton->setImage(ui::Image::imageNamed("播放次数"));
    m_listenedCountButton->setTitleColor(ui::Color::white(0.6));
    m_listenedCountButton->titleLabel()->setFont(ui::Font::systemFontOfSize(11));
    m_listenedCountButton->setTitleEdgeInsets({ 0, 5, 0, 0 });
    m_listenedCountButton->setUserInteractionEnabled(false);
    contentView().addSubview(m_listenedCountButton);
    m_lineView = ui::View::make<ui::View>();
    m_lineView->setBackgroundColor(kLineGrey);
    contentView().addSubview(m_lineView);
}

void ZAVOMusicCell::setPlayMusicBlock(PlayMusicBlock block)
{
    m_playMusicBlock = std::move(block);
    // Without this a reused cell would keep the earlier action too, and one tap would call the
    // block twice.
    m_playButton->removeTarget(nullptr, ui::ControlEvent::AllEvents);
    // The cell owns the button and the button its action, so a strong pointer here would keep the
    // cell alive for ever.
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_playButton->addAction([weak](ui::Control&) {
        auto self = std::static_pointer_cast<ZAVOMusicCell>(weak.lock());
        if (self && self->m_playMusicBlock)
            self->m_playMusicBlock(self->m_topicMusic);
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOMusicCell::refresh()
{
    if (!m_topicMusic)
        return;
    double centreX = m_ring->centerX();
    m_titleLabel->setText(m_topicMusic->title());
    // Measured within 140 points, then cut to the cell: in a cell 120 wide, a title of 135 gets
    // 120 and loses its tail.
    ui::Size title = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_titleLabel, { 140, 20 });
    m_titleLabel->setSize({ std::min(title.width, bounds().width()), title.height });
    m_titleLabel->setCenterX(centreX);
    m_titleLabel->setTop(m_ring->bottom() + 12);

    // An album nobody has played yet says "0" beside the headphones rather
    // than showing them bare.
    int64_t count = std::max<int64_t>(m_topicMusic->viewCount(), 0);
    m_listenedCountButton->setTitle(std::to_string(count));
    auto listen = ui::Image::imageNamed("收听");
    ui::Size listenSize = listen ? listen->size() : ui::Size { 12, 12 };
    double textWidth = m_listenedCountButton->titleLabel()->sizeThatFits({ 0, 0 }).width;
    // The 5 matches the title's left inset: a text 20 wide and a picture 12 wide give 37.
    m_listenedCountButton->setSize({ textWidth + listenSize.width + 5, listenSize.height });
    m_listenedCountButton->setCenterX(centreX);
    m_listenedCountButton->setTop(m_titleLabel->bottom() + 5);
    m_lineView->setFrame({ m_ring->left(), m_listenedCountButton->bottom() + 10, m_ring->width(), 0.5 });

    ZAVOMusicPicture::setAlbumCover(m_musicImageView, m_topicMusic.get());
}
