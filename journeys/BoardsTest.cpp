// Boards: a board subscribed and unsubscribed from 禾禾帮, seen on her
// boards when she comes back; a board's 问答 newest first, headed by the
// question she asks on it; 同城妈妈 for a city she chooses.
#include "journeys/JourneyTestFixture.h"

TEST_F(Journeys, Boards)
{
    const std::string question = "宝宝晚上总是踢被子，怎么办才好？";
    launchAndLogIn();

    // Her boards, from home's 禾禾帮; 胎教音乐 is not among them.
    tap("禾禾帮");
    ASSERT_TRUE(see("我的帮帮团"));
    ASSERT_TRUE(see("孕期交流"));
    EXPECT_FALSE(shows("胎教音乐"));

    // Subscribed from 订阅更多, then on her boards when she comes back; and
    // unsubscribed the same way, gone again.
    struct Toggle {
        const char* mark;
        const char* told;
        bool followed;
    };
    for (const Toggle& toggle : { Toggle { "+", "订阅成功", true }, Toggle { "-", "取消订阅成功", false } }) {
        SCOPED_TRACE(toggle.told);
        tap("订阅更多");
        ASSERT_TRUE(see("胎教音乐"));
        tapBeside("胎教音乐", toggle.mark);
        EXPECT_TRUE(see(toggle.told));
        back();
        ASSERT_TRUE(see("我的帮帮团"));
        quiet();
        EXPECT_EQ(shows("胎教音乐"), toggle.followed) << screenTexts();
    }

    // A board's 问答, from its card: under the pinned ones, the newest
    // question first.
    const std::string pinned = "孕五个月了肚子还不太显，是不是宝宝长得小？";
    const std::string newest = "孕中期还能跑步吗？";
    tap("孕期交流");
    tapTitleRightButton();
    tap("问答");
    ASSERT_TRUE(see("求助问答"));
    ASSERT_TRUE(see(newest));
    EXPECT_EQ(highest({ pinned, newest, "孕晚期总是胃灼热，吃完饭就难受，怎么缓解？" }), pinned);
    EXPECT_EQ(highest({ newest, "孕晚期总是胃灼热，吃完饭就难受，怎么缓解？" }), newest);

    // A question asked on it heads it when she comes back.
    tapPicture("圆形提问按钮");
    tap("免费提问");
    ASSERT_TRUE(see("发布"));
    type(question);
    tap("发布");
    EXPECT_TRUE(see("提问成功"));
    ASSERT_TRUE(waitUntil([&] { return !shows("发布"); }, "the question page to close"));
    ASSERT_TRUE(see(question));
    EXPECT_EQ(highest({ question, newest }), question);

    // 同城妈妈 opens on her own city; 江苏省 南京市 chosen, its 问答 are
    // Nanjing's.
    backToTab();
    tap("禾禾帮");
    tap("同城妈妈");
    ASSERT_TRUE(see("杭州市"));
    tap("杭州市");
    ASSERT_TRUE(see("选择所在省市"));
    ASSERT_TRUE(turnWheel(0, "江苏省"));
    ASSERT_TRUE(turnWheel(1, "南京市"));
    tap("确定");
    ASSERT_TRUE(see("南京市"));
    tapTitleRightButton();
    tap("问答");
    ASSERT_TRUE(see("求助问答"));
    EXPECT_TRUE(seePart("每天晚上给宝宝放胎教音乐"));
    EXPECT_FALSE(showsPart("糖耐检查没过")) << "a question of 成都";
}
