#pragma once
// ZAVOBackgroundPlayManager: keeps a play list playing after its page has
// gone. A page hands its list over as it leaves (or as the app resigns
// active); the manager takes the sound manager's callbacks, lets the song go
// on, moves to the next song at the end when loop play is on and shows the
// now-playing bar. The page of the same list takes it back as it appears;
// the manager keeps the record until another list (or none) is handed over.
//
// Main loop only.
#include "media/music/ZAVOMusicPlayInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZAVOBackgroundPlayManager {
public:
    static constexpr const char* kNowPlayingPrefix = "    正在播放: ";

    static ZAVOBackgroundPlayManager& sharedManager();
    static void resetForTests();

    // A record: take the list over and go on playing its current song. None:
    // forget the held list; the song, the callbacks and the bar stay.
    void musicPlayStatusChangedWithMusicDataInfo(std::shared_ptr<ZAVOMusicPlayInfo> info);
    // The held record when its "albumId" is `albumId` (it stays held).
    std::shared_ptr<ZAVOMusicPlayInfo> musicInfoDictionaryWithAlbumId(const std::string& albumId) const;
    void playMusicWithResume(bool resume);
    void musicePlayend();
    // Pushes a new album page (the held album), or a new downloads page.
    void revisitMusicListViewControllerWithTopicMusic(const std::shared_ptr<TopicMusic>& topicMusic);
    void revisitLocalMusicViewController();
    // The bar's tap: the page of the list being played (the album's, or the
    // downloads'). It opens that page even once the page that handed the list
    // over is gone; the list is read at the tap, the given one when none is
    // held any more.
    static std::function<void()> revisitAction(const ZAVOMusicPlayInfo& info);
    std::string playingMusicAlbumId() const;

    const std::shared_ptr<ZAVOMusicPlayInfo>& musicDictionary() const { return m_musicDictionary; }
    int32_t currentIndex() const { return m_currentIndex; }

    // "    正在播放: " + album + "－" + song.
    static std::string nowPlayingText(const std::string& albumTitle, const std::string& songTitle);

private:
    std::shared_ptr<ZAVOMusicPlayInfo> m_musicDictionary;
    int32_t m_currentIndex = -1;
};
