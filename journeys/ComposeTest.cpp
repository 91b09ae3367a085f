// Compose: a post written from the bottom of the feed; home shows the feed
// from its top with her post first, and her own posts are headed by it.
#include "journeys/JourneyTestFixture.h"

TEST_F(Journeys, Compose)
{
    const std::string title = "第一次发帖的标题";
    const std::string text = "今天是第一次在这里发帖，谢谢大家。";
    launchAndLogIn();
    EXPECT_GE(loadToTheEnd(), 1);
    ASSERT_TRUE(see("没有更多了"));

    // The post, from the compose button: title and text in their entry boxes.
    tapCompose();
    tap("发帖");
    ASSERT_TRUE(see("请输入帖子标题"));
    EXPECT_TRUE(see("备孕交流")) << "the board it goes to";
    tap("请输入帖子标题");
    type(title);
    tap("确定");
    tap("请输入帖子正文");
    type(text);
    tap("确定");
    EXPECT_TRUE(shows(title));
    EXPECT_TRUE(shows(text));
    tap("发布");
    ASSERT_TRUE(see("发帖成功，金币+5"));

    // Home from its top, her post first.
    ASSERT_TRUE(waitUntil([&] { return topScreen()->className() == "ZAVOHomeViewController"; }, "home"));
    quiet();
    EXPECT_TRUE(see(title)) << "home shows her post";
    EXPECT_FALSE(shows("没有更多了"));
    auto titles = find(title);
    auto first = find("暖暖妈咪");
    if (!titles.empty() && !first.empty()) {
        EXPECT_LT(titles[0].area.minY(), first[0].area.minY()) << "her post heads the feed";
    }

    // Her own posts, headed by it.
    tapTab("我");
    tap("小雨妈妈");
    tap("我的发帖");
    ASSERT_TRUE(see(title));
    auto mineFirst = find(title), older = find("孕32周，胎动突然变少了要紧吗？");
    ASSERT_FALSE(mineFirst.empty());
    if (!older.empty()) {
        EXPECT_LT(mineFirst[0].area.minY(), older[0].area.minY()) << "her new post heads her posts";
    }
}
