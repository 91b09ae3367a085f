#include "media/music/ZAVOLocalMusicViewController.h"

#include "media/music/ZAVOLocalMusicListCell.h"
#include "media/music/ZAVOMusicPageTestFixture.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"

using platform::store::Key;
namespace fs = std::filesystem;

namespace {

class ZAVOLocalMusicViewControllerTest : public ZAVOMusicPageTestFixture {
protected:
    // A downloaded song of an album, its file in the music folder.
    std::shared_ptr<Music> downloadedSong(const std::string& id, int32_t seqId, const std::string& referId)
    {
        auto song = context().insert<Music>();
        song->setMusicId(id);
        song->setSeqId(seqId);
        song->setTitle("歌" + id);
        song->setAuthor("童声合唱团");
        song->setSongTime("00:15");
        song->setReferId(referId);
        song->setFileUrl("http://127.0.0.1:8090/files/music/" + id + ".mp3");
        song->setLocalPath(musictest::writeSong(id + ".mp3", 1.0).string());
        return song;
    }
    std::shared_ptr<ZAVOLocalMusicViewController> openDownloads(bool beginPlay = false)
    {
        ZAVOViewControllerTransManage::sharedInstance().gotoLocalMusicListControllerBeginPlay(beginPlay);
        settle(0.5);
        return topAs<ZAVOLocalMusicViewController>();
    }
    std::string lastPlayedFile() const
    {
        return player->sources.empty() ? std::string() : player->sources.back().path.filename().string();
    }
};

TEST_F(ZAVOLocalMusicViewControllerTest, EveryAlbumsDownloadsInOneList)
{
    downloadedSong("a1", 1, "A");
    downloadedSong("b3", 3, "B");
    auto streamed = context().insert<Music>();
    streamed->setMusicId("c1");
    streamed->setReferId("C");
    auto gone = downloadedSong("d2", 2, "D");
    fs::remove(gone->localPath());
    auto page = openDownloads(true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "我的下载");
    ASSERT_EQ(page->musicArray().size(), 2U);
    EXPECT_EQ(page->musicArray()[0]->musicId(), "b3");
    EXPECT_EQ(page->musicArray()[1]->musicId(), "a1");
    // A song whose file has gone is not downloaded any more.
    EXPECT_EQ(gone->localPath(), "");
    EXPECT_EQ(page->countLabel()->text(), "共2首");
    // It stands on the page's white, below the pink backdrop: not in white.
    EXPECT_NE(page->countLabel()->textColor(), ui::Color::whiteColor());
    // beginPlay: the first song, as a local file, without a question.
    EXPECT_EQ(lastPlayedFile(), "b3.mp3");
    EXPECT_EQ(player->sources.back().kind, platform::media::AudioDataSource::Kind::File);
    expectScreenshot("music-downloads");
}

TEST_F(ZAVOLocalMusicViewControllerTest, EmptyListShowsItsPictureAndControlsDoNothing)
{
    auto page = openDownloads(true);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->tableView()->viewWithTag(ZAVOMusicPlayerViewController::kNoContentTag));
    EXPECT_EQ(page->countLabel()->text(), "");
    tapView(*page->playButton());
    tapView(*page->nextButton());
    tapView(*page->previousButton());
    EXPECT_TRUE(player->sources.empty());
    expectScreenshot("music-downloads-empty");
}

TEST_F(ZAVOLocalMusicViewControllerTest, DeletingThePlayingSongIsRefused)
{
    downloadedSong("a1", 1, "A");
    auto page = openDownloads(true);
    ASSERT_TRUE(page);
    page->commitEditingStyle(*page->tableView(), ui::TableViewCellEditingStyle::Delete, { 0, 0 });
    settle(0.5);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "请先停止播放后再删除");
    answer("确定");
    EXPECT_EQ(page->musicArray().size(), 1U);
    EXPECT_TRUE(fs::exists(page->musicArray()[0]->localPath()));
}

TEST_F(ZAVOLocalMusicViewControllerTest, DeleteRemovesTheFileAndTheSongForGood)
{
    downloadedSong("a1", 1, "A");
    auto second = downloadedSong("b2", 2, "B");
    std::string file = second->localPath();
    context().save();
    auto page = openDownloads();
    ASSERT_TRUE(page);
    tapView(*page->previousButton()); // the last row (a1) plays: index 1
    EXPECT_EQ(page->currentIndex(), 1);
    page->commitEditingStyle(*page->tableView(), ui::TableViewCellEditingStyle::Delete, { 0, 0 });
    settle(0.5);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "确定删除该首音乐?");
    answer("删除");
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(page->musicArray().size(), 1U);
    // The index kept its row number, which is now past the end: no song.
    EXPECT_EQ(page->currentIndex(), -1);
    // The store was saved: read afresh, the song is gone.
    platform::store::Context::resetDefaultContext();
    EXPECT_FALSE(context().findFirst<Music>(Key("musicId") == "b2"));
    EXPECT_TRUE(context().findFirst<Music>(Key("musicId") == "a1"));
}

TEST_F(ZAVOLocalMusicViewControllerTest, LeavingHandsTheListOverAndTheBarReopensIt)
{
    downloadedSong("a1", 1, "A");
    downloadedSong("b2", 2, "B");
    auto page = openDownloads(true);
    ASSERT_TRUE(page);
    nav->popToRootViewController(false);
    settle();
    EXPECT_EQ(InfoStatusBar::sharedView()->stringLabel()->text(), "    正在播放: 我的下载－歌b2");
    EXPECT_EQ(ZAVOBackgroundPlayManager::sharedManager().playingMusicAlbumId(), "local_music_albumId");
    songEnds(); // background play goes on to the next song
    EXPECT_EQ(lastPlayedFile(), "a1.mp3");
    // The bar now shows the next song, which background play put there:
    // its tap, too, opens the downloads again, which take the list back
    // where background play is.
    window->tap({ 150, 10 });
    settle(0.6);
    EXPECT_FALSE(InfoStatusBar::isVisible());
    auto again = topAs<ZAVOLocalMusicViewController>();
    ASSERT_TRUE(again);
    EXPECT_NE(again, page);
    EXPECT_EQ(again->currentIndex(), 1);
    EXPECT_EQ(again->playState(), 1);
    EXPECT_EQ(player->calls.back(), "resume");
}

} // namespace
