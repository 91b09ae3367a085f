/*
 * Builds the views of a song row once, in the constructor, and fills them again whenever refresh()
 * runs. Setting a song only stores it; the row shows it after refresh(), which measures the texts
 * and places each view from the one before it: thumbnail, title, length, author. The playing state
 * lives in the song and not in the row, so a row given another song shows that song's own mark.
 */
#include "media/music/ZAVOMusicRowCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "media/music/ZAVOMusicPicture.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"

namespace {

std::shared_ptr<ui::Label> greyLabel(double size, ui::TextAlignment alignment)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(size));
    label->setTextColor(ZAVOColor::darkGrey());
    label->setTextAlignment(alignment);
    label->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    return label;
}

// The text is set before measuring because the size is computed from the label itself, within
// `width` by 20 points.
void fit(const std::shared_ptr<ui::Label>& label, const std::string& text, double width)
{
    label->setText(text);
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { width, 20 }));
}

} // namespace

ZAVOMusicRowCell::ZAVOMusicRowCell(const std::string& reuseIdentifier, Metrics metrics)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
    , m_metrics(metrics)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    m_musicImageView = ui::View::make<ui::ImageView>(ui::Rect { 10, 0, 50, 50 });
    m_musicImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_musicImageView->setClipsToBounds(true);
    m_musicImageView->setCornerRadius(3);
    m_musicImageView->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(m_musicImageView);
    auto mark = ui::Image::imageNamed("播放");
    // When the picture cannot be loaded the mark still gets a size: 40 x 40 scaled by 0.6 gives 24
    // x 24.
    ui::Size size = mark ? mark->size() : ui::Size { 40, 40 };
    m_playImageView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, size.width * 0.6, size.height * 0.6 });
    m_playImageView->setImage(mark);
    // The mark is a subview of the 50 x 50 thumbnail, so (25, 25) is the thumbnail's middle and
    // not a point of the row.
    m_playImageView->setCenter({ 25, 25 });
    m_musicImageView->addSubview(m_playImageView);
    auto align = metrics.centredTitle ? ui::TextAlignment::Center : ui::TextAlignment::Left;
    m_titleLabel = greyLabel(15, align);
    m_countTimeLabel = greyLabel(metrics.timeFontSize, ui::TextAlignment::Center);
    m_authorLabel = greyLabel(metrics.authorFontSize, ui::TextAlignment::Center);
    contentView().addSubview(m_titleLabel);
    contentView().addSubview(m_countTimeLabel);
    contentView().addSubview(m_authorLabel);
}

void ZAVOMusicRowCell::refresh()
{
    // Without a song the row keeps what it showed before.
    if (!m_music)
        return;
    ZAVOMusicPicture::setPicture(m_musicImageView, m_music->imgUrl());
    fit(m_titleLabel, m_music->title(), m_metrics.titleWidth);
    // With the thumbnail at x 10 and 50 wide, the title starts at 10 + 50 + 10 = 70, 7 points
    // below the thumbnail's top.
    m_titleLabel->setOrigin({ m_musicImageView->right() + 10, m_musicImageView->top() + 7 });
    fit(m_countTimeLabel, m_music->songTime(), 50);
    m_countTimeLabel->setOrigin({ m_titleLabel->left(), m_titleLabel->bottom() + 5 });
    fit(m_authorLabel, m_music->author(), 100);
    m_authorLabel->setOrigin({ m_countTimeLabel->right() + 5, m_countTimeLabel->top() });
    refreshPlayStatus();
}

void ZAVOMusicRowCell::setPlayStatus(int32_t playStatus)
{
    // Written to the song first, since refreshPlayStatus() reads it back from there; with no song
    // the mark falls back to "播放".
    if (m_music)
        m_music->setPlayStatus(playStatus);
    refreshPlayStatus();
}

void ZAVOMusicRowCell::refreshPlayStatus()
{
    bool playing = m_music && m_music->playStatus() != 0;
    m_playImageView->setImage(ui::Image::imageNamed(playing ? "播放中" : "播放"));
}

std::shared_ptr<ui::Image> ZAVOMusicRowCell::musicImage() const
{
    return m_musicImageView->image();
}
