// A board's page drawn headless with the stand-in's sample data, as a user
// sees it: a board with pinned posts, the city board with its picker, the
// same-age board with its circles, and the board card over a page.
#include "community/board/ZAVOBoardTopicListViewController.h"

#include "community/ZAVOBoardInfoView.h"
#include "community/board/ZAVOBoardTestFixture.h"
#include "service/client/ZAVOLifeStageSettings.h"

#include <gtest/gtest.h>

namespace {

class ZAVOBoardPageScreenshotTest : public ZAVOBoardTestFixture {
protected:
    void SetUp() override
    {
        ZAVOBoardTestFixture::SetUp();
        ZAVOCommunityRegistration::registerAll(registry());
        setToday(2026, 12, 13);
        // The sample mother: a girl born in March 2025, in Hangzhou.
        auto me = signIn(100231);
        me->setCity("浙江省-杭州市-西湖区");
        me->setBabyBirthday(localTime(2025, 3, 18));
        ZAVOLifeStageSettings::setStatusType(3);
    }
    std::shared_ptr<ZAVOBoardTopicListViewController> open(int64_t boardId)
    {
        router().gotoBoardWithBoardId(boardId);
        settleAll();
        return std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(nav->topViewController());
    }
};

TEST_F(ZAVOBoardPageScreenshotTest, ABoardWithPinnedPosts)
{
    auto page = open(3);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "备孕交流");
    expectScreenshot("community-board-page");
}

TEST_F(ZAVOBoardPageScreenshotTest, TheCityBoardWithItsPicker)
{
    auto page = open(16);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "杭州市");
    tapView(*page->switchTapButton());
    settleAll();
    ASSERT_TRUE(page->switchView());
    expectScreenshot("community-board-city-picker");
}

TEST_F(ZAVOBoardPageScreenshotTest, TheSameAgeBoardWithItsCircles)
{
    auto page = open(17);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "25年3月宝宝圈");
    tapView(*page->switchTapButton());
    settleAll();
    ASSERT_TRUE(page->switchView());
    expectScreenshot("community-board-same-age-circles");
}

TEST_F(ZAVOBoardPageScreenshotTest, TheCardOverThePage)
{
    auto page = open(5);
    ASSERT_TRUE(page);
    defaults().setInteger("newMessageCount", 3);
    tapView(*page->moreButton());
    settleAll();
    ASSERT_TRUE(page->boardInfoView());
    expectScreenshot("community-board-card-over-page");
}

} // namespace
