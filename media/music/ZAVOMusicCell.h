#pragma once
// ZAVOMusicCell: an album of the music board: the round cover with a play
// button on it, the title and the listen count (the picture alone when the
// count is 0), over a thin line.
#include "platform/ui/lists/CollectionViewCell.h"

#include <functional>
#include <memory>

class TopicMusic;
namespace ui {
class Button;
class ImageView;
class Label;
}

class ZAVOMusicCell final : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "collectionCell";
    using PlayMusicBlock = std::function<void(const std::shared_ptr<TopicMusic>& album)>;

    explicit ZAVOMusicCell(ui::Rect frame = {});
    std::string className() const override { return "ZAVOMusicCell"; }

    const std::shared_ptr<TopicMusic>& topicMusic() const { return m_topicMusic; }
    void setTopicMusic(std::shared_ptr<TopicMusic> album) { m_topicMusic = std::move(album); }
    // Binds the play button to the block (replacing earlier bindings).
    void setPlayMusicBlock(PlayMusicBlock block);
    void refresh();

    const std::shared_ptr<ui::ImageView>& musicImageView() const { return m_musicImageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& listenedCountButton() const { return m_listenedCountButton; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }

private:
    std::shared_ptr<TopicMusic> m_topicMusic;
    PlayMusicBlock m_playMusicBlock;
    std::shared_ptr<ui::View> m_ring;
    std::shared_ptr<ui::ImageView> m_musicImageView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_listenedCountButton;
    std::shared_ptr<ui::Button> m_playButton;
    std::shared_ptr<ui::View> m_lineView;
};
