#include "service/social/ZAVOShareUtilities.h"

#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "service/social/ZAVOSocialTestFixture.h"
#include "service/support/ZAVOSharedInstance.h"
#include "testsupport/ManualClockTest.h"

#include <functional>
#include <thread>

namespace {

using platform::UserDefaults;

// 2023-11-15 06:13:20 in Shanghai (GMT+8).
constexpr double kNow = 1'700'000'000.0;
// The zone set for these tests is a fixed offset without clock changes, so adding this gives the
// same local time on the next day.
constexpr double kDay = 86400.0;

// Needs no login and no server: a post is counted before a network is chosen, so the settings
// alone show whether it was counted.
class ShareAllowance : public testsupport::ManualClockTest {
protected:
    // The zone must be fixed before a sync runs, since "today" is worked out in the default zone;
    // with the machine's own zone the "yesterday evening local" row could turn out differently.
    void SetUp() override
    {
        ManualClockTest::SetUp();
        platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
        UserDefaults::standard().resetForTests();
    }
    // Undoes the settings and the zone before the base class ends, in the reverse order of SetUp,
    // so neither leaks into other tests.
    void TearDown() override
    {
        UserDefaults::standard().resetForTests();
        platform::TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    UserDefaults& defaults() { return UserDefaults::standard(); }
};

TEST_F(ShareAllowance, CountsOnePostADayPerSwitch)
{
    // One row is the state before a single sync call and whether that call is counted. Here
    // postDate is an age in seconds, so 3600.0 means a post at 05:13:20 local time.
    struct Case {
        const char* name;
        std::function<void()> sync;
        const char* switchKey;
        bool switchOn;
        std::optional<double> postDate; // seconds before now; none: never posted
        int64_t postCount;
        bool counted;
    };
    // The two rows with a post one hour ago differ in their count: 1 blocks the sync, 0 leaves it
    // free. A date of today is therefore not enough to use up the allowance.
    const Case cases[] = {
        { "ask, switch off", ZAVOShareUtilities::syncAsk, "postAsk", false, std::nullopt, 0, false },
        { "ask, never posted", ZAVOShareUtilities::syncAsk, "postAsk", true, std::nullopt, 0, true },
        { "answer, never posted", ZAVOShareUtilities::syncAnswer, "postAnswer", true, std::nullopt, 0, true },
        { "thank, never posted", ZAVOShareUtilities::syncThank, "postThank", true, std::nullopt, 0, true },
        { "accept, never posted", ZAVOShareUtilities::syncAccepet, "postAccept", true, std::nullopt, 0, true },
        { "ask, posted earlier today", ZAVOShareUtilities::syncAsk, "postAsk", true, 3600.0, 1, false },
        { "thank, today's count still 0", ZAVOShareUtilities::syncThank, "postThank", true, 3600.0, 0, true },
        // The count of another day is reset before it is compared.
        { "answer, posted yesterday", ZAVOShareUtilities::syncAnswer, "postAnswer", true, kDay, 5, true },
        // 06:13 local: seven hours back is yesterday evening in Shanghai
        // although it is the same day in GMT.
        { "ask, yesterday evening local", ZAVOShareUtilities::syncAsk, "postAsk", true, 7 * 3600.0, 1, true },
        { "ask, posted a year ago", ZAVOShareUtilities::syncAsk, "postAsk", true, 365 * kDay, 1, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row counted; otherwise its postDate of today would block the
        // rows that expect a free day.
        defaults().resetForTests();
        defaults().setBool(c.switchKey, c.switchOn);
        if (c.postDate)
            defaults().setDate("postDate", kNow - *c.postDate);
        defaults().setInteger("postCount", c.postCount);

        c.sync();

        // The count must be exactly 1, not the old count plus one: the row posted yesterday starts
        // at 5, is reset to 0 and then counted once.
        if (c.counted) {
            EXPECT_EQ(defaults().integerForKey("postCount"), 1);
            EXPECT_EQ(defaults().dateForKey("postDate"), kNow);
        } else {
            // A sync that is not counted must leave both settings as they were, including a
            // postDate that was never set.
            EXPECT_EQ(defaults().integerForKey("postCount"), c.postCount);
            EXPECT_EQ(defaults().dateForKey("postDate"),
                c.postDate ? std::optional<double>(kNow - *c.postDate) : std::nullopt);
        }
    }
}

// The answer comes first and takes the day's post; the question and the thanks that follow find
// the count at 1 and add nothing, although their own switches are on.
TEST_F(ShareAllowance, TheThreeSwitchesShareOneDailyPost)
{
    defaults().setBool("postAsk", true);
    defaults().setBool("postAnswer", true);
    defaults().setBool("postThank", true);

    ZAVOShareUtilities::syncAnswer();
    ZAVOShareUtilities::syncAsk();
    ZAVOShareUtilities::syncThank();
    EXPECT_EQ(defaults().integerForKey("postCount"), 1);

    // The next morning the allowance is free again.
    clock->set(kNow + kDay);
    // The count goes from 1 to 0 and back to 1, so it looks unchanged; only the new postDate
    // proves that this sync was counted.
    ZAVOShareUtilities::syncThank();
    EXPECT_EQ(defaults().integerForKey("postCount"), 1);
    EXPECT_EQ(defaults().dateForKey("postDate"), kNow + kDay);
}

// Follows the automatic post as far as the server, with both network clients pointed at it by the
// base fixture.
class ShareUtilitiesSync : public ZAVOSocialTestFixture {
protected:
    void SetUp() override
    {
        ZAVOSocialTestFixture::SetUp();
        server.route("POST", "/weibo/2/statuses/upload_url_text.json", devservice::Reply::json("{}"));
        server.route("POST", "/qzone/share/add_share", devservice::Reply::json(R"({"ret":0})"));
    }
    // Writes the stored authorisation directly instead of going through the library's login; a
    // non-empty "access_token" is what makes Weibo count as logged in.
    static void logInWeibo()
    {
        UserDefaults::standard().setObject("KAppUserInfoKey", { { "uid", "5012345678" }, { "access_token", "w" } });
    }
    static void logInQQ()
    {
        UserDefaults::standard().setString("qqToken", "q");
        UserDefaults::standard().setString("qqOpenID", "o");
    }
    // Call it after the syncs, because waitForClient takes the list of requests at the moment of
    // the call. sharedClient() also makes a client that does not exist yet, so a test that checks
    // for a missing client must not use it.
    void settle()
    {
        waitForClient(ZAVOWeiboHTTPClient::sharedClient());
        waitForClient(ZAVOQQHTTPClient::sharedClient());
    }
    size_t weiboPosts() const { return server.requestCount("/weibo/2/statuses/upload_url_text.json"); }
    size_t qzonePosts() const { return server.requestCount("/qzone/share/add_share"); }
};

TEST_F(ShareUtilitiesSync, WhereTheDailyPostGoes)
{
    // 06:13 in Shanghai; "just after midnight" moves the clock to 00:01.
    constexpr double kJustAfterMidnight = kNow - (6 * 3600 + 12 * 60 + 20);
    // Unlike the table above, postDate is a point in time here, because the rows do not share the
    // same "now".
    struct Case {
        const char* name;
        bool weibo, qq;
        const char* switchKey;
        bool switchOn;
        std::function<void()> sync;
        int calls;
        std::optional<double> postDate; // absolute; none: never posted
        int64_t postCount;
        double now;
        size_t weiboPosts, qzonePosts;
        const char* text; // of the one post
        int64_t countAfter;
    };
    // In the midnight row the clock stands at 00:01:00 and the earlier post was 120 seconds
    // before, at 23:59:00. Two minutes apart, but on different local days, so the answer is
    // posted.
    const Case cases[] = {
        { "Weibo, first question of the day; the second posts nothing", true, false, "postAsk", true,
            ZAVOShareUtilities::syncAsk, 2, std::nullopt, 0, kNow, 1, 0, ZAVOShareLinks::kAskText, 1 },
        { "both logged in: only Weibo", true, true, "postAsk", true, ZAVOShareUtilities::syncAsk, 1, std::nullopt, 0,
            kNow, 1, 0, ZAVOShareLinks::kAskText, 1 },
        { "QQ only", false, true, "postThank", true, ZAVOShareUtilities::syncThank, 1, std::nullopt, 0, kNow, 0, 1,
            ZAVOShareLinks::kThankText, 1 },
        { "accepting, QQ", false, true, "postAccept", true, ZAVOShareUtilities::syncAccepet, 1, std::nullopt, 0,
            kNow, 0, 1, ZAVOShareLinks::kAcceptText, 1 },
        { "neither: counted, nothing posted", false, false, "postAnswer", true, ZAVOShareUtilities::syncAnswer, 1,
            std::nullopt, 0, kNow, 0, 0, nullptr, 1 },
        { "switch off", true, true, "postAnswer", false, ZAVOShareUtilities::syncAnswer, 1, std::nullopt, 0, kNow, 0,
            0, nullptr, 0 },
        { "a question late yesterday, an answer just after midnight", true, false, "postAnswer", true,
            ZAVOShareUtilities::syncAnswer, 1, kJustAfterMidnight - 120, 1, kJustAfterMidnight, 1, 0,
            ZAVOShareLinks::kAnswerText, 1 },
        { "already posted today", true, false, "postAnswer", true, ZAVOShareUtilities::syncAnswer, 1, kNow - 60, 1,
            kNow, 0, 0, nullptr, 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().resetForTests();
        resetClients();
        server.clearRequests();
        clock->set(c.now);
        if (c.weibo)
            logInWeibo();
        if (c.qq)
            logInQQ();
        UserDefaults::standard().setBool(c.switchKey, c.switchOn);
        if (c.postDate)
            UserDefaults::standard().setDate("postDate", *c.postDate);
        UserDefaults::standard().setInteger("postCount", c.postCount);
        for (int i = 0; i < c.calls; ++i)
            c.sync();
        // Requests are still under way when the sync returns; counting them earlier could miss a
        // post and let a row that expects none pass too easily.
        settle();
        EXPECT_EQ(weiboPosts(), c.weiboPosts);
        EXPECT_EQ(qzonePosts(), c.qzonePosts);
        EXPECT_EQ(UserDefaults::standard().integerForKey("postCount"), c.countAfter);
        // Weibo must receive exactly the text and the site address. For Qzone, rfind with position
        // 0 only tests that the comment begins with them, so more may follow.
        if (c.text) {
            std::string expected = std::string(c.text) + server.url("site/");
            if (c.weiboPosts)
                EXPECT_EQ(server.lastRequest("/weibo/2/statuses/upload_url_text.json")->param("status"), expected);
            else
                EXPECT_EQ(server.lastRequest("/qzone/share/add_share")->param("comment").rfind(expected, 0), 0u);
        }
    }
}

// The first answer uses up the day although nothing can be sent, so logging in to Weibo afterwards
// brings no post until the clock moves on by a day.
TEST_F(ShareUtilitiesSync, ALoginLaterThatDayGetsNoPostUntilTomorrow)
{
    UserDefaults::standard().setBool("postAnswer", true);
    ZAVOShareUtilities::syncAnswer(); // neither network: the day's post is used
    logInWeibo();
    ZAVOShareUtilities::syncAnswer();
    settle();
    EXPECT_EQ(weiboPosts(), 0u);
    clock->set(kNow + kDay);
    ZAVOShareUtilities::syncAnswer();
    settle();
    EXPECT_EQ(weiboPosts(), 1u);
}

TEST_F(ShareUtilitiesSync, LoginTypesAndSigningOut)
{
    using platform::sdk::TencentOAuth;
    using platform::sdk::WeiboSDK;
    // Every type but 2 must go to Weibo, zero and negative values included: four types, four Weibo
    // requests and no QQ authorisation.
    for (int16_t type : { 0, 1, 3, -1 })
        ZAVOShareUtilities::loginWithLoginType(type, nullptr, nullptr, nullptr);
    EXPECT_EQ(WeiboSDK::log().count("sendRequest"), 4u);
    EXPECT_EQ(TencentOAuth::log().count("authorize"), 0u);
    ZAVOShareUtilities::loginWithLoginType(2, nullptr, nullptr, nullptr);
    EXPECT_EQ(TencentOAuth::log().count("authorize"), 1u);
    loop().runUntilIdle(); // the cancelled answers

    // Both logged in: only Weibo is signed out.
    logInWeibo();
    logInQQ();
    EXPECT_TRUE(ZAVOShareUtilities::isWeiboLoggedIn());
    ZAVOShareUtilities::logout();
    // The QQ logout would only run in a later turn of the loop, so its count of 0 below means
    // something only after the loop has run.
    loop().runUntilIdle();
    EXPECT_FALSE(ZAVOShareUtilities::isWeiboLoggedIn());
    EXPECT_TRUE(ZAVOShareUtilities::isQQLoggedIn());
    EXPECT_EQ(TencentOAuth::log().count("logout"), 0u);
}

TEST_F(ShareUtilitiesSync, SigningOutFromAnotherThreadRunsOnTheMainLoopAndMakesNoClientForNothing)
{
    // Neither network: nothing to end, no QQ client made for it.
    ZAVOShareUtilities::logout();
    loop().runUntilIdle();
    // peek() returns the instance without making one, which sharedClient() would do.
    EXPECT_EQ(ZAVOSharedInstance<ZAVOQQHTTPClient>::peek(), nullptr);

    logInWeibo();
    // The join makes sure the call has returned, so a count of 0 right after it shows that the
    // work was handed to the main loop and not merely that the thread was slow.
    std::thread([] { ZAVOShareUtilities::logout(); }).join();
    EXPECT_EQ(platform::sdk::WeiboSDK::log().count("logOutWithToken"), 0u); // not on that thread
    loop().runUntilIdle();
    EXPECT_EQ(platform::sdk::WeiboSDK::log().count("logOutWithToken"), 1u);
    EXPECT_FALSE(ZAVOShareUtilities::isWeiboLoggedIn());
}

} // namespace
