// Compose: a post with a photo written from the bottom of the feed; home
// shows the feed from its top with her post first, and its board and her
// own posts are headed by it; a reply with a picture raises its count.
#include "journeys/JourneyTestFixture.h"

#include "community/compose/ZAVOSendTopicViewController.h"

TEST_F(Journeys, Compose)
{
    const std::string title = "第一次发帖的标题";
    const std::string text = "今天是第一次在这里发帖，谢谢大家。";
    acceptUploads();
    launchAndLogIn();
    EXPECT_GE(loadToTheEnd(), 1);
    ASSERT_TRUE(see("没有更多了"));

    // The post, from the compose button: title and text in their entry boxes.
    tapCompose();
    tap("发帖");
    ASSERT_TRUE(see("请输入帖子标题"));
    EXPECT_TRUE(see("孕期交流")) << "the board it goes to: her stage's";
    tap("请输入帖子标题");
    type(title);
    tap("确定");
    tap("请输入帖子正文");
    type(text);
    tap("确定");
    EXPECT_TRUE(shows(title));
    EXPECT_TRUE(shows(text));
    // A photo from the library, under the text.
    tapPicture("发帖添加图片");
    ASSERT_TRUE(see("照片"));
    tapPhoto(0);
    EXPECT_TRUE(see("1")) << "the photo marked as picked";
    tap("完成");
    ASSERT_TRUE(see("添加照片"));
    // The picked photo is read into its row on a worker; she sees it there
    // before she sends.
    auto composer = std::dynamic_pointer_cast<ZAVOSendTopicViewController>(topScreen());
    ASSERT_TRUE(composer);
    ASSERT_TRUE(waitUntil([&] { return !composer->contentArray().empty() && composer->contentArray()[0].image; }, "her photo in its row"));
    tap("发布");
    ASSERT_TRUE(see("发帖成功，金币+5"));
    EXPECT_EQ(server.requestCount("/media/upload"), 1u) << "her photo went up with the post";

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

    // Its board, 孕期交流, headed by it among the newest posts.
    backToTab();
    tapTab("首页");
    tap("禾禾帮");
    tap("孕期交流");
    tap("最新发帖");
    ASSERT_TRUE(see(title));
    auto onBoard = find(title), earlier = find("孕中期腿抽筋，补钙有用吗");
    ASSERT_FALSE(onBoard.empty());
    if (!earlier.empty()) {
        EXPECT_LT(onBoard[0].area.minY(), earlier[0].area.minY()) << "her new post heads the board's newest";
    }

    // A reply with a picture, from the post's page: one more reply.
    tap(title);
    ASSERT_TRUE(see("帖子详情"));
    ASSERT_TRUE(see("评论 0"));
    tap("输入回复");
    ASSERT_TRUE(see("回帖"));
    type("谢谢大家的回复，附上宝宝的照片。");
    tapPicture("输入框拍照");
    tapPhoto(0);
    ASSERT_TRUE(see("回帖"));
    tap("发布");
    ASSERT_TRUE(see("帖子详情"));
    EXPECT_TRUE(see("评论 1"));
    EXPECT_EQ(server.requestCount("/media/upload"), 2u) << "the reply's picture went up with it";
}
