// A session the service ended: the demo user is logged in when the service
// ends her login (her password reset on another phone); she opens 私信, the
// service answers 帐号验证失败, and she is told once that her login ended;
// 私信 on 消息 and 我 offer the login as they do to a guest, her coins gone;
// she logs in again and 私信 and 我 load as before.
//
// However her session ends, by her own 退出登录 or by the service, the app
// is left alike: the same settings, keychain, store and notifications, every
// tab back at its own page. Only what each says to her differs (the ended
// session says why) and the tab she is on (退出登录 takes her to 首页).
//
// And her words never go out under another name: with an answer, a post, a
// reply, a question or a mail being written when her session ends, the
// composer keeps them, 发布 asks her to log in and the service receives
// nothing; once she has logged in, 发布 sends them under her uid.
#include "journeys/JourneyTestFixture.h"

#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/EntityDescription.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "tools/devservice/Sessions.h"

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

// What the app holds once her session has ended.
struct LeftBehind {
    std::map<std::string, std::string> settings; // key: value as JSON
    std::map<std::string, std::string> keychain;
    std::map<std::string, size_t> stored; // entity: objects
    std::vector<std::vector<std::string>> tabs; // each tab's pages, and its badge
    std::vector<std::string> notifications; // posted between areas, in order
    int64_t uid = 0;
};

// The notifications between areas posted while it observes.
class PostedNotifications {
public:
    PostedNotifications()
    {
        for (const char* name : { ZAVONotifications::kUserLogInFinish, ZAVONotifications::kLoginFinishNotify,
                 ZAVONotifications::kUserLogOutFinish, ZAVONotifications::kUserStatueChange,
                 ZAVONotifications::kSendTopicFinishNotify })
            m_tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, [this](const platform::Notification& n) { names.push_back(n.name); }));
    }
    std::vector<std::string> names;

private:
    std::vector<platform::NotificationCenter::Token> m_tokens;
};

// The login's token now (as JSON).
std::string loginToken() { return platform::UserDefaults::standard().objectForKey(ZAVOSettingsKeys::kToken).dump(); }

// What is left after a session that used `herToken`. Each ending registers
// a guest of her own, so the guest's uid and a token other than hers are
// named by what they are.
LeftBehind leftBehind(const PostedNotifications& posted, const std::string& herToken)
{
    LeftBehind left;
    auto& settings = platform::UserDefaults::standard();
    for (const auto& key : settings.allKeys())
        left.settings[key] = settings.objectForKey(key).dump();
    if (auto uid = left.settings.find(ZAVOSettingsKeys::kUid); uid != left.settings.end() && uid->second == std::to_string(currentUid()))
        uid->second = "(the guest's)";
    if (auto token = left.settings.find(ZAVOSettingsKeys::kToken); token != left.settings.end() && token->second != herToken)
        token->second = "(not hers)";
    auto& keychain = platform::Keychain::shared();
    // The settings' secrets sit in the keychain as JSON.
    const std::string token = loginToken();
    for (const auto& key : keychain.allKeys()) {
        std::string value = keychain.stringForKey(key).value_or("(none)");
        left.keychain[key] = value == token && value != herToken ? "(not hers)" : value;
    }
    auto& store = platform::store::Context::defaultContext();
    for (const auto* entity : platform::store::EntityDescription::described())
        left.stored[entity->name()] = store.count(*entity);
    auto& tabs = ZAVOTabBarManage::sharedInstance();
    for (size_t tab = 0; tab < ZAVOTabBarManage::kTabs.size(); ++tab) {
        std::vector<std::string> pages;
        if (auto nav = tabs.navigationControllerOfTab(tab)) {
            for (const auto& page : nav->viewControllers())
                pages.push_back(page->className());
            pages.push_back("badge: " + nav->tabBarItem().badgeValue().value_or("none"));
        }
        left.tabs.push_back(pages);
    }
    if (auto presented = tabs.mainViewController()->presentedViewController())
        left.tabs.push_back({ "presented: " + presented->className() });
    left.notifications = posted.names;
    left.uid = currentUid();
    return left;
}

// The entries of two maps that differ, one a line: "key: a | b".
template<typename Value>
std::string differences(const std::map<std::string, Value>& a, const std::map<std::string, Value>& b)
{
    std::ostringstream out;
    std::set<std::string> keys;
    for (const auto& entry : a)
        keys.insert(entry.first);
    for (const auto& entry : b)
        keys.insert(entry.first);
    auto text = [](const std::map<std::string, Value>& m, const std::string& key) {
        auto it = m.find(key);
        if (it == m.end())
            return std::string("(absent)");
        std::ostringstream value;
        value << it->second;
        return value.str();
    };
    for (const auto& key : keys)
        if (text(a, key) != text(b, key))
            out << "  " << key << ": " << text(a, key) << " | " << text(b, key) << "\n";
    return out.str();
}

void expectAlike(const LeftBehind& byHer, const LeftBehind& byTheService)
{
    EXPECT_EQ(differences(byHer.settings, byTheService.settings), "") << "settings: her logout | the service's";
    EXPECT_EQ(differences(byHer.keychain, byTheService.keychain), "") << "keychain: her logout | the service's";
    EXPECT_EQ(differences(byHer.stored, byTheService.stored), "") << "store: her logout | the service's";
    EXPECT_EQ(byHer.tabs, byTheService.tabs);
    EXPECT_EQ(byHer.notifications, byTheService.notifications);
}

} // namespace

TEST_F(Journeys, HerLogoutAndASessionTheServiceEndedLeaveTheAppAlike)
{
    const int64_t demoUid = 100231;
    launchAndLogIn();
    // Her own logout, from 系统设置.
    std::optional<LeftBehind> byHer;
    {
        PostedNotifications posted;
        const std::string herToken = loginToken();
        logOut("小雨妈妈");
        byHer = leftBehind(posted, herToken);
    }
    ASSERT_NE(byHer->uid, demoUid);

    // She logs in again and is on 系统设置 when the service ends her session
    // (the next count poll carries her ended login).
    tapTab("我");
    tap("点击登录");
    tap("马上登录");
    logIn(kDemoPhone, kDemoPassword);
    tapTab("我");
    tap("小雨妈妈");
    tap("设置");
    tap("系统设置");
    ASSERT_TRUE(see("消息推送"));
    quiet();
    ASSERT_EQ(currentUid(), demoUid);
    const std::string herToken = loginToken();
    PostedNotifications posted;
    accounts->sessions()->endTokens(demoUid);
    // The clock moves on in small steps up to the next count poll, so the
    // notice is looked for while it shows (one jump past the poll could
    // take its reply and the notice's whole time along).
    ASSERT_TRUE(see(AppDelegate::kSessionEndedMessage, ZAVONetWorkManage::kCountPollInterval + kStepTimeout));
    ASSERT_TRUE(waitUntil([] { return isGuest(); }, "her session ended on the phone"));
    quiet();
    expectAlike(*byHer, leftBehind(posted, herToken));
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
