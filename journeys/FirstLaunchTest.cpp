// First launch: the guide, a life stage chosen to the tab bar, the talents
// offered, a wrong password and the demo account's login, and the talents
// a guest chose followed once she is in, her follow list reading them
// followed.
#include "journeys/JourneyTestFixture.h"

#include "frame/widgets/ZAVOFollowButton.h"
#include "home/ZAVOHomeViewController.h"
#include "platform/net/HttpOperation.h"

#include <atomic>
#include <memory>

namespace {

struct Stage {
    const char* choice;
    const char* asks; // what its setting page asks for
};

} // namespace

TEST_F(Journeys, FirstLaunch)
{
    const std::string talents = ZAVOHomeViewController::kTalentTitle;
    for (Stage stage : { Stage { "备孕期", "末次月经第一天" }, Stage { "怀孕期", "预产期" }, Stage { "已有宝宝", "宝宝生日" } }) {
        SCOPED_TRACE(stage.choice);
        freshInstall();
        ASSERT_TRUE(see("立即登录"));
        tap("随便逛逛");
        ASSERT_TRUE(see("请选择您当前的状态"));
        tap(stage.choice);
        ASSERT_TRUE(see(stage.asks));
        tap("确定");
        // The tab bar on home, with the talents offered over it.
        ASSERT_TRUE(see(talents));
        EXPECT_EQ(topScreen()->className(), "ZAVOHomeViewController");
        for (const char* talent : { "糖糖麻麻", "月亮船", "小雨妈妈" })
            EXPECT_TRUE(see(talent)) << talent;
    }

    // A guest's choice asks for a login first.
    tap("确定");
    ASSERT_TRUE(see("亲～～ 需要登录后才能使用哦!"));
    tap("马上登录");

    // A wrong password: 登录失败, and she is still a guest on the login screen.
    logIn(kDemoPhone, "654321");
    ASSERT_TRUE(see("登录失败"));
    quiet();
    EXPECT_TRUE(isGuest());
    EXPECT_TRUE(shows("忘记密码？"));

    // The demo account: home again, the talents offered to her (not herself).
    logIn(kDemoPhone, kDemoPassword);
    ASSERT_TRUE(see(talents));
    EXPECT_FALSE(isGuest());
    EXPECT_FALSE(shows("小雨妈妈"));
    tap("确定");
    quiet();

    // Her page counts them, and her follow list holds them.
    tapTab("我");
    tap("小雨妈妈");
    ASSERT_TRUE(see("粉丝"));
    tap("关注");
    ASSERT_TRUE(see("关注列表"));
    const std::vector<std::string> followPictures { ZAVOFollowButton::kFollowImageName, ZAVOFollowButton::kFollowedImageName,
        ZAVOFollowButton::kBothFollowImageName };
    for (const char* talent : { "糖糖麻麻", "月亮船", "二宝爸爸" }) {
        EXPECT_TRUE(see(talent)) << talent;
        EXPECT_NE(rowPicture(talent, followPictures).second, ZAVOFollowButton::kFollowImageName) << talent << " reads followed";
    }
}

// A first launch whose service gave no day article in time: home's day card
// shows its title and date but no line; her pull asks again and the line
// comes.
TEST_F(Journeys, AFirstLaunchPastTheTimeOutGetsTheDayCardOnRetry)
{
    const std::string line = "今天的孕期知识：按时产检";
    freshInstall();
    auto silent = std::make_shared<std::atomic<bool>>(true);
    server.route("GET", "/rest/article/today/detail_2.json", [silent, line](const devservice::RecordedRequest&) {
        if (*silent)
            return devservice::Reply(504, "text/plain", "gateway time-out");
        return devservice::Reply(200, "application/json",
            R"({"code":0,"result":{"articleId":"a-day","title":")" + line + R"("}})");
    });
    tap("随便逛逛");
    tap("怀孕期");
    ASSERT_TRUE(see("预产期"));
    tap("确定");
    ASSERT_TRUE(see(ZAVOHomeViewController::kTalentTitle));
    tap("取消");
    quiet();
    ASSERT_TRUE(see("每日知识必读"));
    EXPECT_FALSE(shows(line));

    *silent = false;
    pull();
    EXPECT_TRUE(see(line)) << "the day card asked again with home";
}

// A first launch on a slow service: home's feed answers only after the
// talents came, so they wait for it and are offered once when it shows.
TEST_F(Journeys, FirstLaunchWhoseFeedComesAfterTheTalents)
{
    const std::string talents = ZAVOHomeViewController::kTalentTitle;
    const std::string feed = "/rest/feed/list/v2.json", recommended = "/rest/recomment/list.json";
    freshInstall();
    tap("随便逛逛");
    tap("已有宝宝");
    ASSERT_TRUE(see("宝宝生日"));
    quiet();
    const size_t before = platform::net::HttpOperation::undeliveredCount();
    server.hold("GET", feed);
    struct Release {
        devservice::DevServer& server;
        ~Release() { server.releaseAll(); }
    } release { server };
    tap("确定");
    // The talents' answer has been read while the feed is still held.
    ASSERT_TRUE(waitUntil([&] {
        return server.heldCount() >= 1 && server.requestCount(recommended) >= 1
            && platform::net::HttpOperation::undeliveredCount() <= before + server.heldCount();
    }, "the talents answered before the feed"));
    settle(1);
    EXPECT_FALSE(shows(talents)) << "not over a page without its feed";
    server.releaseAll();
    ASSERT_TRUE(see(talents));
    for (const char* talent : { "糖糖麻麻", "月亮船", "小雨妈妈" })
        EXPECT_TRUE(see(talent)) << talent;
    EXPECT_EQ(server.requestCount(recommended), 1u);
    tap("取消");
    quiet();
    EXPECT_FALSE(shows(talents)) << "offered once";
    EXPECT_EQ(topScreen()->className(), "ZAVOHomeViewController");
}

// A first launch on a service that is down: her guest registration runs
// out of tries and 我 names the local guest. The service comes back (a
// restart on the same address): once it answers, she is registered as at a
// launch that went well, and 我 names the guest the service made.
TEST_F(Journeys, AGuestWhoseFirstLaunchFoundNoServiceIsNamedOnceItAnswers)
{
    // A fresh install, launched first with the service down.
    TearDown();
    SetUp();
    server.stop();
    launch(true);
    tap("随便逛逛");
    tap("已有宝宝");
    ASSERT_TRUE(see("宝宝生日"));
    tap("确定");
    // Every try of her registration fails, 20 s apart.
    for (int tries = 0; tries < 4; ++tries)
        settle(20);
    quiet();
    // Past the launch picture's time, talents offered meanwhile declined.
    settle(ZAVOHomeViewController::kAdvertisementWindow + 1);
    quiet();
    if (shows(ZAVOHomeViewController::kTalentTitle))
        tap("取消");
    tapTab("我");
    ASSERT_TRUE(see(Account::kGuestName));
    EXPECT_FALSE(showsPart("游客"));

    devservice::DevServer again(server.port());
    again.serveFiles(sampleData());
    devservice::ServiceMemory::install(again, sampleData());
    tapTab("首页");
    pull();
    const auto localGuest = [] {
        auto me = Account::me();
        return me && me->uid() == Account::kGuestUid;
    };
    ASSERT_TRUE(waitUntil([&] { return again.requestCount("/rest/guest/reg.json") >= 1 && !localGuest(); },
        "registered once the service answered"));
    // The talents the service offers now, read and declined (a sheet takes
    // no tap in its first half second).
    ASSERT_TRUE(see(ZAVOHomeViewController::kTalentTitle));
    settle(0.6);
    tap("取消");
    tapTab("我");
    EXPECT_TRUE(seePart("游客")) << "我 names the guest the service made";
    EXPECT_FALSE(shows(Account::kGuestName));
    EXPECT_EQ(again.requestCount("/rest/guest/reg.json"), 1u);
    window->setRootViewController(nullptr);
    waitDelivered();
}
