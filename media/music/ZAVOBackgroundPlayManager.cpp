/*
 * Keeps a handed-over play list going and mirrors the current song on the now-playing bar. A
 * hand-over stores the record and resumes the sound with this manager's callbacks; when a song
 * finishes, the progress callback leads to musicePlayend(), which starts the next one if the list
 * loops. m_currentIndex is the working position and is copied into the shared record on each play,
 * so whoever takes the record back finds the right song. Tapping the bar opens a page for the
 * list.
 */
#include "media/music/ZAVOBackgroundPlayManager.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "media/music/InfoStatusBar.h"
#include "media/music/ZAVOSoundManager.h"
#include "service/media/Music.h"
#include "service/media/TopicMusic.h"

namespace {

std::unique_ptr<ZAVOBackgroundPlayManager>& sharedPlayManager()
{
    static std::unique_ptr<ZAVOBackgroundPlayManager> manager;
    return manager;
}

} // namespace

ZAVOBackgroundPlayManager& ZAVOBackgroundPlayManager::sharedManager()
{
    if (!sharedPlayManager())
        sharedPlayManager() = std::make_unique<ZAVOBackgroundPlayManager>();
    return *sharedPlayManager();
}

void ZAVOBackgroundPlayManager::resetForTests()
{
    sharedPlayManager().reset();
}

std::string ZAVOBackgroundPlayManager::nowPlayingText(const std::string& albumTitle, const std::string& songTitle)
{
    return std::string(kNowPlayingPrefix) + albumTitle + "－" + songTitle;
}

// Resumes rather than plays, so a song under way is not started over. Passing null sets the index
// to -1, which playMusicWithResume() refuses.
void ZAVOBackgroundPlayManager::musicPlayStatusChangedWithMusicDataInfo(std::shared_ptr<ZAVOMusicPlayInfo> info)
{
    m_musicDictionary = std::move(info);
    if (!m_musicDictionary) {
        m_currentIndex = -1;
        return;
    }
    m_currentIndex = m_musicDictionary->currentIndex;
    playMusicWithResume(true);
}

std::shared_ptr<ZAVOMusicPlayInfo> ZAVOBackgroundPlayManager::musicInfoDictionaryWithAlbumId(const std::string& albumId) const
{
    if (m_musicDictionary && m_musicDictionary->albumId == albumId)
        return m_musicDictionary;
    return nullptr;
}

std::string ZAVOBackgroundPlayManager::playingMusicAlbumId() const
{
    return m_musicDictionary ? m_musicDictionary->albumId : std::string();
}

void ZAVOBackgroundPlayManager::playMusicWithResume(bool resume)
{
    auto info = m_musicDictionary;
    // The negative test must come before the cast, which would turn -1 into a huge unsigned
    // number. With three songs, 0 to 2 pass and 3 is refused; a refusal leaves the sound,
    // callbacks and bar as they were.
    if (!info || m_currentIndex < 0 || static_cast<size_t>(m_currentIndex) >= info->musicArray.size())
        return;
    info->currentIndex = m_currentIndex;
    auto music = info->musicArray[static_cast<size_t>(m_currentIndex)];
    // Looks the manager up when called instead of capturing this, so the callback stays valid
    // after resetForTests(). A newly made manager holds no list and ignores the end of the song.
    ZAVOSoundManager::ProgressBlock progress = [](int32_t, float, float, bool finished) {
        if (finished)
            ZAVOBackgroundPlayManager::sharedManager().musicePlayend();
    };
    ZAVOSoundManager::StateChangeBlock state = [](int32_t, int32_t) {};
    auto& sound = ZAVOSoundManager::sharedManager();
    if (resume) {
        sound.setProgressBlock(progress);
        sound.setStateChangeBlock(state);
        sound.resume();
    } else if (!music->localPath().empty()) {
        sound.startPlayingLocalFileWithName(music->localPath(), progress, state);
    } else {
        sound.startStreamingRemoteAudioFromURL(music->musicUrl(), false, progress, state);
    }
    InfoStatusBar::showInfoWithStatus(nowPlayingText(info->albumTitle, music->title()), revisitAction(*info));
}

// Steps on and wraps round: with three songs, index 2 becomes 3 and then 0. A list of one song
// goes from 0 to 1 and back to 0, so that song repeats.
void ZAVOBackgroundPlayManager::musicePlayend()
{
    auto info = m_musicDictionary;
    if (!info || !info->circulatePlay || info->musicArray.empty())
        return;
    m_currentIndex += 1;
    if (m_currentIndex >= static_cast<int32_t>(info->musicArray.size()))
        m_currentIndex = 0;
    playMusicWithResume(false);
}

// Which kind of page to open is settled when the bar is shown. The album is held weakly, so the
// bar's action does not keep it alive.
std::function<void()> ZAVOBackgroundPlayManager::revisitAction(const ZAVOMusicPlayInfo& info)
{
    bool local = info.albumId == ZAVOMusicPlayInfo::kLocalMusicAlbumId;
    std::weak_ptr<TopicMusic> album = info.topicMusic;
    return [local, album] {
        auto& manager = sharedManager();
        if (local)
            manager.revisitLocalMusicViewController();
        else
            manager.revisitMusicListViewControllerWithTopicMusic(album.lock());
    };
}

// The held list's album wins over the argument, which may be null if the album has gone by the
// time of the tap. With neither, no page opens.
void ZAVOBackgroundPlayManager::revisitMusicListViewControllerWithTopicMusic(const std::shared_ptr<TopicMusic>& topicMusic)
{
    auto topic = m_musicDictionary && m_musicDictionary->topicMusic ? m_musicDictionary->topicMusic : topicMusic;
    if (!topic)
        return;
    ZAVOViewControllerTransManage::sharedInstance().open("ZAVOMusicListViewController", { { ZAVOArgumentKeys::kTopicMusic, platform::store::ObjectPtr(topic) } },
        ZAVOViewControllerTransManage::Opening::Push, true);
}

void ZAVOBackgroundPlayManager::revisitLocalMusicViewController()
{
    ZAVOViewControllerTransManage::sharedInstance().open("ZAVOLocalMusicViewController", {},
        ZAVOViewControllerTransManage::Opening::Push, true);
}
