// Messages: the kinds of the 消息 tab with the tab's badge the sum of their
// counts, a 私信 written from a profile, and her conversation with that
// user heading 私信 when she comes back, the counts still agreeing; then a
// new account's 消息: no count, every kind and 私信 empty.
#include "journeys/JourneyTestFixture.h"

#include "service/client/ZAVONetWorkManage.h"

TEST_F(Journeys, Messages)
{
    const std::string friendName = "月亮船";
    const std::string mail = "周末一起去产检吗？";
    const std::vector<std::string> kinds { "系统消息", "私信", "我收到的回帖", "被赞", "我收到的回答", "采纳我的" };
    // The tab's badge: the sum of the counts its rows show.
    auto badgeIsTheRowsSum = [&](const char* when) {
        int64_t sum = 0;
        for (int64_t n : numbersOnTheList())
            sum += n;
        auto badge = tabBadge("消息");
        EXPECT_EQ(badge.value_or("0"), sum >= 99 ? std::string("99+") : std::to_string(sum)) << when << "\n" << screenTexts();
        return sum;
    };
    launchAndLogIn();
    // The count poll runs, as it does from the app's start.
    ZAVONetWorkManage::sharedInstance().checkCount();
    tapTab("消息");
    for (const auto& kind : kinds)
        EXPECT_TRUE(see(kind)) << kind;
    // The counts come with the service's next poll.
    ASSERT_TRUE(waitUntil([&] { return tabBadge("消息").has_value(); }, "the badge of 消息"));
    quiet();
    EXPECT_GT(badgeIsTheRowsSum("her messages"), 0) << "the demo user has messages";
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
    backToTab();
    quiet();
    badgeIsTheRowsSum("after her 私信");

    // A new account: no badge, no count on a row, and every list empty.
    logOut("小雨妈妈");
    tapTab("我");
    tap("点击登录");
    tap("马上登录");
    registerByPhone("13912345678", "secret1");
    tapTab("消息");
    ASSERT_TRUE(see("系统消息"));
    quiet();
    EXPECT_EQ(tabBadge("消息"), std::nullopt);
    EXPECT_TRUE(numbersOnTheList().empty()) << screenTexts();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind);
        tap(kind);
        quiet();
        EXPECT_EQ(rowsOnTheList(), 0) << screenTexts();
        EXPECT_FALSE(shows(friendName));
        backToTab();
    }
}
