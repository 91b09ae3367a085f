/*
 * Drives the music board through the router against a scripted server and checks what it asks for,
 * what it logs and which screen ends up on top. The tests act by choosing segments, ending a
 * swipe, tapping buttons or calling a page's selection method, then wait for the answers to be
 * delivered before they look. openBoard() does the usual opening; the loading test opens the board
 * itself, since the answer must be held back before the request goes out.
 */
#include "media/music/ZAVOMusicViewController.h"

#include "frame/widgets/ZAVOTopSegementView.h"
#include "media/music/ZAVOMusicCell.h"
#include "media/music/ZAVOMusicListViewController.h"
#include "media/music/ZAVOMusicPageTestFixture.h"
#include "media/music/ZAVOMusicPageView.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/text/Label.h"
#include "service/media/TopicMusic.h"

namespace {

class ZAVOMusicViewControllerTest : public ZAVOMusicPageTestFixture {
protected:
    // Returns once the first page's answer has arrived and the screen change has had half a second
    // to settle. Callers assert the result, which is null when another screen is on top.
    std::shared_ptr<ZAVOMusicViewController> openBoard()
    {
        ZAVOViewControllerTransManage::sharedInstance().gotoBoardWithBoardId(11);
        waitSettling([this] { return delivered(); });
        settle(0.5);
        return topAs<ZAVOMusicViewController>();
    }
    // Labels come in the order they were logged and add up over the whole test, so a comparison
    // also catches an extra or repeated event.
    std::vector<std::string> pageEvents() const
    {
        std::vector<std::string> labels;
        for (auto& call : platform::sdk::MobClick::log().calls())
            if (call.arguments.value("eventId", "") == "changeMusicPage")
                labels.push_back(call.arguments.value("label", ""));
        return labels;
    }
    std::shared_ptr<ZAVOMusicCell> cellOf(ZAVOMusicPageView& page, int64_t item)
    {
        // Layout comes first so that the cells on display exist before one is looked up.
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOMusicCell>(page.collectionView()->cellForItemAtIndexPath({ 0, item }));
    }
};

TEST_F(ZAVOMusicViewControllerTest, SegmentsAskForTheirDayRangesOnce)
{
    auto board = openBoard();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->titleView()->title(), "禾禾儿歌");
    // Opening the board costs one request: the other three ages wait until they are chosen.
    EXPECT_EQ(server.requestCount("/rest/topic/list.json"), 1U);
    auto first = server.lastRequest("/rest/topic/list.json");
    EXPECT_EQ(first->param("dayStart"), "-280");
    EXPECT_EQ(first->param("dayEnd"), "-1");
    EXPECT_EQ(first->param("boardId"), "11");
    ASSERT_TRUE(board->pageAt(0));
    EXPECT_EQ(board->pageAt(0)->albumArray().size(), 2U);

    struct Case {
        uint32_t index;
        const char* dayStart;
        const char* dayEnd;
    } cases[] = { { 1, "0", "360" }, { 2, "361", "980" }, { 3, "981", "1701" } };
    // The four ranges join without gap or overlap: -280 to -1, 0 to 360, 361 to 980, 981 to 1701.
    // Each answer is awaited before the next choice, so lastRequest() belongs to the segment just
    // chosen.
    for (auto& c : cases) {
        board->segementView()->setSelectedIndex(c.index);
        waitSettling([this] { return delivered(); });
        auto request = server.lastRequest("/rest/topic/list.json");
        EXPECT_EQ(request->param("dayStart"), c.dayStart);
        EXPECT_EQ(request->param("dayEnd"), c.dayEnd);
        EXPECT_DOUBLE_EQ(board->scrollView()->contentOffset().x, c.index * board->scrollView()->width());
    }
    // No "0" in front: showing the first page on opening logs no event.
    EXPECT_EQ(pageEvents(), (std::vector<std::string> { "1", "2", "3" }));
    // Back to a page already made: neither made nor fetched again.
    board->segementView()->setSelectedIndex(0);
    board->segementView()->setSelectedIndex(0); // the selected one again: nothing
    settle();
    // Still one request for the opening and three for the loop, while the return to segment 0 adds
    // a single event for its two selections.
    EXPECT_EQ(server.requestCount("/rest/topic/list.json"), 4U);
    EXPECT_EQ(pageEvents(), (std::vector<std::string> { "1", "2", "3", "0" }));
}

TEST_F(ZAVOMusicViewControllerTest, ASwipeSelectsItsSegment)
{
    auto board = openBoard();
    ASSERT_TRUE(board);
    auto& area = *board->scrollView();
    // Setting the offset from code is no drag, so the test calls the end-of-swipe method itself.
    // One width along is page 1.
    area.setContentOffset({ area.width(), 0 });
    board->scrollViewDidEndDecelerating(area);
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(board->segementView()->currentSelectedIndex(), 1U);
    EXPECT_TRUE(board->pageAt(1));
    // Ending on the page already selected changes nothing.
    board->scrollViewDidEndDecelerating(area);
    // The count stays at the one event of the first swipe, so following the area does not select a
    // segment again when it already matches.
    EXPECT_EQ(pageEvents().size(), 1U);
}

TEST_F(ZAVOMusicViewControllerTest, AlbumsShowTheirCountsAndOpenTheirPages)
{
    auto board = openBoard();
    ASSERT_TRUE(board);
    auto page = board->pageAt(0);
    auto listened = cellOf(*page, 0);
    auto quiet = cellOf(*page, 1);
    ASSERT_TRUE(listened && quiet);
    EXPECT_EQ(listened->titleLabel()->text(), "孕期胎教·安睡曲");
    EXPECT_EQ(listened->listenedCountButton()->currentTitle(), "5230");
    EXPECT_EQ(quiet->listenedCountButton()->currentTitle(), "0") << "a count of 0 is told, not a bare icon";
    // A title wider than its cell ends within the cell, so that titles side
    // by side never run into each other.
    listened->topicMusic()->setTitle("孕期胎教・安睡曲孕期胎教・晨光小调孕期胎教");
    listened->refresh();
    ui::Rect title = listened->titleLabel()->frame();
    // Checked on both sides, since a centred title that is too wide would stick out at the left as
    // well as at the right.
    EXPECT_GE(title.minX(), 0);
    EXPECT_LE(title.maxX(), listened->bounds().width());
    EXPECT_EQ(listened->titleLabel()->numberOfLines(), 1);
    EXPECT_EQ(listened->titleLabel()->lineBreakMode(), ui::LineBreakMode::ByTruncatingTail);
    expectScreenshot("music-board");

    // The play button opens the album playing.
    tapView(*listened->playButton());
    waitSettling([this] { return delivered(); });
    settle(0.5);
    auto album = topAs<ZAVOMusicListViewController>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->topicMusic()->topicId(), "music-album-01");
    // State 1 shows that the play button passed on the wish to play; an album opened by its cell
    // stays at 0, as the next test checks.
    EXPECT_EQ(album->playState(), 1);
    expectScreenshot("music-album-playing");
}

TEST_F(ZAVOMusicViewControllerTest, TapsAreIgnoredUnderTheLoadingDisplay)
{
    // Held before the board opens, or the answer could arrive before the waiting state is looked
    // at.
    server.hold("GET", "/rest/topic/list.json");
    ZAVOViewControllerTransManage::sharedInstance().gotoBoardWithBoardId(11);
    ASSERT_TRUE(server.waitForHeld(1));
    settle(0.5);
    auto board = topAs<ZAVOMusicViewController>();
    ASSERT_TRUE(board);
    // While the answer is held back the page carries the view with this tag, and it is gone once
    // the albums arrive.
    EXPECT_TRUE(board->pageAt(0)->viewWithTag(ZAVOMusicPageView::kNoContentTag));
    server.releaseAll();
    waitSettling([this] { return delivered(); });
    EXPECT_FALSE(board->pageAt(0)->viewWithTag(ZAVOMusicPageView::kNoContentTag));
    // The loading display again (a slow page): album taps do nothing.
    ui::HUD::showWithStatus("加载中");
    // The selection method is called directly, without a touch, so it is the page's own check that
    // has to ignore it and not a display covering the screen.
    board->pageAt(0)->didSelectItemAtIndexPath(*board->pageAt(0)->collectionView(), { 0, 0 });
    settle();
    EXPECT_EQ(topScreen(), board);
    ui::HUD::dismiss();
    settle();
    // The second album is chosen this time, so currentIndex() of 1 below can only come from this
    // call and not from the ignored one for item 0.
    board->pageAt(0)->didSelectItemAtIndexPath(*board->pageAt(0)->collectionView(), { 0, 1 });
    waitSettling([this] { return delivered(); });
    settle(0.5);
    auto album = topAs<ZAVOMusicListViewController>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->playState(), 0); // opened without playing
    EXPECT_EQ(board->pageAt(0)->currentIndex(), 1);
}

TEST_F(ZAVOMusicViewControllerTest, TheDownloadsButtonOpensTheDownloads)
{
    auto board = openBoard();
    ASSERT_TRUE(board);
    tapView(*board->titleView()->rightButton());
    settle(0.5);
    ASSERT_TRUE(topScreen());
    // Compared by class name, so this test needs no header of the downloads page.
    EXPECT_EQ(topScreen()->className(), "ZAVOLocalMusicViewController");
}

} // namespace
