// Profile and relations: an unfollow and a follow on a profile opened from
// the coin rank list, each seen on her follow list and count when she
// comes back.
#include "journeys/JourneyTestFixture.h"

TEST_F(Journeys, Profile)
{
    const std::string friendName = "月亮船";
    // 我 → 排行榜 → 金币排行榜 → her friend's page.
    auto openFriendFromTheRankList = [&] {
        tapTab("我");
        tap("排行榜");
        tap("金币排行榜");
        ASSERT_TRUE(see(friendName));
        tap(friendName);
        ASSERT_TRUE(see("TA的发帖"));
        quiet();
    };
    // 我 → her own page, with the count her page shows over "关注", then
    // 关注列表: whether her friend is on it.
    auto friendOnHerFollowList = [&](const std::string& follows) {
        tapTab("我");
        tap("小雨妈妈");
        EXPECT_TRUE(see("我的发帖"));
        quiet();
        auto shown = shownReadings();
        std::string count;
        for (size_t i = 0; i + 1 < shown.size(); ++i)
            if (shown[i + 1].first == "关注")
                count = shown[i].first;
        EXPECT_EQ(count, follows) << "her follow count";
        tap("关注");
        EXPECT_TRUE(see("关注列表"));
        quiet();
        bool on = shows(friendName);
        backToTab();
        return on;
    };

    launchAndLogIn();
    ASSERT_TRUE(friendOnHerFollowList("5"));

    // An unfollow on her page: 取消关注成功, one fan fewer, 关注 offered.
    openFriendFromTheRankList();
    EXPECT_TRUE(shows("互相关注"));
    EXPECT_TRUE(shows("2")) << "粉丝 2";
    tap("互相关注");
    EXPECT_TRUE(see("取消关注成功"));
    quiet();
    EXPECT_FALSE(shows("互相关注"));
    EXPECT_TRUE(shows("1")) << "粉丝 1";
    backToTab();
    EXPECT_FALSE(friendOnHerFollowList("4")) << "unfollowed, she is gone from 关注列表";

    // And the other way round: the button reads 关注 (the count's caption
    // comes first).
    openFriendFromTheRankList();
    tap("关注", 1);
    EXPECT_TRUE(see("加关注成功"));
    quiet();
    EXPECT_TRUE(shows("互相关注"));
    EXPECT_TRUE(shows("2")) << "粉丝 2";
    backToTab();
    EXPECT_TRUE(friendOnHerFollowList("5")) << "followed, she is on 关注列表";
}
