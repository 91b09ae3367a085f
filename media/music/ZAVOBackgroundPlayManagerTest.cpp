/*
 * Tests the background play manager and the now-playing bar together, with a scripted player in
 * place of real sound. Each test hands over a made-up album or shows the bar directly, then checks
 * the player's recorded calls, the held record and the bar's state. The sound manager, play
 * manager and bar are shared objects, so the fixture resets all three before and after each test
 * to keep one test's list or callbacks out of the next.
 */
#include "media/music/ZAVOBackgroundPlayManager.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "media/music/InfoStatusBar.h"
#include "media/music/ZAVOMusicTestFixture.h"
#include "media/music/ZAVOSoundManager.h"
#include "platform/store/Context.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"
#include "service/media/TopicMusic.h"

using musictest::ScriptedPlayer;

namespace {

class ZAVOBackgroundPlayManagerTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        auto scripted = std::make_unique<ScriptedPlayer>();
        // The raw pointer is taken before ownership moves to the sound manager. It is good only
        // until TearDown() resets that manager.
        player = scripted.get();
        ZAVOSoundManager::resetForTests(std::move(scripted));
        ZAVOBackgroundPlayManager::resetForTests();
        InfoStatusBar::resetForTests();
    }
    void TearDown() override
    {
        // The bar is taken down before the base fixture's own teardown.
        InfoStatusBar::resetForTests();
        ZAVOBackgroundPlayManager::resetForTests();
        ZAVOSoundManager::resetForTests();
        ZAVOFrameTestFixture::TearDown();
    }
    static ZAVOBackgroundPlayManager& manager() { return ZAVOBackgroundPlayManager::sharedManager(); }

    // Builds songs numbered from 0, with a URL but no local path set, so a newly started song
    // shows up in the calls as "play" and its URL. The index is stored unchecked, which lets a
    // test hand over a position outside the list.
    std::shared_ptr<ZAVOMusicPlayInfo> album(int32_t index, bool loop, int songs = 3)
    {
        auto& context = platform::store::Context::defaultContext();
        auto info = std::make_shared<ZAVOMusicPlayInfo>();
        for (int i = 0; i < songs; ++i) {
            auto music = context.insert<Music>();
            music->setMusicId("m" + std::to_string(i));
            music->setTitle("歌" + std::to_string(i));
            music->setMusicUrl("http://127.0.0.1/s" + std::to_string(i) + ".mp3");
            info->musicArray.push_back(music);
        }
        info->currentIndex = index;
        info->circulatePlay = loop;
        info->albumTitle = "孕期胎教·安睡曲";
        info->albumId = "music-album-01";
        info->topicMusic = context.insert<TopicMusic>();
        return info;
    }
    // The song under way comes to its end.
    void songEnds()
    {
        // Position is put level with length, so the song stands at its end when finish() is
        // called.
        player->length = 100;
        player->position = 100;
        player->finish();
    }
    // Reading the text creates the bar if there is none, so this does not show that the bar is on
    // screen; the tests ask isVisible() for that.
    static std::string barText() { return InfoStatusBar::sharedView()->stringLabel()->text(); }

    ScriptedPlayer* player = nullptr;
};

TEST_F(ZAVOBackgroundPlayManagerTest, TakesTheSongOverWithoutRestartingIt)
{
    auto info = album(1, true);
    manager().musicPlayStatusChangedWithMusicDataInfo(info);
    EXPECT_EQ(manager().currentIndex(), 1);
    // A lone "resume" shows that the hand-over did not start the song again.
    EXPECT_EQ(player->calls, (std::vector<std::string> { "resume" }));
    EXPECT_TRUE(InfoStatusBar::isVisible());
    EXPECT_EQ(barText(), "    正在播放: 孕期胎教·安睡曲－歌1");
    // Asking back with the owner's id gives the same record, still held.
    EXPECT_EQ(manager().musicInfoDictionaryWithAlbumId("music-album-01"), info);
    EXPECT_EQ(manager().musicInfoDictionaryWithAlbumId("music-album-01"), info);
    EXPECT_EQ(manager().musicInfoDictionaryWithAlbumId("music-album-02"), nullptr);
    EXPECT_EQ(manager().musicInfoDictionaryWithAlbumId(ZAVOMusicPlayInfo::kLocalMusicAlbumId), nullptr);
    EXPECT_EQ(manager().playingMusicAlbumId(), "music-album-01");
}

// Starts at index 1 of three songs: the first end moves to 2, the second steps to 3 and wraps to
// 0.
TEST_F(ZAVOBackgroundPlayManagerTest, LoopGoesOnToTheNextSongAndAroundTheEnd)
{
    auto info = album(1, true);
    manager().musicPlayStatusChangedWithMusicDataInfo(info);
    songEnds();
    EXPECT_EQ(player->calls.back(), "play http://127.0.0.1/s2.mp3");
    // The new position must reach the shared record too, not just the manager, or a page taking
    // the list back would show the wrong song.
    EXPECT_EQ(info->currentIndex, 2);
    EXPECT_EQ(barText(), "    正在播放: 孕期胎教·安睡曲－歌2");
    songEnds();
    EXPECT_EQ(player->calls.back(), "play http://127.0.0.1/s0.mp3");
    EXPECT_EQ(manager().currentIndex(), 0);
}

// With loop off, musicePlayend() returns before it touches the index, the player or the bar.
TEST_F(ZAVOBackgroundPlayManagerTest, WithoutLoopTheEndedSongStaysOnTheBar)
{
    manager().musicPlayStatusChangedWithMusicDataInfo(album(0, false));
    songEnds();
    EXPECT_EQ(player->calls, (std::vector<std::string> { "resume" }));
    EXPECT_EQ(barText(), "    正在播放: 孕期胎教·安睡曲－歌0");
    EXPECT_TRUE(InfoStatusBar::isVisible());
}

// The callback stays installed after the list is dropped, so the song's end still reaches the
// manager, which finds no record and does nothing.
TEST_F(ZAVOBackgroundPlayManagerTest, NoneForgetsTheListButLetsTheSongGoOn)
{
    manager().musicPlayStatusChangedWithMusicDataInfo(album(0, true));
    manager().musicPlayStatusChangedWithMusicDataInfo(nullptr);
    EXPECT_EQ(manager().currentIndex(), -1);
    EXPECT_EQ(manager().musicInfoDictionaryWithAlbumId("music-album-01"), nullptr);
    EXPECT_EQ(player->calls, (std::vector<std::string> { "resume" }));
    EXPECT_TRUE(InfoStatusBar::isVisible());
    // Its song's end no longer moves anywhere.
    songEnds();
    EXPECT_EQ(player->calls.size(), 1U);
}

TEST_F(ZAVOBackgroundPlayManagerTest, IndexOutsideTheListPlaysNothing)
{
    // These are the nearest values on either side of the valid range, 0 to 2. The bar stays hidden
    // because the range check comes before the call that shows it.
    for (int32_t index : { -1, 3 }) {
        manager().musicPlayStatusChangedWithMusicDataInfo(album(index, true));
        EXPECT_TRUE(player->calls.empty()) << index;
        EXPECT_FALSE(InfoStatusBar::isVisible()) << index;
    }
}

TEST_F(ZAVOBackgroundPlayManagerTest, TapOnTheBarRunsItsActionOnceAndHidesIt)
{
    int taps = 0;
    InfoStatusBar::showInfoWithStatus("    正在播放: 我的下载－歌0", [&] { ++taps; });
    // Half a second outlasts the 0.4 s fade, so the label has reached full alpha before the
    // picture is taken.
    settle(0.5);
    EXPECT_DOUBLE_EQ(InfoStatusBar::sharedView()->stringLabel()->alpha(), 1.0);
    expectScreenshot("now-playing-bar");
    window->tap({ 120, 10 });
    EXPECT_EQ(taps, 1);
    // Hidden counts from the tap itself, while the views are still fading; their removal is
    // checked after the next wait.
    EXPECT_FALSE(InfoStatusBar::isVisible());
    settle(0.5);
    // Faded out and taken off the window: a tap there reaches what lies below.
    EXPECT_EQ(InfoStatusBar::sharedView()->superview(), nullptr);
    window->tap({ 120, 10 });
    EXPECT_EQ(taps, 1);
}

TEST_F(ZAVOBackgroundPlayManagerTest, DismissForgetsTheAction)
{
    int taps = 0;
    InfoStatusBar::showInfoWithStatus("    正在播放: 我的下载－歌0", [&] { ++taps; });
    InfoStatusBar::dismiss();
    EXPECT_FALSE(InfoStatusBar::isVisible());
    EXPECT_FALSE(InfoStatusBar::sharedView()->actionBlock());
    // This tap lands before the fade has had time to run, so the views may still be on the window.
    // It must do nothing, as dismiss() has already removed the recognizers and the action.
    window->tap({ 120, 10 });
    settle(0.5);
    EXPECT_EQ(taps, 0);
}

} // namespace
