/*
 * Drives the album page the way a user would and reads the outcome from the scripted player, the
 * page's own state, the alert and the bar. A typical case puts an album, and often its songs, in
 * the store, enters through the router with open(), taps buttons or fires player events, and then
 * compares lastPlayed() or the player's recorded calls and sources. Songs that a case does not
 * store come from the reply to "topic/detail.json". The player and the store live for a whole
 * test, so cases that loop or reopen a page clear the call log or use fresh ids between steps.
 */
#include "media/music/ZAVOMusicListViewController.h"

#include "media/music/ZAVOMusicListCell.h"
#include "media/music/ZAVOMusicPageTestFixture.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"
#include "service/media/TopicMusic.h"

using platform::store::Key;

namespace {

constexpr const char* kSongUrl = "http://127.0.0.1:8090/files/music/";

class ZAVOMusicListViewControllerTest : public ZAVOMusicPageTestFixture {
protected:
    // The first sample album, as the board stores it.
    std::shared_ptr<TopicMusic> album(const std::string& topicId = "music-album-01", const std::string& referId = "A1001",
        const std::string& title = "孕期胎教·安睡曲")
    {
        auto topic = context().insert<TopicMusic>();
        topic->setTopicId(topicId);
        topic->setReferId(referId);
        topic->setTitle(title);
        topic->setViewCount(5230);
        return topic;
    }
    // Songs stored for an album: seqId 1..count, "歌1".., streamed from s1.mp3...
    void storeSongs(const std::string& referId, int count)
    {
        // The page lists songs by falling seqId, so the storing order is turned round: with count
        // 3, row 0 is s3 and row 2 is s1. The musicIds start at m1 again on each call, which makes
        // them unique only while a test stores a single album's songs.
        for (int i = 1; i <= count; ++i) {
            auto song = context().insert<Music>();
            song->setSeqId(i);
            song->setMusicId("m" + std::to_string(i));
            song->setTitle("歌" + std::to_string(i));
            song->setReferId(referId);
            song->setMusicUrl(std::string(kSongUrl) + "s" + std::to_string(i) + ".mp3");
            song->setFileUrl(song->musicUrl());
        }
    }
    std::shared_ptr<ZAVOMusicListViewController> open(const std::shared_ptr<TopicMusic>& topic, bool beginPlay)
    {
        // The result is null whenever something other than the page is on top. An alert raised
        // while opening would have that effect too, because topAs() follows presented controllers,
        // so a test that expects the network question opens with beginPlay false.
        ZAVOViewControllerTransManage::sharedInstance().gotoMusicListControllerWithTopic(topic, beginPlay);
        waitSettling([this] { return delivered(); });
        settle(0.5);
        return topAs<ZAVOMusicListViewController>();
    }
    std::string lastPlayed() const
    {
        // Searches backwards for the newest entry that starts with "play " and keeps what follows
        // its last slash, so a URL ending in "/s2.mp3" gives "s2.mp3". The space in the prefix
        // matters, as it keeps out other calls whose names merely begin with "play".
        for (auto it = player->calls.rbegin(); it != player->calls.rend(); ++it)
            if (it->rfind("play ", 0) == 0)
                return it->substr(it->rfind('/') + 1);
        // An empty string means that nothing has been played since the log was last cleared.
        return {};
    }
    static std::string playLook(ZAVOMusicListViewController& page)
    {
        // A picture that is neither of the two gives "?", which fails any comparison instead of
        // passing for one of the states.
        auto image = page.playButton()->backgroundImageForState(ui::ControlState::Normal);
        return image == ui::Image::imageNamed("播放中") ? "播放中" : image == ui::Image::imageNamed("播放") ? "播放" : "?";
    }
};

TEST_F(ZAVOMusicListViewControllerTest, RouteWithBeginPlayStartsTheFirstSongWhenTheReplyComes)
{
    // No songs are stored for this album, so all three have to come from the reply.
    auto page = open(album(), true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "儿歌详情");
    ASSERT_EQ(page->musicArray().size(), 3U);
    // seqId descending: the album's third song comes first.
    EXPECT_EQ(page->musicArray()[0]->title(), "星星睡着了");
    EXPECT_EQ(lastPlayed(), "m1103.mp3");
    EXPECT_EQ(page->currentIndex(), 0);
    // In these tests playState is 1 while a song is playing and 0 once it is paused, has ended or
    // has failed.
    EXPECT_EQ(page->playState(), 1);
    EXPECT_EQ(playLook(*page), "播放中");
    EXPECT_TRUE(page->isCoverTurning());
    EXPECT_EQ(page->musicNameLabel()->text(), "星星睡着了");
    EXPECT_EQ(page->countLabel()->text(), "共3首");
    // The request to begin is used up by the first start.
    EXPECT_FALSE(page->beginPlay());
    auto request = server.lastRequest("/rest/topic/detail.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("topicId"), "music-album-01");
    // On Wi-Fi nothing was asked, and the page remembers it asked nobody.
    EXPECT_FALSE(alert());
    EXPECT_TRUE(defaults().boolForKey("music_prompt"));
}

TEST_F(ZAVOMusicListViewControllerTest, NextAndPreviousOnAFreshPage)
{
    // A fresh page behaves as if row 0 were current. Of s3, s2, s1, next takes row 1, which is s2,
    // and previous wraps round to row 2, which is s1. With one song both land on row 0 again.
    struct Case {
        int songs;
        bool next;
        const char* plays;
    } cases[] = {
        { 3, true, "s2.mp3" },  // no song yet: next plays the second
        { 3, false, "s1.mp3" }, // previous plays the last (seqId 1)
        { 1, true, "s1.mp3" },  // one song: next plays it
        { 1, false, "s1.mp3" },
    };
    int n = 0;
    for (auto& c : cases) {
        // Songs of earlier cases stay in the store, so a new referId (R1, R2 and so on) keeps each
        // page to its own.
        std::string referId = "R" + std::to_string(++n);
        storeSongs(referId, c.songs);
        auto page = open(album("album-" + referId, referId), false);
        ASSERT_TRUE(page);
        // Without this a tap that played nothing could pass on the previous case's entry.
        player->calls.clear();
        tapView(c.next ? *page->nextButton() : *page->previousButton());
        EXPECT_EQ(lastPlayed(), c.plays) << n;
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOMusicListViewControllerTest, NextAndPreviousGoAroundTheEnds)
{
    storeSongs("R", 3); // shown s3, s2, s1
    auto page = open(album("a", "R"), false);
    ASSERT_TRUE(page);
    tapView(*page->previousButton()); // the last: s1
    EXPECT_EQ(lastPlayed(), "s1.mp3");
    tapView(*page->nextButton()); // past the end: the first
    EXPECT_EQ(lastPlayed(), "s3.mp3");
    tapView(*page->previousButton()); // before the first: the last
    EXPECT_EQ(lastPlayed(), "s1.mp3");
    EXPECT_EQ(page->currentIndex(), 2);
    // Row 0 was playing one tap earlier, so its 0 below shows that the mark moves to the new song
    // and does not stay behind on the old one.
    EXPECT_EQ(page->musicArray()[2]->playStatus(), 1);
    EXPECT_EQ(page->musicArray()[0]->playStatus(), 0);
}

TEST_F(ZAVOMusicListViewControllerTest, EndOfASongWithAndWithoutLoop)
{
    storeSongs("R", 2);
    auto page = open(album("a", "R"), true);
    ASSERT_TRUE(page);
    EXPECT_EQ(lastPlayed(), "s2.mp3");
    // Loop is on without any tap: s2 on row 0 is followed by s1 on row 1, and the next end wraps
    // back to row 0.
    songEnds();
    EXPECT_EQ(lastPlayed(), "s1.mp3");
    EXPECT_EQ(page->currentIndex(), 1);
    songEnds(); // the last song's end starts the first
    EXPECT_EQ(lastPlayed(), "s2.mp3");

    tapView(*page->rightButton()); // loop off
    EXPECT_FALSE(page->circulatePlay());
    // Sources are counted because lastPlayed() could not tell a restart here: s2 is already the
    // last song played, and playing it again would give the same name.
    size_t plays = player->sources.size();
    songEnds();
    EXPECT_EQ(player->sources.size(), plays);
    // With loop off the page stops at the song that ended although s1 comes after it, so the index
    // stays at 0.
    EXPECT_EQ(page->currentIndex(), 0);
    EXPECT_EQ(page->playState(), 0);
    EXPECT_EQ(playLook(*page), "播放");
    EXPECT_FALSE(page->isCoverTurning());
    EXPECT_EQ(page->remainingLabel()->text(), "00:00");
    // Play again: the ended song starts anew.
    tapView(*page->playButton());
    EXPECT_EQ(player->sources.size(), plays + 1);
    EXPECT_EQ(lastPlayed(), "s2.mp3");
}

TEST_F(ZAVOMusicListViewControllerTest, MobileNetworkAsksOncePerPageOnlyForStreamedSongs)
{
    onMobileNetwork();
    storeSongs("R", 2);
    // m2 has the higher seqId and is therefore row 0, the downloaded one. m1 on row 1 stays
    // streamed, and it is what next reaches from a fresh page.
    auto downloaded = context().findFirst<Music>(Key("musicId") == "m2");
    // A real file is written because a song whose file cannot be found is treated as not
    // downloaded, and would then ask like a streamed one.
    downloaded->setLocalPath(musictest::writeSong("m2.mp3", 1.0).string());
    auto page = open(album("a", "R"), false);
    ASSERT_TRUE(page);
    // A streamed song (the second row) asks; "暂不播放" leaves the page paused.
    tapView(*page->nextButton());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "亲, 你将使用3G/2G网络播放音乐, 会消耗流量哦");
    answer("暂不播放");
    // The question comes before the player is given a source, so a refusal leaves no trace there.
    EXPECT_TRUE(player->sources.empty());
    EXPECT_EQ(page->playState(), 0);
    EXPECT_EQ(page->musicArray()[1]->playStatus(), 0);
    // Asked once on this page: the next start plays at once.
    tapView(*page->playButton());
    EXPECT_FALSE(alert());
    EXPECT_EQ(lastPlayed(), "s1.mp3");

    // A new page asks again, but not for a downloaded song (the first row).
    nav->popToRootViewController(false);
    settle();
    // The album is new but the referId is the same, so this page shows the same two songs with its
    // own, still unasked question.
    page = open(album("a2", "R"), false);
    ASSERT_TRUE(page);
    tapView(*page->playButton());
    EXPECT_FALSE(alert());
    // The missing alert alone would also fit a tap that did nothing; the source's kind shows that
    // the local file was really started.
    EXPECT_EQ(player->sources.back().kind, platform::media::AudioDataSource::Kind::File);
}

TEST_F(ZAVOMusicListViewControllerTest, BufferingAndFailureShowOnThePage)
{
    storeSongs("R", 2);
    auto page = open(album("a", "R"), true);
    ASSERT_TRUE(page);
    player->changeState(5, 0);
    EXPECT_EQ(hudText(), "缓冲中...");
    player->changeState(3, 5);
    EXPECT_EQ(hudText(), "");
    player->loaded = false;
    player->changeState(32, 3);
    EXPECT_EQ(hudText(), "歌曲播放失败");
    EXPECT_EQ(page->playState(), 0);
    EXPECT_FALSE(page->isCoverTurning());
    // A failure keeps the list and the current row, which is what lets the next tap on play find
    // the same song.
    EXPECT_EQ(page->currentIndex(), 0);
    EXPECT_EQ(page->musicArray().size(), 2U);
    // The next play starts that song again.
    size_t plays = player->sources.size();
    // Again the count of sources is what proves the start, since s2 was the last song played
    // before the failure as well.
    tapView(*page->playButton());
    EXPECT_EQ(player->sources.size(), plays + 1);
    EXPECT_EQ(lastPlayed(), "s2.mp3");
}

TEST_F(ZAVOMusicListViewControllerTest, LeavingHandsOverAndTheBarBringsThePageBack)
{
    auto page = open(album(), true);
    ASSERT_TRUE(page);
    // The log is cleared once and never again in this test, so the count of plays at the end
    // covers both leaving the page and coming back.
    player->calls.clear();
    nav->popToRootViewController(false);
    settle();
    // Background play holds the album, the song goes on, the bar tells which.
    EXPECT_TRUE(InfoStatusBar::isVisible());
    EXPECT_EQ(InfoStatusBar::sharedView()->stringLabel()->text(), "    正在播放: 孕期胎教·安睡曲－星星睡着了");
    EXPECT_EQ(player->calls, (std::vector<std::string> { "resume" }));
    EXPECT_EQ(ZAVOBackgroundPlayManager::sharedManager().playingMusicAlbumId(), "music-album-01");
    expectScreenshot("music-bar-over-page");
    // A tap on the bar opens a new page for the album, which goes on with
    // the same song (no new start).
    window->tap({ 150, 10 });
    settle(0.6);
    auto again = topAs<ZAVOMusicListViewController>();
    ASSERT_TRUE(again);
    // The first page is still held by this test, so the new one cannot have been given its address
    // and the comparison is reliable.
    EXPECT_NE(again, page);
    EXPECT_FALSE(InfoStatusBar::isVisible());
    EXPECT_EQ(again->currentIndex(), 0);
    EXPECT_EQ(again->playState(), 1);
    EXPECT_EQ(player->calls.back(), "resume");
    EXPECT_EQ(std::count_if(player->calls.begin(), player->calls.end(), [](auto& c) { return c.rfind("play", 0) == 0; }), 0);
}

TEST_F(ZAVOMusicListViewControllerTest, TheBarOpensTheAlbumOnceThePageIsGoneAndCoversTheClock)
{
    struct Case {
        const char* name;
        bool nextSongFirst; // background play has moved on and shown the bar itself
    };
    const Case cases[] = { { "the page's bar", false }, { "background play's bar", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this test's hold on the page, so the tap further down has to
            // work from what background play keeps.
            auto page = open(album(), true);
            ASSERT_TRUE(page);
            nav->popToRootViewController(false);
            settle();
        } // the page that handed the list over is gone
        ASSERT_EQ(topScreen(), home);
        ASSERT_TRUE(InfoStatusBar::isVisible());
        if (c.nextSongFirst) {
            // No page is open now, so it is background play that has to react to the end of the
            // song and keep the bar up.
            songEnds();
            ASSERT_TRUE(InfoStatusBar::isVisible());
        }
        settle(0.5);
        EXPECT_TRUE(ui::Application::shared().isStatusBarHidden()) << "the bar stands where the clock was";
        window->tap({ 150, 10 });
        settle(0.6);
        auto again = topAs<ZAVOMusicListViewController>();
        ASSERT_TRUE(again) << "a tap opens the album being played";
        ASSERT_TRUE(again->topicMusic());
        EXPECT_EQ(again->topicMusic()->topicId(), "music-album-01");
        EXPECT_EQ(again->playState(), 1);
        EXPECT_FALSE(InfoStatusBar::isVisible());
        EXPECT_FALSE(ui::Application::shared().isStatusBarHidden()) << "the clock comes back with the bar gone";
        nav->popToRootViewController(false);
        settle();
        // Popping a page that is playing puts the bar up, as the first pop in this loop did, so it
        // is taken down before the next case begins.
        InfoStatusBar::dismiss();
        settle(0.5);
    }
}

TEST_F(ZAVOMusicListViewControllerTest, ASongPausedWhileAwayStaysPausedWhenItsPageComesBack)
{
    {
        auto page = open(album(), true);
        ASSERT_TRUE(page);
        nav->popToRootViewController(false);
        settle();
    }
    ASSERT_TRUE(InfoStatusBar::isVisible());
    // Another page's player pauses the song (as a video does).
    ZAVOSoundManager::sharedManager().pause();
    // Leaving the page logged a "resume" of its own, which would spoil the count below.
    player->calls.clear();
    window->tap({ 150, 10 });
    settle(0.6);
    auto again = topAs<ZAVOMusicListViewController>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->currentIndex(), 0);
    EXPECT_EQ(again->playState(), 0);
    EXPECT_EQ(playLook(*again), "播放");
    EXPECT_EQ(std::count(player->calls.begin(), player->calls.end(), "resume"), 0) << "nothing plays by itself";
    // Play goes on with the same song, not a new start.
    tapView(*again->playButton());
    EXPECT_EQ(again->playState(), 1);
    EXPECT_EQ(player->calls.back(), "resume");
    EXPECT_EQ(std::count_if(player->calls.begin(), player->calls.end(), [](auto& c) { return c.rfind("play", 0) == 0; }), 0);
}

TEST_F(ZAVOMusicListViewControllerTest, AnAlbumWithoutSongsShowsTheEmptyPicture)
{
    // The reply succeeds but names no songs, and none are stored for "E". That makes it an empty
    // album, which gets the picture, and not a failed load.
    server.route("GET", "/rest/topic/detail.json", devservice::Reply::envelope(R"({"referObj":{"albumId":"E"}})"));
    auto page = open(album("e", "E", "空专辑"), true);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->tableView()->viewWithTag(ZAVOMusicPlayerViewController::kNoContentTag));
    // Together with beginPlay these taps try three ways to start a song, and none may reach into
    // the empty list.
    tapView(*page->playButton());
    tapView(*page->nextButton());
    EXPECT_TRUE(player->sources.empty());
    EXPECT_EQ(page->countLabel()->text(), "共0首");
}

TEST_F(ZAVOMusicListViewControllerTest, RemainingTimeIsMinutesAndSeconds)
{
    // 192 seconds are 3 * 60 + 12, hence "03:12". 3599 is the last second before the hour and
    // still fits; 3600 falls back to "00:00", and so does a negative time.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = { { 0, "00:00" }, { 59, "00:59" }, { 192, "03:12" }, { 3599, "59:59" }, { 3600, "00:00" }, { -3, "00:00" } };
    for (auto& c : cases)
        EXPECT_EQ(ZAVOMusicPlayerViewController::remainingText(c.seconds), c.text) << c.seconds;
}

} // namespace
