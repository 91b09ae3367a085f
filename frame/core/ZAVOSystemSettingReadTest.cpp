/*
 * Checks the answers of ZAVOSystemSettingRead against the shared settings store, a manual clock
 * and a test server. Most cases ask a question, change one input (the user, the time, the server's
 * reply or a stored value) and ask again. The fixture's clock decides what "today" is, so day
 * changes are made by advancing the loop, not by waiting.
 */
#include "frame/core/ZAVOSystemSettingRead.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"

#include <gtest/gtest.h>

namespace {

using S = ZAVOSystemSettingRead;

class ZAVOSystemSettingReadTest : public ZAVOWidgetTestFixture {
protected:
    platform::UserDefaults& settings() { return platform::UserDefaults::standard(); }
    // Makes the account first, then initialises the user defaults for that uid with a token made
    // from it, such as "token-7".
    void becomeUser(int32_t uid)
    {
        account(uid);
        Account::initUserDefaultWithUid(uid, "token-" + std::to_string(uid));
    }
    // The manual clock starts at 06:13:20 in Shanghai.
    static constexpr double kToMidnight = 1700064000.0 - 1700000000.0;
};

TEST_F(ZAVOSystemSettingReadTest, UploadFolderFromTheUidAndToday)
{
    EXPECT_EQ(S::nowDateString(), "2023-11-15");
    EXPECT_EQ(S::uploadImageDir(), "00/00/00/00/20231115"); // no account: uid 0
    // The uids cover both ends of the rule: 7 is padded to 00000007, while 123456789 has nine
    // digits and loses its leading 1.
    for (auto [uid, dir] : std::vector<std::pair<int32_t, std::string>> {
             { 7, "00/00/00/07/" }, { 1234, "00/00/12/34/" }, { 123456789, "23/45/67/89/" } }) {
        becomeUser(uid);
        EXPECT_EQ(S::uploadImageDir(), dir + "20231115") << uid;
    }
}

TEST_F(ZAVOSystemSettingReadTest, SignInHoldsForTheCalendarDayOnly)
{
    EXPECT_FALSE(S::isUserSignIn());
    // The question itself writes: asking while not signed in must leave a stored NO behind, not
    // just a missing key.
    EXPECT_TRUE(settings().hasKey(S::kUserSignInFlag));
    EXPECT_FALSE(settings().boolForKey(S::kUserSignInFlag));

    int posted = 0;
    // The observer captures the local counter by reference, so it has to be removed before the
    // test returns.
    platform::NotificationCenter::defaultCenter().addObserver(this, S::kUserCheckInNotification,
        [&](const platform::Notification&) { ++posted; });
    S::setUserSignIn();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(settings().stringForKey(S::kUserSignInDate), "2023-11-15");
    EXPECT_TRUE(S::isUserSignIn());
    // 64000 seconds lead from 06:13:20 to midnight. This stops at 23:59:59, still the 15th, and
    // the two seconds after it reach 00:00:01 on the 16th.
    loop().advance(kToMidnight - 1);
    EXPECT_TRUE(S::isUserSignIn());
    loop().advance(2);
    EXPECT_FALSE(S::isUserSignIn());
    EXPECT_FALSE(settings().boolForKey(S::kUserSignInFlag));
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ZAVOSystemSettingReadTest, TheShareRewardIsAskedAgainOnceAtATimeWhileZero)
{
    const std::string path = "/rest/coin/daily/share.json";
    server.route("POST", path, devservice::Reply::envelope("\"12\""));
    // Holding the reply keeps the first request in flight while the second isUserShare() is asked.
    server.hold("POST", path);
    EXPECT_FALSE(S::isUserShare()); // never shared

    S::setUserShareWithCoins(0);
    EXPECT_TRUE(S::isUserShare());
    EXPECT_TRUE(S::isUserShare());
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(server.requestCount(path), 1u); // one in flight, not two
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return settings().integerForKey(S::kUserShareCoins) == 12; }));
    // Empties the request record, so the counts below cover only what is asked from here on.
    server.clearRequests();
    EXPECT_TRUE(S::isUserShare());
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(path), 0u);

    // A reward that is no number stores nothing; the next ask goes out again.
    S::setUserShareWithCoins(0);
    server.route("POST", path, devservice::Reply::envelope("\"很多\""));
    // Taken before the ask. When the count is back at this value the reply has been handled;
    // asking earlier could find the request still in flight and send no second one.
    size_t before = platform::net::HttpOperation::undeliveredCount();
    EXPECT_TRUE(S::isUserShare());
    ASSERT_TRUE(wait([&] { return platform::net::HttpOperation::undeliveredCount() == before; })); // the reply is handled
    EXPECT_EQ(server.requestCount(path), 1u);
    EXPECT_EQ(settings().integerForKey(S::kUserShareCoins), 0);
    EXPECT_TRUE(S::isUserShare());
    ASSERT_TRUE(wait([&] { return server.requestCount(path) == 2; }));

    // From an earlier day: NO whatever the coins.
    settings().setString(S::kUserShareDate, "2023-11-14");
    // Thirty coins rule out the zero-reward case, so the stored date alone makes the answer NO.
    settings().setInteger(S::kUserShareCoins, 30);
    EXPECT_FALSE(S::isUserShare());
}

TEST_F(ZAVOSystemSettingReadTest, AppFactsNotificationsAndTheSubPageFlag)
{
    EXPECT_EQ(S::appName(), "禾禾育儿");
    EXPECT_EQ(S::shortVersionString(), "3.6.0");
    EXPECT_FALSE(S::isNotificationOpen());
    ui::Application::shared().setUserNotificationTypes(1 | 4);
    EXPECT_TRUE(S::isNotificationOpen());
    // On 7.1 the types set above no longer count, and the answer turns to NO until the remote
    // notification types are set.
    platform::DeviceProfile::current().systemVersion = "7.1";
    EXPECT_FALSE(S::isNotificationOpen()); // the older systems' own setting
    ui::Application::shared().setEnabledRemoteNotificationTypes(2);
    EXPECT_TRUE(S::isNotificationOpen());
    // Going back to true after false shows that each call overwrites the stored flag in both
    // directions.
    for (bool v : { true, false, true }) {
        S::setGotoSubController(v);
        EXPECT_EQ(settings().boolForKey(S::kGotoSubController), v);
    }
}

} // namespace
