// A board's page drawn headless with the stand-in's sample data, as a user
// sees it: a board with pinned posts, the city board with its picker, the
// same-age board with its circles, and the board card over a page.
#include "community/board/ZAVOBoardTopicListViewController.h"

#include "community/ZAVOBoardInfoView.h"
#include "community/ZAVOCommunityTestFixture.h"
#include "platform/foundation/Calendar.h"
#include "service/client/ZAVOLifeStageSettings.h"

#include <gtest/gtest.h>

namespace {

class ZAVOBoardPageScreenshotTest : public ZAVOCommunityTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCommunityTestFixture::SetUp();
        ZAVOCommunityRegistration::registerAll(registry());
        platform::DateComponents c;
        c.year = 2026, c.month = 12, c.day = 13, c.hour = 9;
        clock->set(platform::Calendar::current().dateFromComponents(c).timeIntervalSince1970());
        // The sample mother: a girl born in March 2025, in Hangzhou.
        auto me = signIn(100231);
        me->setCity("浙江省-杭州市-西湖区");
        c.year = 2025, c.month = 3, c.day = 18, c.hour = 0;
        me->setBabyBirthday(platform::Calendar::current().dateFromComponents(c));
        ZAVOLifeStageSettings::setStatusType(3);
    }
    std::shared_ptr<ZAVOBoardTopicListViewController> open(int64_t boardId)
    {
        router().gotoBoardWithBoardId(boardId);
        settleAll();
        return std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(nav->topViewController());
    }
    // Lets replies, pictures and animations finish.
    void settleAll()
    {
        for (int i = 0; i < 4; ++i) {
            waitDelivered();
            waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; });
            window->layoutForDisplay();
            settle(1);
        }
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
