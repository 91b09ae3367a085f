// A session the service ended: the demo user is logged in when the service
// ends her login (her password reset on another phone); she opens 私信, the
// service answers 帐号验证失败, and she is told once that her login ended;
// 私信 on 消息 and 我 offer the login as they do to a guest, her coins gone;
// she logs in again and 私信 and 我 load as before.
//
// And her words never go out under another name: with an answer, a post, a
// reply, a question or a mail being written when her session ends, the
// composer keeps them, 发布 asks her to log in and the service receives
// nothing; once she has logged in, 发布 sends them under her uid.
#include "journeys/JourneyTestFixture.h"

#include "frame/router/ZAVOPromptLoginView.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "tools/devservice/Sessions.h"

#include <functional>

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

    // 私信 asks for the login as it does a guest, instead of a guest's
    // empty list.
    tap("私信");
    ASSERT_TRUE(see(ZAVOPromptLoginView::kMessage));
    EXPECT_EQ(topScreen()->className(), "ZAVOMainMessageViewController");
    tap(ZAVOPromptLoginView::kCancelTitle);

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

TEST_F(Journeys, ASessionEndedBehindAComposerKeepsHerWords)
{
    const int64_t demoUid = 100231;
    struct Composer {
        const char* kind;
        // From home to the composer, her words typed into it.
        std::function<void(const std::string& words)> write;
        // What the service creates them with.
        const char* createPath;
    };
    // From a page, the composer its 输入回复 opens (titled `title`), her
    // words typed into it.
    auto writeFrom = [&](const std::string& page, const std::string& title, const std::string& words) {
        ASSERT_TRUE(see(page));
        tap("输入回复");
        ASSERT_TRUE(see(title));
        type(words);
    };
    const Composer composers[] = {
        { "answer", [&](const std::string& words) {
             tap("暖暖妈咪");
             writeFrom("问题详情", "回答", words);
         }, "/rest/answer/create.json" },
        { "post", [&](const std::string& words) {
             tapCompose();
             tap("发帖");
             tap("请输入帖子标题");
             type("今天的帖子");
             tap("确定");
             tap("请输入帖子正文");
             type(words);
             tap("确定");
         }, "/rest/topic/create.json" },
        { "reply", [&](const std::string& words) {
             tap("糖糖麻麻");
             writeFrom("帖子详情", "回帖", words);
         }, "/rest/post/create.json" },
        { "question", [&](const std::string& words) {
             tap("问达人");
             tapPicture("圆形提问按钮");
             tap("免费提问");
             ASSERT_TRUE(see("发布"));
             type(words);
         }, "/rest/question/create.json" },
        { "mail", [&](const std::string& words) {
             tapTab("我");
             tap("排行榜");
             tap("金币排行榜");
             tap("月亮船");
             ASSERT_TRUE(see("TA的发帖"));
             tap("私信");
             writeFrom("私信详情", "写给月亮船的私信", words);
         }, "/rest/follow/mail/compose.json" },
    };
    acceptUploads();
    launchAndLogIn();
    for (const Composer& composer : composers) {
        SCOPED_TRACE(composer.kind);
        const std::string words = std::string("我写的") + composer.kind + "，不要用别人的名字发出去";
        backToTab();
        tapTab("首页");
        composer.write(words);
        ASSERT_TRUE(showsPart(words));
        const auto page = topScreen();

        // Her session ends on another phone while she writes.
        const size_t createsBefore = server.requests(composer.createPath).size();
        accounts->sessions()->endTokens(demoUid);
        // The app learns it from its next request: the count poll's (every
        // 15 s in the app, started here as tests start none).
        ZAVOCountChangeUtilities::checkCount();
        ASSERT_TRUE(see(AppDelegate::kSessionEndedMessage));
        ASSERT_TRUE(waitUntil([] { return isGuest(); }, "her session ended on the phone"));
        quiet();
        EXPECT_EQ(topScreen(), page) << "the composer stays up";
        EXPECT_TRUE(showsPart(words)) << "her words stay";

        // 发布: the login, and nothing sent under a guest.
        tap("发布");
        ASSERT_TRUE(see(ZAVOPromptLoginView::kMessage));
        quiet();
        EXPECT_EQ(server.requests(composer.createPath).size(), createsBefore) << "nothing went under a guest's name";
        tap(ZAVOPromptLoginView::kLoginTitle);
        logIn(kDemoPhone, kDemoPassword);
        ASSERT_TRUE(waitUntil([&] { return topScreen() == page; }, "back on her words"));
        EXPECT_FALSE(isGuest());
        EXPECT_TRUE(showsPart(words));

        // 发布 again: under her uid, signed as her.
        tap("发布");
        ASSERT_TRUE(waitUntil([&] { return server.requests(composer.createPath).size() > createsBefore; }, "her words sent"));
        ASSERT_TRUE(waitUntil([&] { return topScreen() != page; }, "the composer closed"));
        quiet();
        const auto creates = server.requests(composer.createPath);
        ASSERT_EQ(creates.size(), createsBefore + 1);
        EXPECT_EQ(creates.back().param("uid"), std::to_string(demoUid));
        EXPECT_TRUE(accounts->sessions()->holds(demoUid, creates.back().param("token")));
    }
}
