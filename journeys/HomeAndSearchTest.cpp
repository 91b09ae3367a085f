// Home and search: the feed pulled and read to its end, a question search,
// a result opened and the results kept on coming back; a post search; a
// user found by her uid, her profile, and back to the kept result.
#include "journeys/JourneyTestFixture.h"

#include "home/ZAVOHomeViewController.h"

TEST_F(Journeys, HomeAndSearch)
{
    launch();
    tap("取消"); // the talents offered
    ASSERT_TRUE(see("禾禾育儿"));

    // Pulled, then read page by page to the end.
    pull();
    EXPECT_TRUE(shows("暖暖妈咪"));
    EXPECT_GE(loadToTheEnd(), 1);
    EXPECT_TRUE(see("没有更多了"));

    // A question search from the title bar's search button.
    auto home = std::dynamic_pointer_cast<ZAVOHomeViewController>(topScreen());
    ASSERT_TRUE(home);
    tapView(*home->searchButon());
    ASSERT_TRUE(see("请输入查询关键字或用户uid"));
    for (const char* kind : { "搜提问", "搜帖子", "搜宝妈" })
        EXPECT_TRUE(shows(kind)) << kind;
    type("湿疹");
    pressReturn();
    ASSERT_TRUE(seePart("搜索到的提问"));
    EXPECT_GE(count("回答"), 3u) << screenTexts();

    // A result opened, and the results as she left them when she comes back.
    tap("豆豆妈");
    quiet();
    EXPECT_NE(topScreen()->className(), "ZAVOHomeSearchViewController");
    std::string opened = screenTexts();
    back();
    EXPECT_TRUE(seePart("搜索到的提问")) << "after " << opened;
    EXPECT_TRUE(shows("豆豆妈"));
    EXPECT_TRUE(shows("湿疹"));

    // A post search: the bar emptied brings the kinds back, 搜帖子 first.
    tap("湿疹");
    type("");
    ASSERT_TRUE(see("搜帖子"));
    tap("搜帖子");
    tap("请输入查询关键字或用户uid");
    type("辅食");
    pressReturn();
    ASSERT_TRUE(seePart("搜索到的帖子"));
    EXPECT_TRUE(see("晒晒今天的辅食：南瓜小米粥"));
    EXPECT_FALSE(showsPart("搜索到的提问"));

    // A user by her uid: her profile opens; back, the result is kept.
    tap("辅食");
    type("");
    tap("搜宝妈");
    tap("请输入查询关键字或用户uid");
    type("100458");
    pressReturn();
    ASSERT_TRUE(see("TA的发帖"));
    EXPECT_TRUE(shows("糖糖麻麻"));
    back();
    EXPECT_TRUE(see("uid 100458"));
    EXPECT_TRUE(shows("糖糖麻麻"));
    EXPECT_TRUE(shows("100458")) << "the bar keeps her uid";
}
