/*
 * Drives a real album page with one stored song against a local server and checks what its row
 * shows and which files the download leaves. openAlbum() stores the song and opens the page, row()
 * fetches its cell, and state() packs the visible download state into one string to compare. Tests
 * that look at a row in mid-download make the server hold its reply, so the state can't run past
 * them. The others wait for the song's localPath or downloadIng to change.
 */
#include "media/music/ZAVOMusicListCell.h"

#include "media/music/ZAVOMusicListViewController.h"
#include "media/music/ZAVOMusicPageTestFixture.h"
#include "platform/foundation/Folders.h"
#include "platform/media/StreamTestServer.h"
#include "platform/ui/text/Label.h"
#include "service/media/Music.h"
#include "service/media/TopicMusic.h"

#include <fstream>
#include <sstream>

using platform::store::Key;
namespace fs = std::filesystem;

namespace {

class ZAVOMusicListCellTest : public ZAVOMusicPageTestFixture {
protected:
    void SetUp() override
    {
        ZAVOMusicPageTestFixture::SetUp();
        body = std::string(64 * 1024, 'a');
        // The letters run in a cycle of 26, so a piece that is lost, doubled or shifted shows up
        // in a comparison: byte 1000 is 'm' (1000 % 26 = 12), not 'a'.
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>('a' + i % 26);
    }
    // An album of one song whose file is at `path` of the stand-in.
    std::shared_ptr<ZAVOMusicListViewController> openAlbum(const std::string& path, const std::string& localPath = {})
    {
        auto topic = context().insert<TopicMusic>();
        topic->setTopicId("dl");
        topic->setReferId("DL");
        topic->setTitle("下载专辑");
        auto song = context().insert<Music>();
        song->setSeqId(1);
        song->setMusicId("m9");
        song->setTitle("小船");
        song->setAuthor("胎教乐团");
        song->setSongTime("03:12");
        song->setReferId("DL");
        song->setMusicUrl(server.url(path));
        song->setFileUrl(server.url(path));
        song->setLocalPath(localPath);
        // The request for the album's songs fails on purpose. The page keeps the songs it already
        // shows, so the stored song above stays in the row, untouched by a reply.
        server.route("GET", "/rest/topic/detail.json", devservice::Reply(500, "text/plain", "no"));
        ZAVOViewControllerTransManage::sharedInstance().gotoMusicListControllerWithTopic(topic, false);
        waitSettling([this] { return delivered(); });
        settle(0.5);
        return topAs<ZAVOMusicListViewController>();
    }
    std::shared_ptr<ZAVOMusicListCell> row(ZAVOMusicListViewController& page)
    {
        // The table needs a layout pass before it has a cell to give.
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOMusicListCell>(page.tableView()->cellForRowAtIndexPath({ 0, 0 }));
    }
    // Title, percent, selection and touch, parted by "|": "|42%|selected|touch" is a row without a
    // title, at 42 percent, that can be tapped to cancel. Touch is read from the hot button, the
    // one that takes the taps.
    static std::string state(ZAVOMusicListCell& cell)
    {
        return cell.downloadButton()->currentTitle() + "|" + cell.percentLabel()->text() + "|"
            + (cell.downloadButton()->isSelected() ? "selected" : "-") + "|"
            + (cell.downloadHotButton()->isUserInteractionEnabled() ? "touch" : "none");
    }
    static fs::path downloaded() { return ZAVODownloadHandler::getLocalFileDirectory() / "m9.mp3"; }
    static std::string fileText(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string body;
};

TEST_F(ZAVOMusicListCellTest, TheFourDownloadStates)
{
    auto page = openAlbum("dl/a.mp3");
    ASSERT_TRUE(page);
    auto cell = row(*page);
    ASSERT_TRUE(cell);
    auto& music = *cell->music();
    EXPECT_EQ(state(*cell), "||-|touch");
    music.setDownloadIng(true);
    music.setPercent(42);
    cell->refresh();
    EXPECT_EQ(state(*cell), "|42%|selected|touch");
    cell->setPercentNumber(-1, false);
    EXPECT_EQ(state(*cell), "下载失败||-|none");
    EXPECT_FALSE(music.downloadIng());
    cell->refresh(); // a failed row shows as not downloaded again
    EXPECT_EQ(state(*cell), "||-|touch");
    // No such file is needed: refresh() looks at whether the path is empty, not at the disk.
    music.setLocalPath("/somewhere/m9.mp3");
    cell->refresh();
    EXPECT_EQ(state(*cell), "已下载||-|none");
    expectScreenshot("music-row-states");
}

TEST_F(ZAVOMusicListCellTest, TapDownloadsAndTheRowSaysSo)
{
    server.route("GET", "/dl/a.mp3", devservice::Reply(200, "audio/mpeg", body));
    // With the reply held, no progress can replace "连接中..." before it is checked.
    server.hold("GET", "/dl/a.mp3");
    auto page = openAlbum("dl/a.mp3");
    auto cell = row(*page);
    tapView(*cell->downloadHotButton());
    EXPECT_EQ(state(*cell), "|连接中...|selected|touch");
    EXPECT_FALSE(defaults().boolForKey("music_prompt")); // Wi-Fi: nobody asked
    ASSERT_TRUE(server.waitForHeld(1));
    expectScreenshot("music-album-downloading");
    server.releaseAll();
    // The completion callback stores the path and then updates the row in the same call, so once
    // the path is seen from here the title is final too.
    ASSERT_TRUE(waitSettling([&] { return !cell->music()->localPath().empty(); }));
    EXPECT_EQ(state(*cell), "已下载||-|none");
    EXPECT_EQ(cell->music()->localPath(), downloaded().string());
    EXPECT_EQ(fileText(downloaded()), body);
    // Saved: the store read afresh has the file too.
    context().save();
    EXPECT_EQ(context().findFirst<Music>(Key("musicId") == "m9")->localPath(), downloaded().string());
}

TEST_F(ZAVOMusicListCellTest, WithoutALengthTheRowWaitsAndStillEndsDownloaded)
{
    mediatest::StreamTestServer live(body);
    auto page = openAlbum("unused.mp3");
    auto cell = row(*page);
    // The address is changed after the page has opened; download() reads fileUrl at the tap, so
    // this one counts.
    cell->music()->setFileUrl(live.url());
    cell->music()->setMusicId("m9");
    std::vector<std::string> seen;
    tapView(*cell->downloadHotButton());
    ASSERT_TRUE(waitSettling([&] {
        // Gathers the texts seen on the way, since a percent might show for a moment and be gone
        // at the end.
        seen.push_back(cell->percentLabel()->text());
        return !cell->music()->localPath().empty();
    }));
    // Empty is allowed because the final title clears the percent; a number such as "37%" would
    // mean a percent was worked out without a length.
    for (auto& text : seen)
        EXPECT_TRUE(text == "连接中..." || text.empty()) << text;
    EXPECT_EQ(state(*cell), "已下载||-|none");
    EXPECT_EQ(fileText(ZAVODownloadHandler::getLocalFileDirectory() / "m9.mp3"), body);
}

TEST_F(ZAVOMusicListCellTest, CancelWhileConnectingAndLateReportsChangeNothing)
{
    server.route("GET", "/dl/a.mp3", devservice::Reply(200, "audio/mpeg", body));
    server.hold("GET", "/dl/a.mp3");
    auto page = openAlbum("dl/a.mp3");
    auto cell = row(*page);
    tapView(*cell->downloadHotButton());
    // Makes sure the request is out before the second tap, which then cancels a running download.
    ASSERT_TRUE(server.waitForHeld(1));
    tapView(*cell->downloadHotButton());
    EXPECT_EQ(state(*cell), "||-|touch");
    settle(0.5);
    // Reports by hand what a transfer might still send after its cancel; the song is no longer
    // downloading, so both calls return at once.
    cell->setPercentNumber(50, false);
    cell->setPercentNumber(100, true);
    EXPECT_EQ(state(*cell), "||-|touch");
    EXPECT_TRUE(cell->music()->localPath().empty());
}

TEST_F(ZAVOMusicListCellTest, MobileNetworkAsksBeforeTheFirstDownload)
{
    // Has to come before the tap, which reads the network's state to decide whether to ask.
    onMobileNetwork();
    server.route("GET", "/dl/a.mp3", devservice::Reply(200, "audio/mpeg", body));
    server.hold("GET", "/dl/a.mp3");
    auto page = openAlbum("dl/a.mp3");
    auto cell = row(*page);
    tapView(*cell->downloadHotButton());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "亲, 你将使用3G/2G网络下载音乐, 会消耗流量哦");
    answer("暂不下载");
    EXPECT_EQ(state(*cell), "||-|touch");
    // Refusing must not have sent anything.
    EXPECT_EQ(server.requestCount("/dl/a.mp3"), 0U);
    // Asked once on this page: the next tap starts at once.
    tapView(*cell->downloadHotButton());
    EXPECT_FALSE(alert());
    EXPECT_EQ(state(*cell), "|连接中...|selected|touch");
}

TEST_F(ZAVOMusicListCellTest, AFailedDownloadSaysSo)
{
    auto page = openAlbum("dl/missing.mp3");
    auto cell = row(*page);
    tapView(*cell->downloadHotButton());
    // The row shows its failure before it clears downloadIng, so the title is in place when this
    // wait ends.
    ASSERT_TRUE(waitSettling([&] { return !cell->music()->downloadIng(); }));
    EXPECT_EQ(state(*cell), "下载失败||-|none");
}

TEST_F(ZAVOMusicListCellTest, ABrokenDownloadAsksForTheRest)
{
    server.route("GET", "/dl/a.mp3", devservice::Reply(200, "audio/mpeg", body));
    // What an earlier download left when it broke off.
    fs::create_directories(ZAVODownloadHandler::getTempFileDirectory());
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getTempFileDirectory() / "m9.mp3", body.substr(0, 1000)));
    auto page = openAlbum("dl/a.mp3");
    auto cell = row(*page);
    tapView(*cell->downloadHotButton());
    ASSERT_TRUE(waitSettling([&] { return !cell->music()->localPath().empty(); }));
    auto request = server.lastRequest("/dl/a.mp3");
    ASSERT_TRUE(request);
    // Bytes count from 0, so with 1000 of them on disk (0 to 999) the first one missing is 1000.
    // The comparison of the whole file then shows that the parts join without a gap or a repeat.
    EXPECT_EQ(request->header("Range"), "bytes=1000-");
    EXPECT_EQ(fileText(downloaded()), body);
}

TEST_F(ZAVOMusicListCellTest, LeavingThePageKeepsThePartialFile)
{
    server.route("GET", "/dl/a.mp3", devservice::Reply(200, "audio/mpeg", body));
    server.hold("GET", "/dl/a.mp3");
    fs::create_directories(ZAVODownloadHandler::getTempFileDirectory());
    ASSERT_TRUE(platform::Folders::writeAtomically(ZAVODownloadHandler::getTempFileDirectory() / "m9.mp3", body.substr(0, 10)));
    auto page = openAlbum("dl/a.mp3");
    // Held here so that the song can still be asked about after its page has left the stack.
    auto music = row(*page)->music();
    tapView(*row(*page)->downloadHotButton());
    ASSERT_TRUE(server.waitForHeld(1));
    nav->popToRootViewController(false);
    settle(0.5);
    // Leaving the page resets the song's download state, while the partial file stays for a later
    // download to carry on from.
    EXPECT_FALSE(music->downloadIng());
    EXPECT_EQ(music->percent(), 0);
    EXPECT_TRUE(fs::exists(ZAVODownloadHandler::getTempFileDirectory() / "m9.mp3"));
}

} // namespace
