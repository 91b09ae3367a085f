// The community screens drawn headless with the stand-in's sample data, as
// a user first sees them.
#include "community/ZAVOBoardAction.h"
#include "community/ZAVOBoardInfoView.h"
#include "community/ZAVOCommunityTestFixture.h"
#include "community/ZAVOTopicListTableViewHeadView.h"
#include "service/account/Account.h"

#include <gtest/gtest.h>

namespace {

// Each test runs signed in as user 100231, on top of the navigation stack and sample replies that
// the base SetUp prepares, so the sign-in has to come after it.
class ZAVOCommunityScreenshotTest : public ZAVOCommunityTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCommunityTestFixture::SetUp();
        signIn(100231);
    }
    Board::Ptr boardDetail(int32_t id)
    {
        // Both callbacks set `done`, so a failed request also ends the wait and the caller gets
        // null. The lambdas write to these locals by reference, which is why the method waits for
        // the reply before returning.
        Board::Ptr board;
        bool done = false;
        Board::retrieveDetailWithBoardId(id, [&](const Board::Ptr& b) { board = b, done = true; },
            [&](const platform::Error&) { done = true; });
        waitSettling([&] { return done; });
        return board;
    }
};

TEST_F(ZAVOCommunityScreenshotTest, BoardsPage)
{
    router().gotoBoardListViewController();
    settleAll();
    expectScreenshot("community-boards");
}

TEST_F(ZAVOCommunityScreenshotTest, MyBoardsPage)
{
    router().gotoMyboardViewController();
    settleAll();
    expectScreenshot("community-my-boards");
}

TEST_F(ZAVOCommunityScreenshotTest, TalentsPage)
{
    auto board = boardDetail(5);
    ASSERT_TRUE(board);
    ZAVOBoardAction::goTOBoardTalentListViewControllerWithBoard(board);
    settleAll();
    expectScreenshot("community-board-talents");
}

TEST_F(ZAVOCommunityScreenshotTest, TalentsList)
{
    router().goToMasterView();
    settleAll();
    expectScreenshot("community-talents-list");
}

TEST_F(ZAVOCommunityScreenshotTest, FavouritesList)
{
    auto page = ui::ViewController::make<ZAVOBaseViewController>();
    page->loadViewIfNeeded();
    page->titleView()->setTitle("我的收藏");
    // The uid is given as text and read back as an integer by the registered factory. No frame is
    // passed, so the list starts at the screen's bounds and is resized below: 64 + 603 = 667, the
    // window's full height.
    auto list = registry().makeView("ZAVOTopicCollectTableView", { { "accountUid", std::string("100231") } });
    list->setFrame({ 0, 64, 375, 603 });
    page->view()->addSubview(list);
    nav->pushViewController(page, false);
    settleAll();
    expectScreenshot("community-favourites");
}

TEST_F(ZAVOCommunityScreenshotTest, HeaderWithTheCardOpen)
{
    // The returned board is dropped: the header and the card are given only the id 5, so its
    // detail is requested before either is built.
    boardDetail(5);
    auto page = ui::ViewController::make<ZAVOBaseViewController>();
    page->loadViewIfNeeded();
    page->titleView()->setTitle("孕期交流");
    // The rows get the sequence ids 900 and 899, hence the distinct topic ids "t-900" and "t-899";
    // the titles replace the default ones of topicRow.
    std::vector<Topic::Ptr> pinned;
    for (int i = 0; i < 2; ++i)
        pinned.push_back(Topic::importTopicFromObj(topicRow(900 - i,
            { { "title", i == 0 ? "【公告】孕期交流版规，发帖前请先看一看" : "本周话题：孕晚期睡不好怎么办？" } })));
    auto header = ui::View::make<ZAVOTopicListTableViewHeadView>(pinned, 2, 5);
    header->setTop(74);
    page->view()->addSubview(header);
    nav->pushViewController(page, false);
    settleAll();
    auto card = ui::View::make<ZAVOBoardInfoView>(5);
    card->showAskBage(true);
    // The count is written before refreshBadgeCount. The fixture answers the count poll with an
    // error, so the sample reply does not replace this 3.
    defaults().setInteger("newMessageCount", 3);
    card->refreshBadgeCount();
    page->view()->addSubview(card);
    settleAll();
    expectScreenshot("community-board-header-and-card");
}

} // namespace
