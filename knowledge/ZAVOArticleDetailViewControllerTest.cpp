/*
 * Drives the article page and the tools page against a test service and scripted WeChat and QQ
 * clients. The tests open a page by its usual route, tap its buttons and then compare the HUD's
 * text, the requests the service counted and what was stored in the article, the account and the
 * user defaults. Several hold a route, look at the page while it waits and release the reply
 * afterwards. Time passes on a manual clock, so the settle calls decide which notices have run out
 * when the next check is made.
 */
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/widgets/ZAVOShareOutcome.h"
#include "knowledge/ArticleLogical.h"
#include "knowledge/ZAVOArticleDetailViewController.h"
#include "knowledge/ZAVOKnowledgePagesTestFixture.h"
#include "knowledge/ZAVOToolsViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/ui/controls/AlertController.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/knowledge/Article.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::sdk::AppSwitch;
using platform::sdk::QQApiInterface;
using platform::sdk::WXApi;

constexpr const char* kFavAdd = "/rest/article/fav/add.json";
constexpr const char* kFavDel = "/rest/article/fav/del.json";
constexpr const char* kReward = "/rest/coin/daily/share.json";

// Signs in a user with 100 coins and scripts both other apps to answer a share with success, so a
// test sets only what differs. A paid reward shows as the difference from 100.
class ArticlePageTest : public ZAVOKnowledgePagesTestFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as signing in and the rest of this set-up build on it.
        ZAVOKnowledgePagesTestFixture::SetUp();
        me = signIn(57);
        me->setCoins(100);
        // WeChat and QQ come back to the app as they do through the app
        // delegate; the user shares unless a test says otherwise.
        ZAVOShareOutcome::shared().resetForTests();
        // WeChat is offered the address first; QQ sees it only when WeChat's handler returns
        // false. Both report to the same share outcome, which the page waits on.
        AppSwitch::shared().setOpenURLHandler([](const std::string& url) {
            return WXApi::handleOpenURL(url, &ZAVOShareOutcome::shared())
                || QQApiInterface::handleOpenURL(url, &ZAVOShareOutcome::shared());
        });
        WXApi::script().shareAnswer = WXApi::kErrCodeSuccess;
        QQApiInterface::script().shareAnswer = QQApiInterface::kResultSuccess;
    }
    void TearDown() override
    {
        // The app switch and the share outcome are shared instances that outlive the test, so the
        // handler and any wait left open are cleared here.
        AppSwitch::shared().resetForTests();
        ZAVOShareOutcome::shared().resetForTests();
        ZAVOKnowledgePagesTestFixture::TearDown();
    }

    // `query` is put after the address as it stands, so "?from=list" gives an address that already
    // has a query. The id a501 is what the favourite requests send and what the registry is asked
    // for.
    std::shared_ptr<Article> storedArticle(bool isFav = false, const std::string& query = {})
    {
        auto article = context().insert<Article>();
        article->setArticleId("a501");
        article->setSeqId(7012);
        article->setTitle("孕早期一定要补叶酸吗");
        article->setSummaryTxt("叶酸能降低神经管缺陷的风险。");
        article->setUrl(server.url("web/article/a501.html") + query);
        article->setIsFav(isFav);
        return article;
    }
    // Opens the article's page as the list does and waits for the page.
    std::shared_ptr<ZAVOArticleDetailViewController> openArticle(const std::shared_ptr<Article>& article)
    {
        // Goes through the same entry point as the app, so the route is tested along with the
        // page.
        ArticleLogical::goToArticleDetailViewController(article);
        settle(0.6);
        auto page = top<ZAVOArticleDetailViewController>();
        // The result is null when another kind of page is on top, which the callers check with
        // ASSERT_TRUE. The load gets at most 10 seconds.
        if (page)
            loop().runUntil([&] { return !page->webView()->isLoading(); }, 10);
        settle();
        return page;
    }
    // The share button of the title bar, then the sheet.
    std::shared_ptr<ZAVOShareView> openSheet(ZAVOArticleDetailViewController& page)
    {
        tapView(*page.shareButton());
        settle(0.5);
        return ZAVOShareView::sharedView();
    }
    // The assertion inside leaves only this helper: when the button is missing the failure is
    // recorded, but the calling test goes on.
    void tapTarget(ZAVOArticleDetailViewController& page, const std::string& title)
    {
        auto sheet = openSheet(page);
        auto button = sheet->targetButton(title);
        ASSERT_TRUE(button) << title;
        // A tap that leaves the HUD's message time to be read.
        window->layoutForDisplay();
        // The tap goes to a point in the window, so the layout above has to be up to date before
        // the button's centre is taken.
        window->tap(centreOf(*button));
        settle(0.5);
    }
    void tapFavourite(ZAVOArticleDetailViewController& page)
    {
        // Opens the sheet again for each tap, so it can be called twice in a row, as when testing
        // a tap during a running request.
        tapView(*openSheet(page)->favoriteButton());
        settle(0.3);
    }
    // Waits (5 s at most on the manual clock) for the reward's message;
    // true once it shows. It must never show while the HUD's message (the
    // share's "分享成功") lies over it.
    bool rewardShownAfterTheHud(const std::string& text)
    {
        // 100 steps of 0.05 s make the 5 s. The steps are small so that the HUD is looked at close
        // to the moment the reward appears; when no reward comes, the whole 5 s pass before false
        // is returned.
        for (int step = 0; step < 100; ++step) {
            if (windowShows(text)) {
                EXPECT_EQ(hudText(), "") << "the reward shows under the HUD's message";
                return true;
            }
            settle(0.05);
        }
        return false;
    }
    // Empty when no reward has been stored, which is how the tests tell a failed claim from an
    // accepted one.
    std::string rewardDate() { return platform::UserDefaults::standard().stringForKey(ZAVOSystemSettingRead::kUserShareDate); }

    Account::Ptr me;
};

TEST_F(ArticlePageTest, TheRouteOpensTheArticlesPage)
{
    auto article = storedArticle();
    auto page = openArticle(article);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "知识详情");
    EXPECT_EQ(page->article(), article);
    EXPECT_EQ(page->webView()->currentURL(), article->url());
    // A document is present only after a load that worked; the tests of failing addresses expect
    // null here.
    EXPECT_NE(page->webView()->document(), nullptr);

    // From the command line: the address and the stored article of an id.
    auto made = std::dynamic_pointer_cast<ZAVOArticleDetailViewController>(registry().makeScreen(
        "ZAVOArticleDetailViewController", ZAVOScreenArguments::fromQuery("url=" + server.url("web/article/a502.html") + "&articleId=a501")));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->article(), article);
    // An address given in the query wins over the stored article's own: the page has article a501
    // but loads a502.
    EXPECT_EQ(made->url(), server.url("web/article/a502.html"));
    // Without an address the page falls back on the one stored with the article.
    made = std::dynamic_pointer_cast<ZAVOArticleDetailViewController>(registry().makeScreen(
        "ZAVOArticleDetailViewController", ZAVOScreenArguments::fromQuery("articleId=a501")));
    EXPECT_EQ(made->url(), article->url());
    // An id that is not stored still makes a page, one without an article.
    made = std::dynamic_pointer_cast<ZAVOArticleDetailViewController>(registry().makeScreen(
        "ZAVOArticleDetailViewController", ZAVOScreenArguments::fromQuery("articleId=nothing")));
    EXPECT_EQ(made->article(), nullptr);
}

TEST_F(ArticlePageTest, WithoutAnArticleOrAWebAddressNothingHappens)
{
    // A page made with an address only ignores its share button.
    auto page = std::dynamic_pointer_cast<ZAVOArticleDetailViewController>(
        registry().makeScreen("ZAVOArticleDetailViewController", { { "url", server.url("web/article/a501.html") } }));
    ASSERT_TRUE(page);
    nav->pushViewController(page, false);
    settle();
    tapView(*page->shareButton());
    settle(0.5);
    // The shared sheet object exists even when it is not showing, so its window is what tells
    // whether it was opened.
    EXPECT_EQ(ZAVOShareView::sharedView()->window(), nullptr) << "no sheet";
    nav->popViewController(false);
    settle();

    // An article whose address is not a web address loads nothing.
    auto article = storedArticle();
    article->setUrl("file:///etc/passwd");
    // Taken before the page opens, so that the loop below looks only at requests that arrived from
    // here on.
    size_t before = server.requestCount();
    page = openArticle(article);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->webView()->document(), nullptr);
    // On a busy machine the first page and its picture may reach the
    // server only now; nothing else may.
    auto sent = server.requests();
    for (size_t i = before; i < sent.size(); ++i)
        EXPECT_TRUE(sent[i].path == "/web/article/a501.html" || sent[i].path == "/legacy/q/p1.jpg") << sent[i].target;
}

TEST_F(ArticlePageTest, TheFavouriteFlipsAtOnceAndGoesBackWhenRefused)
{
    // `isFav` is the state before the tap and `after` the state once the service has answered. A
    // refused request has to end where it began.
    struct Case {
        const char* what;
        bool isFav;
        std::optional<devservice::Reply> reply; // none: the sample reply
        const char* path;
        bool after;
        std::string hud;
    };
    const Case cases[] = {
        { "collect", false, std::nullopt, kFavAdd, true, "收藏成功" },
        { "uncollect", true, std::nullopt, kFavDel, false, "取消收藏成功" },
        { "collect refused", false, entitytest::serviceError(-1), kFavAdd, false, "收藏失败" },
        { "uncollect refused", true, entitytest::serviceError(-1), kFavDel, true, "取消收藏失败" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the article of the case before, so that one a501 is stored at a time.
        context().truncate<Article>();
        server.clearRequests();
        // Takes away a refusal set by an earlier case, so that a case without a reply of its own
        // gets the sample one.
        server.removeRoute("*", kFavAdd);
        server.removeRoute("*", kFavDel);
        if (c.reply)
            server.route("*", c.path, *c.reply);
        // Holding the reply keeps the request running, which makes the state between tap and
        // answer visible.
        server.hold("*", c.path);
        auto article = storedArticle(c.isFav);
        auto page = openArticle(article);
        ASSERT_TRUE(page);
        auto sheet = openSheet(*page);
        // The sheet's star takes its state from the article when the sheet opens.
        EXPECT_EQ(sheet->favoriteButton()->isSelected(), c.isFav);
        tapView(*sheet->favoriteButton());
        EXPECT_EQ(article->isFav(), !c.isFav) << "flipped at once";
        ASSERT_TRUE(server.waitForHeld(1));
        // A second tap while the request runs does nothing.
        tapFavourite(*page);
        // A second toggle would have flipped the value back, so an unchanged value shows the tap
        // was ignored. The request count below confirms it.
        EXPECT_EQ(article->isFav(), !c.isFav);
        server.releaseAll();
        // The answer needs no time to pass: waiting on the manual clock here
        // would let the HUD's own time run out on a slow machine.
        ASSERT_TRUE(loop().runUntil([&] { return delivered() && !page->isFavouriteRunning(); }, 60));
        EXPECT_EQ(server.requestCount(c.path), 1u);
        EXPECT_EQ(server.lastRequest(c.path)->param("articleId"), "a501");
        // For the refused cases this is the original value again: a refused collect goes false,
        // true, false.
        EXPECT_EQ(article->isFav(), c.after);
        EXPECT_EQ(hudText(), c.hud);
        nav->popToRootViewController(false);
        settle(2);
    }
}

// A cancelled request puts the value back as a refused one does, but without the failure text a
// refusal shows.
TEST_F(ArticlePageTest, ACancelledFavouriteRequestGoesBackSilently)
{
    auto article = storedArticle(false);
    auto page = openArticle(article);
    server.hold("*", kFavAdd);
    tapFavourite(*page);
    // The request has to have reached the service before it is cancelled, or the test would not
    // cover a running one.
    ASSERT_TRUE(server.waitForHeld(1));
    ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)->cancelAllHttpRequest();
    ASSERT_TRUE(waitSettling([&] { return !page->isFavouriteRunning(); }));
    EXPECT_FALSE(article->isFav());
    EXPECT_EQ(hudText(), "");
    server.releaseAll();
}

TEST_F(ArticlePageTest, AnArticleTheListDeletedStillSendsItsFavourite)
{
    auto article = storedArticle(false);
    auto page = openArticle(article);
    // Stands for the list's refresh: the stored rows go while the page still holds its article.
    context().truncate<Article>();
    ASSERT_TRUE(article->isDeleted());
    tapFavourite(*page);
    ASSERT_TRUE(waitSettling([&] { return delivered() && !page->isFavouriteRunning(); }));
    EXPECT_EQ(server.requestCount(kFavAdd), 1u);
    // The successful reply must not bring the deleted row back into the store.
    EXPECT_EQ(context().count<Article>(), 0u);
    EXPECT_EQ(hudText(), "收藏成功");
}

TEST_F(ArticlePageTest, WeChatGetsTheArticleWithItsWeChatMark)
{
    struct Case {
        std::string query;
        std::string expectedTail;
    };
    // The mark joins the address with the right separator: an address without a query gets
    // "?type=wx", one that ends in "?from=list" gets "&type=wx".
    for (const auto& c : { Case { "", "a501.html?type=wx" }, Case { "?from=list", "a501.html?from=list&type=wx" } }) {
        SCOPED_TRACE(c.query);
        context().truncate<Article>();
        auto page = openArticle(storedArticle(false, c.query));
        ASSERT_TRUE(page);
        tapTarget(*page, "朋友圈");
        auto* sent = WXApi::log().last("sendReq");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->arguments["title"], "孕早期一定要补叶酸吗");
        EXPECT_EQ(sent->arguments["description"], "叶酸能降低神经管缺陷的风险。");
        EXPECT_EQ(sent->arguments["thumbImage"], "sharelogo");
        // 朋友圈 is the moments target, which wxshare takes as scene 1.
        EXPECT_EQ(sent->arguments["scene"], 1);
        EXPECT_EQ(sent->arguments["webpageUrl"], server.url("web/article/") + c.expectedTail);
        // The day's reward claim answers even after the page has gone; its
        // notice goes before the next case.
        ASSERT_TRUE(waitSettling([] { return !ZAVOArticleDetailViewController::isClaimingReward(); }));
        nav->popToRootViewController(false);
        settle(2);
    }
}

TEST_F(ArticlePageTest, WithoutWeChatAnAlertAndNoReward)
{
    auto page = openArticle(storedArticle());
    // The sheet offers WeChat from its first showing; the user removed it since.
    openSheet(*page);
    ZAVOShareView::dismiss();
    settle(0.5);
    // Changed only after the sheet has been shown once, because the WeChat buttons must be there
    // for the tap that follows.
    WXApi::script().installed = false;
    tapTarget(*page, "微信");
    // The alert may hang on the navigation controller or on the page itself, so the one that is
    // presenting is asked.
    auto presenter = nav->presentedViewController() ? std::shared_ptr<ui::ViewController>(nav) : std::shared_ptr<ui::ViewController>(page);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(presenter->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "");
    EXPECT_EQ(alert->message(), "请安装最新的微信客户端");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "确定");
    // Nothing was handed to WeChat, so no wait starts and the reward count below stays at 0.
    EXPECT_EQ(WXApi::log().count("sendReq"), 0u);
    settleReplies();
    EXPECT_EQ(server.requestCount(kReward), 0u);
}

// Varies what QQ returns when it is given the message. The answer after the share stays the
// success scripted in SetUp, so the failing rows prove that an untaken message claims nothing.
TEST_F(ArticlePageTest, QQResultsAndTheirTexts)
{
    struct Case {
        const char* target;
        std::optional<int> result;
        std::string hud;
        size_t rewards;
    };
    const Case cases[] = {
        { "QQ", QQApiInterface::kSendSuccess, "分享成功", 1 },
        { "QQ空间", QQApiInterface::kQQNotInstalled, "您的手机没有安装QQ", 0 },
        { "QQ", QQApiInterface::kQQNotSupportApiWithErrorShow, "分享失败", 0 },
    };
    auto page = openArticle(storedArticle());
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Without this a day already paid by an earlier case would hide a claim the next one
        // wrongly makes.
        platform::UserDefaults::standard().removeObjectForKey(ZAVOSystemSettingRead::kUserShareDate);
        server.clearRequests();
        QQApiInterface::script().sendResult = c.result;
        tapTarget(*page, c.target);
        EXPECT_EQ(hudText(), c.hud);
        // Replies are let through before counting, so that 0 means no claim was sent and not that
        // it was still on its way.
        settleReplies();
        EXPECT_EQ(server.requestCount(kReward), c.rewards);
        settle(3);
    }
    ASSERT_FALSE(QQApiInterface::log().calls().empty());
    // The last row's call is still logged although it failed. QQ gets the address marked
    // "type=other", where WeChat gets "type=wx".
    EXPECT_EQ(QQApiInterface::log().calls().back().arguments.value("url", ""), server.url("web/article/a501.html?type=other"));
}

TEST_F(ArticlePageTest, OnlyAShareTheOtherAppAnswersAsSharedIsRewarded)
{
    // Here both apps take the message and the answer differs. An empty optional is an app that
    // never answers; in each row the app that is not the target is left empty too.
    struct Case {
        const char* target;
        std::optional<int> weChat;
        std::optional<std::string> qq;
        std::string hud;
        size_t rewards;
    };
    const Case cases[] = {
        { "微信", WXApi::kErrCodeUserCancel, {}, "已取消分享", 0 },
        { "朋友圈", WXApi::kErrCodeCommon, {}, "分享失败", 0 },
        { "QQ", {}, QQApiInterface::kResultCancelled, "已取消分享", 0 },
        { "QQ空间", {}, QQApiInterface::kResultFailed, "分享失败", 0 },
        // No answer at all: nothing is known to be shared.
        { "微信", std::nullopt, {}, "", 0 },
        { "朋友圈", WXApi::kErrCodeSuccess, {}, "分享成功", 1 },
        { "QQ", {}, QQApiInterface::kResultSuccess, "分享成功", 1 },
    };
    // A grant of 3 turns the 100 coins into 103, the amount checked in the rewarded rows.
    server.route("POST", kReward, entitytest::ok(3));
    auto page = openArticle(storedArticle());
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.hud);
        platform::UserDefaults::standard().removeObjectForKey(ZAVOSystemSettingRead::kUserShareDate);
        server.clearRequests();
        // Coins from a rewarded row would otherwise carry over and spoil the comparison with 100.
        me->setCoins(100);
        WXApi::script().shareAnswer = c.weChat;
        QQApiInterface::script().shareAnswer = c.qq;
        tapTarget(*page, c.target);
        EXPECT_EQ(hudText(), c.hud);
        settleReplies();
        EXPECT_EQ(server.requestCount(kReward), c.rewards);
        EXPECT_EQ(me->coins(), c.rewards ? 103 : 100);
        // Checks both directions: a rewarded row must show its notice after the HUD has cleared,
        // and the others must show none in the 5 s the helper waits.
        EXPECT_EQ(rewardShownAfterTheHud("分享完成，获得3金币"), c.rewards > 0);
        settle(3);
    }
}

TEST_F(ArticlePageTest, AWeChatAnswerRewardsOnlyTheMessageItBelongsTo)
{
    // The article's message gets no answer; another page's message then
    // comes back shared: that answer is not the article's.
    auto page = openArticle(storedArticle());
    ASSERT_TRUE(page);
    WXApi::script().shareAnswer = std::nullopt;
    tapTarget(*page, "微信");
    // The first message had no answer, so its wait is still open when the second one is sent.
    EXPECT_TRUE(ZAVOShareOutcome::shared().isAwaiting(ZAVOShareOutcome::Party::WeChat));
    WXApi::script().shareAnswer = WXApi::kErrCodeSuccess;
    // Sent past the article page, so nothing registers a wait for this message.
    ZAVOShareView::sendWebPageToWeChat("帖子", "", server.url("web/t1001.html"), WXApi::kSceneSession,
        [](const std::shared_ptr<ui::AlertController>&) {});
    settleReplies();
    EXPECT_EQ(hudText(), "分享成功");
    // The HUD reports the second message as shared, yet the open wait of the first must not take
    // that answer for its own.
    EXPECT_EQ(server.requestCount(kReward), 0u);
    EXPECT_EQ(me->coins(), 100);
}

TEST_F(ArticlePageTest, TheDailyRewardIsClaimedOnceADay)
{
    // The replies are given in turn: the first claim is refused, the second grants 5.
    server.route("POST", kReward, std::vector<devservice::Reply> { entitytest::serviceError(-1), entitytest::ok(5) });
    auto page = openArticle(storedArticle());
    ASSERT_TRUE(page);

    // A failed claim stores nothing; the next share claims again.
    tapTarget(*page, "微信");
    settleReplies();
    EXPECT_EQ(server.requestCount(kReward), 1u);
    // The count of 1 shows the claim was sent; the empty date and the unchanged coins show that
    // its refusal left no trace.
    EXPECT_EQ(rewardDate(), "");
    EXPECT_EQ(me->coins(), 100);

    tapTarget(*page, "朋友圈");
    // Waits for the coins to change and no longer, so that the reward's notice can still be caught
    // below.
    ASSERT_TRUE(waitSettling([&] { return me->coins() != 100; }));
    EXPECT_EQ(server.requestCount(kReward), 2u);
    EXPECT_EQ(me->coins(), 105);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(ZAVOSystemSettingRead::kUserShareCoins), 5);
    // This stored date is what keeps the third share from asking again.
    EXPECT_EQ(rewardDate(), ZAVOSystemSettingRead::nowDateString());
    EXPECT_TRUE(rewardShownAfterTheHud("分享完成，获得5金币"));
    EXPECT_FALSE(context().hasChanges()) << "the account is saved";

    // Shared again the same day: nothing asked.
    settle(2);
    tapTarget(*page, "微信");
    settleReplies();
    EXPECT_EQ(server.requestCount(kReward), 2u);

    // The next day asks again.
    loop().advance(24 * 3600);
    tapTarget(*page, "微信");
    settleReplies();
    EXPECT_EQ(server.requestCount(kReward), 3u);
}

TEST_F(ArticlePageTest, OneRewardClaimIsOutAtATimeAndItsReplyCountsAfterThePageClosed)
{
    server.route("POST", kReward, entitytest::ok(5));
    // Holding the claim keeps it out over the second share and the closing of the page.
    server.hold("POST", kReward);
    auto page = openArticle(storedArticle());
    ASSERT_TRUE(page);

    // Two quick shares, then the page closed while the claim is out.
    tapTarget(*page, "微信");
    // Makes sure the first claim has reached the service, so that the second share really meets a
    // running one.
    ASSERT_TRUE(server.waitForHeld(1));
    tapTarget(*page, "朋友圈");
    EXPECT_TRUE(ZAVOArticleDetailViewController::isClaimingReward());
    page->navigationController()->popViewController(false);
    // Drops the test's own reference as well, so that it does not keep the closed page alive while
    // the claim is out.
    page.reset();
    settle(0.5);
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return !ZAVOArticleDetailViewController::isClaimingReward(); }));
    // One request for two shares, and its reply still pays 5 coins and stores the date, as the
    // reply handlers do not depend on the page.
    EXPECT_EQ(server.requestCount(kReward), 1u);
    EXPECT_EQ(me->coins(), 105);
    EXPECT_EQ(rewardDate(), ZAVOSystemSettingRead::nowDateString());
}

TEST_F(ArticlePageTest, OnlyAWholeRewardCounts)
{
    struct Case {
        Json result;
        std::optional<int64_t> coins;
    };
    // Numbers, decimal text and whole floating-point values pass. Null and an object match none of
    // the accepted kinds, and 1 << 40 is 1099511627776, far above the int32 maximum of 2147483647.
    const Case cases[] = {
        { 5, 5 },
        { "7", 7 },
        { 3.0, 3 },
        { 0, 0 },
        { "abc", std::nullopt },
        { -1, std::nullopt },
        { 2.5, std::nullopt },
        { "-4", std::nullopt },
        { " 5", std::nullopt },
        { Json(), std::nullopt },
        { Json::object(), std::nullopt },
        { int64_t(1) << 40, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        EXPECT_EQ(ZAVOArticleDetailViewController::rewardCoins(c.result), c.coins);
    }
    EXPECT_EQ(ZAVOArticleDetailViewController::rewardMessage(3), "分享完成，获得3金币");

    // Through the page: "abc" and -1 change nothing, 0 is stored and shows nothing.
    auto page = openArticle(storedArticle());
    // The flag tells whether the day counts as claimed. For 0 it does, though the coins stay at
    // 100, while "abc" and -1 leave the day open.
    for (const auto& [reply, stored] : std::vector<std::pair<Json, bool>> { { "abc", false }, { -1, false }, { 0, true } }) {
        SCOPED_TRACE(reply.dump());
        platform::UserDefaults::standard().removeObjectForKey(ZAVOSystemSettingRead::kUserShareDate);
        server.route("POST", kReward, entitytest::ok(reply));
        server.clearRequests();
        tapTarget(*page, "微信");
        settleReplies();
        EXPECT_EQ(server.requestCount(kReward), 1u);
        EXPECT_EQ(me->coins(), 100);
        // The date has to be removed at the start of each round for this comparison to speak about
        // the present reply alone.
        EXPECT_EQ(rewardDate() == ZAVOSystemSettingRead::nowDateString(), stored);
        EXPECT_FALSE(windowShows("分享完成，获得0金币"));
    }
}

TEST_F(ArticlePageTest, ScreenshotWithTheSheetOpen)
{
    // Stored as a favourite, so the picture shows the sheet's star selected.
    auto article = storedArticle(true);
    auto page = openArticle(article);
    ASSERT_TRUE(page);
    // Outstanding replies, such as the page's pictures, have to be delivered first or the
    // screenshot would vary from run to run.
    loop().runUntil([&] { return platform::net::HttpOperation::undeliveredCount() == 0; }, 10);
    openSheet(*page);
    settle(1);
    expectScreenshot("knowledge-article-sheet");
}

// Opens the tools page through the router. The test of failed loads lives here too and takes
// article pages as well, as both kinds share the base web page.
class ToolsPageTest : public ZAVOKnowledgePagesTestFixture {
protected:
    std::shared_ptr<ZAVOToolsViewController> openTools()
    {
        // The tools page is presented over the navigation controller and not pushed, so it is
        // found as the presented controller.
        router().goToToolsViewController();
        settle(0.1);
        return std::dynamic_pointer_cast<ZAVOToolsViewController>(nav->presentedViewController());
    }
};

TEST_F(ToolsPageTest, TheGuestsToolsLoadUnderTheLoadingNotice)
{
    beGuest();
    // A guest's address ends in 1000, a signed-in user's in the user's id, as 57 below. The held
    // reply keeps the loading notice up long enough to be read.
    server.hold("GET", "/web/tools/1000");
    auto page = openTools();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), server.url("web/tools/1000"));
    EXPECT_EQ(page->titleView()->title(), "小工具");
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    // Waits for a document as well as for the end of loading, because a page that has not loaded
    // anything is not loading either.
    ASSERT_TRUE(loop().runUntil([&] { return page->webView()->document() && !page->webView()->isLoading(); }, 10));
    settle(1);
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "小工具");
    loop().runUntil([&] { return platform::net::HttpOperation::undeliveredCount() == 0; }, 10);
    settle(1);
    expectScreenshot("knowledge-tools");
}

// No route is set here for user 57's address, and the page is expected to report a failed load.
TEST_F(ToolsPageTest, APageThatCannotBeHadSaysSo)
{
    signIn(57);
    auto page = openTools();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), server.url("web/tools/57"));
    // The request count comes first in the condition: before the request is sent the page may not
    // be loading yet, and the wait would end too early.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount("/web/tools/57") > 0 && !page->webView()->isLoading(); }, 10));
    settle(0.1);
    EXPECT_EQ(hudText(), "网络不给力,加载失败");
    // A failed load leaves no document behind.
    EXPECT_EQ(page->webView()->document(), nullptr);
}


// The article and the tools page show what failed over their page area, with
// "点击重试" loading the address again, instead of a spinner without end.
TEST_F(ToolsPageTest, AFailedFirstLoadIsToldWithARetry)
{
    // Fixes the tools address to the one ending in 57, which the last case routes and counts.
    signIn(57);
    const std::string good = "<html><head><title>好了</title></head><body><p>内容</p></body></html>";
    struct Case {
        const char* name;
        // Runs inside the loop and not when the table is built, so each case sets up its route or
        // article just before its own page opens.
        std::function<std::shared_ptr<ZAVOBaseWebViewController>()> open;
        std::string path; // where the failed page was asked for; empty when nothing answers
        // A reply with an error status and a connection that fails have different texts, so the
        // cases cover both.
        const char* message;
    };
    const std::vector<Case> cases {
        { "article, 404 without a page",
            [&]() -> std::shared_ptr<ZAVOBaseWebViewController> {
                // The empty body matters: the service answers, but there is no page of its own to
                // show.
                server.route("GET", "/web/article/f1.html", devservice::Reply(404, "text/html", ""));
                auto article = context().insert<Article>();
                article->setArticleId("f1");
                article->setTitle("失败的文章");
                article->setUrl(server.url("web/article/f1.html"));
                ArticleLogical::goToArticleDetailViewController(article);
                settle(0.6);
                return top<ZAVOArticleDetailViewController>();
            },
            "/web/article/f1.html", "页面加载失败" },
        { "article, refused connection",
            [&]() -> std::shared_ptr<ZAVOBaseWebViewController> {
                auto article = context().insert<Article>();
                article->setArticleId("f2");
                article->setTitle("连不上的文章");
                // A local port where nothing is expected to listen, so the connection itself is
                // refused and the service never counts a request.
                article->setUrl("http://127.0.0.1:1/web/article/f2.html");
                ArticleLogical::goToArticleDetailViewController(article);
                settle(0.6);
                return top<ZAVOArticleDetailViewController>();
            },
            "", "网络不给力" },
        { "tools, 500",
            [&]() -> std::shared_ptr<ZAVOBaseWebViewController> {
                server.route("GET", "/web/tools/57", devservice::Reply(500, "text/plain", "oops"));
                return openTools();
            },
            "/web/tools/57", "页面加载失败" },
    };
    for (const auto& c : cases) {
        auto page = c.open();
        ASSERT_TRUE(page) << c.name;
        // The failure view may not exist before the first failure, so the pointer is tested before
        // its hidden state.
        ASSERT_TRUE(loop().runUntil([&] { return page->failureView() && !page->failureView()->isHidden(); }, 20)) << c.name;
        settle(0.1);
        EXPECT_FALSE(page->activityIndicatorView()->isAnimating()) << c.name << ": the spinner stops";
        EXPECT_EQ(page->failureView()->message(), c.message) << c.name;
        // The notice covers exactly the web view, which leaves the title bar usable.
        EXPECT_EQ(page->failureView()->frame(), page->webView()->frame()) << c.name;
        EXPECT_TRUE(windowShows(c.message)) << c.name;
        EXPECT_TRUE(windowShows(ZAVOLoadFailureView::kRetryText)) << c.name;
        // The loop variable is a reference, so comparing addresses picks out the first row; one
        // picture of the notice is enough.
        if (&c == &cases.front())
            expectScreenshot("knowledge-article-failed");
        if (!c.path.empty()) {
            // Counted before the retry, so that the check for one more request proves a single tap
            // loads the address once.
            const size_t asked = server.requestCount(c.path);
            // Replaces the failing reply with a good page, so that the same address now works.
            server.route("GET", c.path, devservice::Reply(200, "text/html", good));
            settle(3); // the failure's notice goes
            tapView(*page->failureView()->retryButton());
            ASSERT_TRUE(loop().runUntil([&] { return page->webView()->document() != nullptr && !page->webView()->isLoading(); }, 10)) << c.name;
            settle(1);
            EXPECT_EQ(server.requestCount(c.path), asked + 1) << c.name;
            EXPECT_TRUE(page->failureView()->isHidden()) << c.name;
            EXPECT_FALSE(page->activityIndicatorView()->isAnimating()) << c.name;
            EXPECT_FALSE(windowShows(c.message)) << c.name;
        } else {
            // Nothing answers at this address on the second try either, so the retry has to end
            // with the notice showing again and not with a spinner.
            tapView(*page->failureView()->retryButton());
            ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }, 20)) << c.name;
            settle(0.1);
            EXPECT_FALSE(page->failureView()->isHidden()) << c.name << ": failed again, told again";
        }
        // The tools page was presented and the articles were pushed, so each is closed in its own
        // way before the next case opens a page.
        if (page->presentingViewController())
            page->dismissViewController(false);
        else
            nav->popViewController(false);
        settle(3);
    }
}

} // namespace
