// Knowledge: from home's 每日知识必读, another day on the strip; the day's
// article; 收藏 heading her 知识收藏; a tool card.
#include "journeys/JourneyTestFixture.h"

TEST_F(Journeys, Knowledge)
{
    const std::string article = "孕期每日提醒：按时产检，好好休息";
    launchAndLogIn();
    tap("每日知识必读");
    ASSERT_TRUE(see("知识锦囊"));
    ASSERT_TRUE(see("您已怀孕+1天了"));

    // The next day on the strip: its page, and the strip moved on.
    tap("24年6月12日");
    EXPECT_TRUE(see("您已怀孕+2天了"));
    EXPECT_TRUE(see("24年6月13日"));

    // The day's article, from its card further down.
    ASSERT_TRUE(scrollToSee(article));
    tap(article);
    ASSERT_TRUE(see("知识详情"));
    tapPicture("更多");
    tapPicture("未收藏");
    // The service hears of it (the sheet closes; its message is brief).
    EXPECT_TRUE(waitUntil([&] { return delivered() && server.requestCount("/rest/article/fav/add.json") == 1; }, "the service told"));
    backToTab();

    // Her 知识收藏, headed by it.
    tapTab("我");
    tap("我的收藏");
    tap("知识收藏");
    ASSERT_TRUE(see(article));
    EXPECT_EQ(highest({ article, "宝宝发烧物理降温的正确做法", "唐筛和无创DNA怎么选" }), article);

    // A tool card: 能不能吃 opens its page.
    backToTab();
    tapTab("首页");
    tap("每日知识必读");
    tapPicture("知识锦囊能不能吃");
    ASSERT_TRUE(waitUntil([&] { return !shows("知识锦囊"); }, "the tool's page"));
    quiet();
    EXPECT_TRUE(shows("能不能吃"));
    EXPECT_FALSE(shows("网络不给力"));
}
