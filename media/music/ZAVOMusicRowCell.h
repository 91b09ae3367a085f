#pragma once
// The part the two song rows share (the album's and the downloads page's):
// the 50 x 50 thumbnail at the left with the play mark ("播放", "播放中"
// while the song plays), the title and, under it, the length and the author.
// The rows differ in sizes and fonts only (Metrics).
#include "media/music/ZAVOMusicPlayStatusCell.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class Music;
namespace ui {
class ImageView;
class Label;
class Image;
}

class ZAVOMusicRowCell : public ui::TableViewCell, public ZAVOMusicPlayStatusCell {
public:
    struct Metrics {
        double titleWidth;
        double timeFontSize;
        double authorFontSize;
        bool centredTitle;
    };

    ZAVOMusicRowCell(const std::string& reuseIdentifier, Metrics metrics);

    const std::shared_ptr<Music>& music() const { return m_music; }
    void setMusic(std::shared_ptr<Music> music) { m_music = std::move(music); }
    // Shows the song: picture, texts, play mark.
    virtual void refresh();
    void setPlayStatus(int32_t playStatus) override;
    void refreshPlayStatus();
    std::shared_ptr<ui::Image> musicImage() const;

    const std::shared_ptr<ui::ImageView>& musicImageView() const { return m_musicImageView; }
    const std::shared_ptr<ui::ImageView>& playImageView() const { return m_playImageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& countTimeLabel() const { return m_countTimeLabel; }
    const std::shared_ptr<ui::Label>& authorLabel() const { return m_authorLabel; }

protected:
    std::shared_ptr<Music> m_music;

private:
    Metrics m_metrics;
    std::shared_ptr<ui::ImageView> m_musicImageView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_countTimeLabel;
    std::shared_ptr<ui::Label> m_authorLabel;
    std::shared_ptr<ui::ImageView> m_playImageView;
};
