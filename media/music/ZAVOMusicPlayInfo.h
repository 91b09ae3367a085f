#pragma once
// The hand-over record of a play list, passed between the player pages and
// background play. Its fields are the keys of the hand-over: "musicArray",
// "currentIndex", "albumImage", "albumTitle", "circulatePlay", "albumId"
// (the owner of the list: an album's topic id, or "local_music_albumId" for
// the downloads page) and "topicMusic" (the album; none for the downloads).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Music;
class TopicMusic;
namespace ui {
class Image;
}

struct ZAVOMusicPlayInfo {
    static constexpr const char* kLocalMusicAlbumId = "local_music_albumId";

    std::vector<std::shared_ptr<Music>> musicArray;
    int32_t currentIndex = -1;
    std::shared_ptr<ui::Image> albumImage;
    std::string albumTitle;
    bool circulatePlay = true;
    std::string albumId;
    std::shared_ptr<TopicMusic> topicMusic;
};
