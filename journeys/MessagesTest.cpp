// Messages: the kinds of the 消息 tab, a 私信 written from a profile, and
// her conversation with that user heading 私信 when she comes back.
#include "journeys/JourneyTestFixture.h"

TEST_F(Journeys, Messages)
{
    const std::string friendName = "月亮船";
    const std::string mail = "周末一起去产检吗？";
    launchAndLogIn();
    tapTab("消息");
    for (const char* kind : { "系统消息", "私信", "我收到的回帖", "被赞", "我收到的回答", "采纳我的" })
        EXPECT_TRUE(see(kind)) << kind;
    tap("私信");
    ASSERT_TRUE(see(friendName));
    backToTab();

    // A 私信 from her friend's page: the conversation, her mail at its head.
    tapTab("我");
    tap("排行榜");
    tap("金币排行榜");
    tap(friendName);
    ASSERT_TRUE(see("TA的发帖"));
    tap("私信");
    ASSERT_TRUE(see("私信详情"));
    tap("输入回复");
    ASSERT_TRUE(see("写给" + friendName + "的私信"));
    type(mail);
    tap("发布");
    ASSERT_TRUE(see("私信详情"));
    quiet();
    // The newest mail at the foot of the conversation.
    auto sent = find(mail);
    auto before = find("加油，下次产检告诉我结果～");
    ASSERT_FALSE(sent.empty()) << screenTexts();
    if (!before.empty()) {
        EXPECT_GT(sent[0].area.minY(), before[0].area.minY()) << "the newest mail at the foot";
    }
    backToTab();

    // 私信: the conversation with her friend heads the list, with her mail.
    tapTab("消息");
    tap("私信");
    ASSERT_TRUE(see(mail));
    EXPECT_EQ(highest({ friendName, "糖糖麻麻", "孕味十足", "二宝爸爸" }), friendName) << "her newest conversation heads 私信";
}
