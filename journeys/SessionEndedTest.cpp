// A session the service ended: the demo user is logged in when the service
// ends her login (her password reset on another phone); she opens 私信, the
// service answers 帐号验证失败, and she is told once that her login ended;
// 我 offers the login as it does to a guest, her coins gone; she logs in
// again and 私信 and 我 load as before.
#include "journeys/JourneyTestFixture.h"

#include "service/account/CurrentUser.h"

TEST_F(Journeys, ASessionTheServiceEndedOffersTheLogin)
{
    const int64_t demoUid = 100231;
    launchAndLogIn();
    tapTab("我");
    ASSERT_TRUE(see("小雨妈妈"));
    quiet();
    ASSERT_TRUE(Account::me());
    const std::string coins = std::to_string(Account::me()->coins());
    ASSERT_NE(coins, "0");
    ASSERT_TRUE(see(coins));
    tapTab("消息");
    ASSERT_TRUE(see("私信"));
    quiet();

    accounts->sessions()->endTokens(demoUid);
    const size_t guestsBefore = server.requests("/rest/guest/reg.json").size();
    tap("私信");
    ASSERT_TRUE(see(AppDelegate::kSessionEndedMessage));
    ASSERT_TRUE(waitUntil([] { return isGuest(); }, "her session ended on the phone"));
    quiet();
    // One logout, however many of her requests the service refused.
    EXPECT_EQ(server.requests("/rest/guest/reg.json").size(), guestsBefore + 1);
    EXPECT_NE(currentUid(), demoUid);
    // No page that needed her login is left open with 点击重试.
    EXPECT_FALSE(shows("点击重试")) << screenTexts();
    EXPECT_FALSE(shows("帐号验证失败")) << screenTexts();

    tapTab("我");
    ASSERT_TRUE(see("点击登录"));
    EXPECT_FALSE(shows(coins)) << "her coins are gone from the screen\n" << screenTexts();
    EXPECT_FALSE(shows("小雨妈妈")) << screenTexts();

    // She logs in again: the pages load.
    tap("点击登录");
    tap("马上登录");
    logIn(kDemoPhone, kDemoPassword);
    ASSERT_TRUE(see("uid: 100231"));
    tapTab("我");
    ASSERT_TRUE(see(coins));
    tapTab("消息");
    tap("私信");
    EXPECT_TRUE(see("月亮船"));
    EXPECT_FALSE(shows("点击重试")) << screenTexts();
    EXPECT_FALSE(shows(AppDelegate::kSessionEndedMessage));
    EXPECT_FALSE(isGuest());
}
