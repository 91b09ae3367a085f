#include "frame/core/ZAVONotifications.h"
#include "home/ZAVOHomeViewController.h"

#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/widgets/ZAVOItemView.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "home/ZAVOHomeTestFixture.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "platform/ui/core/ShownTextsTestSupport.h"
#include "platform/ui/navigation/TabBarController.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"
#include "service/community/Subject.h"
#include "service/media/Attachment.h"
#include "service/system/SysConfig.h"
#include "service/system/WelcomePicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class ZAVOHomeViewControllerTest : public ZAVOHomeTestFixture {
protected:
    static platform::Json talent(int64_t uid)
    {
        return { { "seqId", uid }, { "user", { { "uid", uid }, { "nickname", "达人" + std::to_string(uid) } } },
            { "talent", { { "seqId", uid }, { "uid", uid }, { "tag", "辅食达人" } } } };
    }
    void routeTalents(std::vector<int64_t> uids)
    {
        platform::Json rows = platform::Json::array();
        for (auto uid : uids)
            rows.push_back(talent(uid));
        server.route("GET", kTalentPath, entitytest::ok(rows));
    }
    std::shared_ptr<ZAVOselectItemView> sheet()
    {
        for (auto& view : window->subviews())
            if (auto found = std::dynamic_pointer_cast<ZAVOselectItemView>(view))
                return found;
        return nullptr;
    }
    std::shared_ptr<ui::StyledAlertView> styledAlert()
    {
        for (ui::View* root : std::vector<ui::View*> { nav->view().get(), window.get() })
            for (auto& view : root->subviews())
                if (auto found = std::dynamic_pointer_cast<ui::StyledAlertView>(view))
                    return found;
        return nullptr;
    }
    size_t follows() const { return server.requests(kFollowPath).size(); }
    std::string lastFollow() const
    {
        auto r = server.lastRequest(kFollowPath);
        return r ? r->param("toUid") : std::string();
    }
    // Home opened with its feed (three rows) held by the service.
    void openHomeWithTheFeedHeld()
    {
        routeFeed(feedPage(3, 90));
        server.hold("GET", kFeedPath);
        page = std::dynamic_pointer_cast<ZAVOHomeViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOHomeViewController"));
        nav = ui::ViewController::make<ui::NavigationController>(page);
        window->setRootViewController(nav);
        routeFrom(nav);
    }
    // Home opened for whoever is signed in, with its feed, the talents
    // (user 7) held by the service until the test lets them go.
    void openHomeWithTheTalentsHeld(const platform::Json& feed)
    {
        routeTalents({ 7 });
        server.hold("GET", kTalentPath);
        routeFeed(feed);
        page = std::dynamic_pointer_cast<ZAVOHomeViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOHomeViewController"));
        nav = ui::ViewController::make<ui::NavigationController>(page);
        window->setRootViewController(nav);
        routeFrom(nav);
        ASSERT_TRUE(waitSettling([this] { return server.heldCount() == 1; }, 10, 0.01));
    }
    // This phone's guest registered by the service under kRegisteredGuest.
    static constexpr int64_t kRegisteredGuest = 230871;
    bool registerTheGuest()
    {
        server.route("POST", "/rest/guest/reg.json",
            entitytest::ok({ { "uid", kRegisteredGuest }, { "token", "5f0c2b9e7d1a4c3e8b6f2a9d0e7c4b1a" },
                { "nickname", "游客230871" }, { "isGuest", 1 } }));
        bool registered = false;
        Account::getGuestAccountWithDeviceId("device", [&](const Account::Ptr&) { registered = true; }, nullptr);
        return waitSettling([&] { return registered; });
    }
    void confirmSheet()
    {
        auto shown = sheet();
        ASSERT_TRUE(shown);
        tapView(*shown->sureButton());
        waitSettling([this] { return delivered(); });
    }
};

TEST_F(ZAVOHomeViewControllerTest, TheTabBarOpensOnTheHomePage)
{
    // The tab bar of the app, made from the registration, starts on the home page.
    ZAVOTabBarManage::resetForTests();
    auto& manage = ZAVOTabBarManage::sharedInstance();
    auto tabBar = manage.createMainViewController();
    ASSERT_TRUE(tabBar);
    window->setRootViewController(tabBar);
    settle();
    waitSettling([this] { return delivered(); });
    settle();
    auto home = std::dynamic_pointer_cast<ZAVOHomeViewController>(manage.navigationControllerOfTab(0)->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->titleView()->title(), "禾禾育儿");
    auto begun = performedNamed(ZAVOFrameActions::kPageBegin);
    ASSERT_FALSE(begun.empty());
    EXPECT_EQ(begun.front().arguments.text("title"), std::optional<std::string>("首页"));
    EXPECT_GT(home->tableView()->numberOfRowsInSection(*home->tableView()->tableview(), 0), 3);
    EXPECT_TRUE(home->tableView()->tableview()->tableHeaderView());
    settle(2);
    expectScreenshot("home-tab");

    tapView(*home->searchButon());
    settle();
    EXPECT_EQ(performedNamed("ZAVOHomeSearchViewController").size(), 1u);
    window->setRootViewController(nullptr);
    ZAVOTabBarManage::resetForTests();
}

TEST_F(ZAVOHomeViewControllerTest, RowsOpenTheirScreensByType)
{
    routeFeed(platform::Json::array());
    ASSERT_TRUE(openHome());
    struct Case {
        int type;
        platform::Json extra;
        std::string opens; // "" for nothing
    };
    const std::vector<Case> cases {
        { 1, {}, "" },
        { 4, {}, "" },
        { 2, { { "referId", "q-7" } }, "ZAVOQuestionDetailViewController" },
        { 3, { { "referId", "t-7" } }, "ZAVOTopicDetailViewController" },
        { 5, { { "referId", "s-7" }, { "title", "辅食专辑" } }, "ZAVOSubjectDetailViewController" },
        { 6, { { "redirectUrl", "https://example.com/sale" } }, "ZAVOBaseWebViewController" },
        { 6, { { "redirectUrl", "javascript:alert(1)" } }, "" },
    };
    for (const auto& c : cases) {
        performed.clear();
        auto row = Feed::importFeedFromObj(feedRow(70, c.type, c.extra));
        ASSERT_TRUE(row);
        feed().cellSelectBlock()(row);
        // The web page refreshes the server configuration first.
        waitSettling([this] { return delivered(); });
        settle();
        if (c.opens.empty()) {
            EXPECT_TRUE(performed.empty()) << "type " << c.type;
            continue;
        }
        auto opened = performedNamed(c.opens);
        ASSERT_EQ(opened.size(), 1u) << "type " << c.type;
        const auto& arguments = opened.front().arguments;
        if (c.type == 2) {
            EXPECT_EQ(arguments.text("questionId"), std::optional<std::string>("q-7"));
        }
        if (c.type == 3) {
            EXPECT_EQ(arguments.text("topicId"), std::optional<std::string>("t-7"));
            EXPECT_EQ(arguments.integer("topicType"), std::optional<int64_t>(5));
        }
        if (c.type == 5) {
            auto subject = arguments.object<Subject>("subject");
            ASSERT_TRUE(subject);
            EXPECT_EQ(subject->title(), "辅食专辑");
        }
        if (c.type == 6) {
            EXPECT_EQ(arguments.text("url"), std::optional<std::string>("https://example.com/sale"));
        }
        nav->popToRootViewController(false);
        settle();
    }
}

// A post's "12秒前发帖" says how long ago it is now when the home page
// shows again, five minutes later.
TEST_F(ZAVOHomeViewControllerTest, RelativeTimesAreCurrentWhenThePageShowsAgain)
{
    const auto now = int64_t(platform::Date::now().timeIntervalSince1970());
    routeFeed(platform::Json::array({ feedRow(70, 3, { { "referId", "t-7" }, { "postTime", now - 12 } }) }));
    ASSERT_TRUE(openHome());
    // What the row says of when the post was made.
    auto postedText = [this] {
        window->layoutForDisplay();
        for (const auto& text : ui::shownTexts(*page->view()))
            if (text.ends_with("发帖"))
                return text;
        return std::string();
    };
    ASSERT_TRUE(postedText().ends_with("秒前发帖")) << postedText();
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle(300);
    nav->popViewController(false);
    settle();
    EXPECT_EQ(postedText(), "5分钟前发帖");
}

TEST_F(ZAVOHomeViewControllerTest, HerNewPostShowsWhenSheComesBackToTheFeed)
{
    routeFeed(feedPage(3, 90));
    ASSERT_TRUE(openHome());
    const size_t feeds = server.requests(kFeedPath).size();
    // Away and back without a post: nothing is asked.
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    nav->popViewController(false);
    settle();
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(server.requests(kFeedPath).size(), feeds);
    // A post sent on a page above: back on the feed, it heads the list.
    routeFeed(platform::Json::array({ feedRow(95, 3, { { "referId", "t-new" } }) }));
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kSendTopicFinishNotify);
    nav->popViewController(false);
    settle();
    ASSERT_TRUE(waitSettling([&] { return server.requests(kFeedPath).size() == feeds + 1 && delivered(); }));
    settle();
    EXPECT_EQ(hudText(), "") << "no loading HUD";
    window->layoutForDisplay();
    const auto texts = ui::shownTexts(*page->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "妈妈95"), texts.end()) << "her post's row";
    // Once: the next return asks nothing.
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    nav->popViewController(false);
    settle();
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(server.requests(kFeedPath).size(), feeds + 1);
}

// Scrolled down to 没有更多了, she posts: back on home the feed shows from
// its top, her post heading it, never an empty stretch below the rows.
TEST_F(ZAVOHomeViewControllerTest, HomeShowsTheFeedFromItsTopAfterAPost)
{
    routeFeed(feedPage(20, 90));
    ASSERT_TRUE(openHome());
    routeFeed(feedPage(7, 70));
    pullUp(table());
    ASSERT_TRUE(waitSettling([&] { return delivered() && !feed().hasMore(); }));
    settle();
    table().setContentOffset(table().maximumContentOffset());
    settle();
    ASSERT_EQ(table().tableFooterView(), feed().endFooter()) << "scrolled to 没有更多了";

    // Her post is sent on a page above; the service's first page is hers
    // and a few more.
    platform::Json rows = platform::Json::array({ feedRow(95, 3, { { "referId", "t-new" } }) });
    for (auto& row : feedPage(4, 90))
        rows.push_back(row);
    routeFeed(rows);
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kSendTopicFinishNotify);
    nav->popViewController(false);
    ASSERT_TRUE(waitSettling([&] { return delivered() && feed().numberOfRowsInSection(table(), 0) == 5; }));
    settle();
    window->layoutForDisplay();
    EXPECT_EQ(table().contentOffset().y, table().minimumContentOffset().y) << "the feed from its top";
    auto shown = table().indexPathsForVisibleRows();
    ASSERT_FALSE(shown.empty()) << "an empty grey home";
    EXPECT_EQ(shown.front().row, 0);
    auto first = feed().feedAt({ 0, 0 });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->referId(), "t-new") << "her post first";
}

TEST_F(ZAVOHomeViewControllerTest, TapsOnTheListReachTheRoute)
{
    platform::Json rows = platform::Json::array();
    rows.push_back(feedRow(90, 3, { { "referId", "t-90" } }));
    routeFeed(rows);
    ASSERT_TRUE(openHome());
    window->layoutForDisplay();
    auto cells = table().visibleCells();
    ASSERT_FALSE(cells.empty());
    tapView(*cells.front());
    settle();
    EXPECT_EQ(performedNamed("ZAVOTopicDetailViewController").size(), 1u);
}

TEST_F(ZAVOHomeViewControllerTest, TalentsChosenAreFollowedInOneRequest)
{
    signIn(57);
    routeTalents({ 7, 15 });
    server.route("POST", kFollowPath, entitytest::ok(nullptr));
    ASSERT_TRUE(openHome());
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->selectTitle(), "关注感兴趣的达人，带你玩转禾禾");
    ASSERT_EQ(shown->itemViewsArray().size(), 2u);
    for (auto& item : shown->itemViewsArray())
        EXPECT_TRUE(item->isSelected()) << "every talent starts chosen";
    EXPECT_FALSE(SysConfig::sysConfig()->showTanlent());

    confirmSheet();
    EXPECT_EQ(follows(), 1u);
    EXPECT_EQ(lastFollow(), "7,15");
    EXPECT_EQ(page->uids(), "");
    // "关注成功" 2 s after the reply, for 2 s.
    settle(1.5);
    EXPECT_FALSE(styledAlert());
    settle(1);
    auto alert = styledAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->subtitleLabel()->text(), "关注成功");
    settle(1.5);
    EXPECT_TRUE(styledAlert()) << "shown for 2 s";
    EXPECT_TRUE(waitSettling([this] { return !styledAlert(); }, 3));

    // The same user is not asked again by this page.
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    nav->popViewController(false);
    waitSettling([this] { return delivered(); });
    settle();
    EXPECT_EQ(server.requests(kTalentPath).size(), 1u);
}

// The talents she follows from home are kept as a follow from a profile is:
// the rank rows and 禾禾达人 read her `Follows` rows, so each shows them
// followed, and one she had unfollowed before reads followed again.
TEST_F(ZAVOHomeViewControllerTest, TalentsFollowedFromHomeAreKeptAsFollowed)
{
    signIn(57);
    auto& context = platform::store::Context::defaultContext();
    auto before = context.insert<Account>();
    before->setUid(15);
    before->setFollowStatus(0);
    context.save();
    routeTalents({ 7, 15 });
    server.route("POST", kFollowPath, entitytest::ok(nullptr));
    ASSERT_TRUE(openHome());
    confirmSheet();
    ASSERT_EQ(lastFollow(), "7,15");
    ASSERT_TRUE(waitSettling([&] { return context.fetch<Follows>().size() == 2; }, 10)) << "her relations were left as they were";
    for (int64_t uid : { 7, 15 }) {
        SCOPED_TRACE(uid);
        auto rows = context.fetch<Follows>(platform::store::key("toUid") == uid);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.front()->status(), 1);
    }
    EXPECT_EQ(Account::account(15)->followStatus(), 1);
}

TEST_F(ZAVOHomeViewControllerTest, TalentsAreOfferedOncePerUserNeverHerselfNorTheFollowed)
{
    signIn(57);
    // She is a talent herself, and follows 15 already.
    auto followed = platform::store::Context::defaultContext().insert<Follows>();
    followed->setToUid(15);
    followed->setStatus(1);
    platform::store::Context::defaultContext().save();
    routeTalents({ 57, 7, 15, 9 });
    ASSERT_TRUE(openHome());
    auto shown = sheet();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->itemViewsArray().size(), 2u);
    ASSERT_EQ(page->recommentUserArray().size(), 2u);
    EXPECT_EQ(ZAVOHomeViewController::talentUids(page->recommentUserArray(), { 0, 1 }), "7,9");
    shown->removeFromSuperview();

    // A restart (a new home page, the configuration switched on again): not
    // offered again to her, but to another user who logs in.
    struct Case {
        int64_t uid;
        bool offered;
    };
    for (const Case& c : { Case { 57, false }, Case { 58, true }, Case { 58, false } }) {
        SCOPED_TRACE(c.uid);
        signIn(c.uid);
        const size_t asked = server.requests(kTalentPath).size();
        ASSERT_TRUE(openHome());
        EXPECT_EQ(server.requests(kTalentPath).size(), asked + (c.offered ? 1 : 0));
        auto again = sheet();
        EXPECT_EQ(again != nullptr, c.offered);
        if (again)
            again->removeFromSuperview();
    }
}

TEST_F(ZAVOHomeViewControllerTest, AllTalentsFollowedOfferNothing)
{
    signIn(57);
    for (int64_t uid : { 7, 15 }) {
        auto followed = platform::store::Context::defaultContext().insert<Follows>();
        followed->setToUid(uid);
        followed->setStatus(uid == 7 ? 1 : 2);
    }
    platform::store::Context::defaultContext().save();
    routeTalents({ 7, 15 });
    ASSERT_TRUE(openHome());
    EXPECT_FALSE(sheet());
    EXPECT_TRUE(page->recommentUserArray().empty());
}

TEST_F(ZAVOHomeViewControllerTest, TalentsThatArriveAfterThePageLeftWaitForItsReturn)
{
    signIn(57);
    openHomeWithTheTalentsHeld(platform::Json::array());
    // The user taps away before the talents come.
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    server.releaseAll();
    waitSettling([this] { return delivered(); });
    settle();
    EXPECT_FALSE(sheet()) << "not over another page";
    // Back on the home page: asked again and shown there.
    nav->popViewController(false);
    waitSettling([this] { return delivered() && sheet() != nullptr; });
    EXPECT_TRUE(sheet());
    EXPECT_EQ(server.requests(kTalentPath).size(), 2u);
}

// Home covered as talents come: right after a registration the first
// setup (个人设置) slides in over it as it appears; a login screen comes
// over the window. Talents that come meanwhile wait under it, and are
// offered once she is back home.
TEST_F(ZAVOHomeViewControllerTest, TalentsThatComeWhileHomeIsCoveredWaitForHerReturn)
{
    using Step = std::function<void(ui::NavigationController&, const std::shared_ptr<ui::ViewController>&)>;
    struct Case {
        const char* name;
        Step cover;
        Step uncover;
    };
    const Case cases[] = {
        { "a page sliding in", [](auto& home, const auto& over) { home.pushViewController(over, true); },
            [](auto& home, const auto&) { home.popViewController(false); } },
        { "a screen over the window", [](auto& home, const auto& over) { home.presentViewController(over, false); },
            [](auto&, const auto& over) { over->dismissViewController(true); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(57);
        openHomeWithTheTalentsHeld(feedPage(3, 90));
        auto over = ui::ViewController::make<ZAVOBaseViewController>();
        c.cover(*nav, over);
        server.releaseAll();
        ASSERT_TRUE(waitSettling([this] { return delivered() && !page->recommentUserArray().empty(); }, 10, 0.01));
        settle();
        EXPECT_FALSE(sheet()) << "not over what covers home";

        c.uncover(*nav, over);
        ASSERT_TRUE(waitSettling([this] { return delivered() && sheet() != nullptr; }));
        sheet()->removeFromSuperview();
        platform::UserDefaults::standard().removeObjectForKey(ZAVOHomeViewController::kTalentOfferedKey);
    }
}

// Each user is offered the talents once: a logout (which clears the
// settings but what it keeps) does not bring them back for her.
TEST_F(ZAVOHomeViewControllerTest, AfterALogoutTheTalentsAreNotOfferedAgain)
{
    signIn(57);
    routeTalents({ 7 });
    ASSERT_TRUE(openHome());
    auto shown = sheet();
    ASSERT_TRUE(shown);
    shown->removeFromSuperview();

    AppDelegate::shared().resetDefaults();
    const size_t asked = server.requests(kTalentPath).size();
    ASSERT_TRUE(openHome());
    EXPECT_FALSE(sheet());
    EXPECT_EQ(server.requests(kTalentPath).size(), asked);
}

TEST_F(ZAVOHomeViewControllerTest, APullDownUncoversPinkNotGrey)
{
    signIn(57);
    ASSERT_TRUE(openHome());
    auto& list = *page->tableView();
    auto& table = *list.tableview();
    ASSERT_TRUE(list.pullBand());
    // The band ends where the header begins and reaches a screen up, under
    // everything else the table holds.
    EXPECT_DOUBLE_EQ(list.pullBand()->frame().maxY(), 0);
    EXPECT_GE(list.pullBand()->height(), window->height());
    EXPECT_EQ(table.subviews().front(), list.pullBand());
    EXPECT_EQ(list.pullBand()->image(), ui::Image::imageNamed("首页头部背景"));
    EXPECT_FALSE(list.pullBand()->isHidden());
}

TEST_F(ZAVOHomeViewControllerTest, TheTalentTextTakesTheChosenInOrder)
{
    routeTalents({ 7, 15, 0 });
    signIn(57);
    ASSERT_TRUE(openHome());
    const auto& talents = page->recommentUserArray();
    ASSERT_EQ(talents.size(), 3u);
    EXPECT_EQ(ZAVOHomeViewController::talentUids(talents, { 0, 1 }), "7,15");
    EXPECT_EQ(ZAVOHomeViewController::talentUids(talents, { 1, 0 }), "15,7");
    EXPECT_EQ(ZAVOHomeViewController::talentUids(talents, { 0 }), "7");
    EXPECT_EQ(ZAVOHomeViewController::talentUids(talents, { 2 }), "") << "no uid, nothing sent";
    EXPECT_EQ(ZAVOHomeViewController::talentUids(talents, { 5, -1 }), "");
}

TEST_F(ZAVOHomeViewControllerTest, NoTalentsNoSheetAndTheSwitchStays)
{
    signIn(57);
    ASSERT_TRUE(openHome());
    EXPECT_EQ(server.requests(kTalentPath).size(), 1u);
    EXPECT_FALSE(sheet());
    ASSERT_TRUE(SysConfig::sysConfig());
    EXPECT_TRUE(SysConfig::sysConfig()->showTanlent());
}

TEST_F(ZAVOHomeViewControllerTest, AGuestsChoiceWaitsForTheLogin)
{
    beGuest();
    routeTalents({ 7 });
    server.route("POST", kFollowPath, entitytest::ok(nullptr));
    ASSERT_TRUE(openHome());
    confirmSheet();
    EXPECT_EQ(performedNamed(ZAVOFrameActions::kGotoLogin).size(), 1u);
    EXPECT_EQ(follows(), 0u);
    EXPECT_EQ(page->uids(), "7");

    signIn(57);
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogInFinish);
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(follows(), 1u);
    EXPECT_EQ(lastFollow(), "7");
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogOutFinish);
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(follows(), 1u) << "sent once";
}

TEST_F(ZAVOHomeViewControllerTest, AFailedFollowIsToldAndDropped)
{
    signIn(57);
    routeTalents({ 7 });
    server.route("POST", kFollowPath, devservice::Reply(500, "text/plain", "down"));
    ASSERT_TRUE(openHome());
    confirmSheet();
    EXPECT_EQ(follows(), 1u);
    EXPECT_FALSE(hudText().empty());
    EXPECT_EQ(page->uids(), "");
}

TEST_F(ZAVOHomeViewControllerTest, ThePromptWaitsWhileThePageIsAway)
{
    signIn(57);
    routeTalents({ 7 });
    server.hold("GET", "/rest/admin/sys/config.json");
    routeFeed(platform::Json::array());
    page = std::dynamic_pointer_cast<ZAVOHomeViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOHomeViewController"));
    nav = ui::ViewController::make<ui::NavigationController>(page);
    window->setRootViewController(nav);
    routeFrom(nav);
    settle();
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    EXPECT_TRUE(page->isDisAppeared());
    server.releaseAll();
    waitSettling([this] { return delivered(); });
    settle();
    EXPECT_EQ(server.requests(kTalentPath).size(), 0u);
    EXPECT_FALSE(sheet());
}

// A first launch on a network that gives up: the configuration or the
// talents could not be had while the feed failed too. Once her 点击重试
// brings the feed, the talents are asked for again and offered, without
// waiting for the page to show again.
class ZAVOHomeTalentsAskedAgainTest : public ZAVOHomeViewControllerTest, public testing::WithParamInterface<const char*> { };

TEST_P(ZAVOHomeTalentsAskedAgainTest, WhenTheFeedComesAfterAFailedAsk)
{
    const std::string failing = GetParam();
    signIn(57);
    routeTalents({ 7 });
    server.route("GET", failing, devservice::Reply(500, "text/plain", "down"));
    server.route("GET", kFeedPath, devservice::Reply(500, "text/plain", "down"));
    ASSERT_TRUE(openHome());
    EXPECT_FALSE(sheet());

    if (failing == kTalentPath)
        routeTalents({ 7 });
    else
        server.removeRoute("GET", failing);
    routeFeed(feedPage(3, 90));
    auto failure = feed().loadFailureView();
    ASSERT_TRUE(failure && failure->superview() && !failure->isHidden()) << "the feed's failure is told";
    tapView(*failure->retryButton());
    ASSERT_TRUE(waitSettling([this] { return delivered() && feed().numberOfRowsInSection(table(), 0) == 3; }));
    settle();
    auto shown = sheet();
    ASSERT_TRUE(shown) << "offered once the feed comes";
    EXPECT_EQ(shown->itemViewsArray().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(TheConfigurationOrTheTalents, ZAVOHomeTalentsAskedAgainTest,
    testing::Values("/rest/admin/sys/config.json", "/rest/recomment/list.json"));

TEST_F(ZAVOHomeViewControllerTest, AStoredAdvertisementShowsOnceAndHoldsThePrompt)
{
    signIn(57);
    routeTalents({ 7 });
    auto picture = context().insert<WelcomePicture>();
    picture->setSeqId(3);
    picture->setEndDate(platform::Date(platform::Date::now().timeIntervalSince1970() + 86400));
    auto attachment = context().insert<Attachment>();
    attachment->setAttId("ad-1");
    attachment->setImage(platform::store::Data { 1, 2, 3 });
    picture->setAttachments({ attachment });
    platform::store::Context::defaultContext().save();
    ASSERT_TRUE(openHome());
    EXPECT_TRUE(page->isShowAdv());
    EXPECT_FALSE(sheet()) << "no prompt over the advertisement";
    const size_t adFetches = server.requests("/rest/admin/welcomePicture/get.json").size();
    EXPECT_EQ(adFetches, 1u);
    settle(3);
    EXPECT_FALSE(page->isShowAdv());

    // A second home page of the run shows none and fetches none.
    auto second = std::dynamic_pointer_cast<ZAVOHomeViewController>(ZAVOScreenRegistry::shared().makeScreen("ZAVOHomeViewController"));
    second->view();
    settle();
    waitSettling([this] { return delivered(); });
    EXPECT_FALSE(second->isShowAdv());
    EXPECT_EQ(server.requests("/rest/admin/welcomePicture/get.json").size(), adFetches);
}

TEST_F(ZAVOHomeViewControllerTest, AnExpiredAdvertisementIsDeleted)
{
    auto picture = context().insert<WelcomePicture>();
    picture->setEndDate(platform::Date(platform::Date::now().timeIntervalSince1970() - 60));
    platform::store::Context::defaultContext().save();
    server.route("GET", "/rest/admin/welcomePicture/get.json", entitytest::serviceError(-1));
    ASSERT_TRUE(openHome());
    EXPECT_FALSE(page->isShowAdv());
    EXPECT_EQ(context().count<WelcomePicture>(), 0u);
}

TEST_F(ZAVOHomeViewControllerTest, LoginAndStageChangesReloadTheFeedAndTheHeader)
{
    routeFeed(feedPage(3, 90));
    ASSERT_TRUE(openHome());
    const size_t feeds = server.requests(kFeedPath).size();
    const size_t days = server.requests(kTodayPath).size();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogOutFinish);
    EXPECT_EQ(hudText(), "") << "no loading HUD";
    waitSettling([this] { return delivered(); });
    EXPECT_EQ(server.requests(kFeedPath).size(), feeds + 1);
    EXPECT_EQ(server.requests(kTodayPath).size(), days + 1);

    {
        ZAVOLifeStageSettings::Batch batch;
        ZAVOLifeStageSettings::setStatusType(3);
        auto calendar = platform::Calendar(platform::TimeZone::defaultZone());
        ZAVOLifeStageSettings::setLastMensesDate(calendar.dateByAddingDays(calendar.startOfDay(platform::Date::now()), -400));
    }
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserStatueChange);
    waitSettling([this] { return delivered(); });
    auto asked = server.lastRequest(kTodayPath);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->param("dayType"), "3");
    EXPECT_EQ(asked->param("dayCount"), "121");
    EXPECT_EQ(server.requests(kFeedPath).size(), feeds + 1);
}


// A guest registered after the feed came (the life-stage chooser's
// confirm, or a logout) replaces every stored account, the feed's authors
// among them: the feed is read again, so its rows keep their authors.
TEST_F(ZAVOHomeViewControllerTest, AGuestRegisteredAfterTheFeedCameKeepsItsAuthors)
{
    beGuest();
    routeFeed(platform::Json::array({ feedRow(91, Feed::kQuestion), feedRow(90, Feed::kTopic) }));
    ASSERT_TRUE(openHome());
    window->layoutForDisplay();
    auto texts = ui::shownTexts(*window);
    ASSERT_NE(std::ranges::find(texts, "妈妈91"), texts.end());
    const size_t feeds = server.requests(kFeedPath).size();

    ASSERT_TRUE(registerTheGuest());
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    EXPECT_EQ(server.requests(kFeedPath).size(), feeds + 1) << "the feed is read again";

    // Scrolled away and back: the rows are made again from the store.
    table().reloadData();
    window->layoutForDisplay();
    texts = ui::shownTexts(*window);
    EXPECT_NE(std::ranges::find(texts, "妈妈91"), texts.end()) << "the question row's author";
    EXPECT_NE(std::ranges::find(texts, "妈妈90"), texts.end()) << "the post row's author";
    for (auto& feedRow : context().fetch<Feed>())
        EXPECT_TRUE(feedRow->fromUser() && !feedRow->fromUser()->isDeleted()) << feedRow->pkId();
}


// The sheet comes only once the home page's own rows have shown: talents
// that come first wait for the feed, so the sheet never lands under a tap
// meant for a page still blank.
TEST_F(ZAVOHomeViewControllerTest, TalentsWaitForTheFeedToShow)
{
    signIn(57);
    routeTalents({ 7 });
    openHomeWithTheFeedHeld();
    // The talents have come and been sorted while the feed is still held.
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() == 1 && !page->recommentUserArray().empty(); }));
    settle();
    EXPECT_FALSE(page->tableView()->contentShown());
    EXPECT_FALSE(sheet()) << "not over a page still loading";
    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered() && sheet() != nullptr; }));
    EXPECT_TRUE(page->tableView()->contentShown());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(*page->tableView()->tableview(), 0), 3);
    EXPECT_EQ(server.requests(kTalentPath).size(), 1u) << "the talents already had are offered";
}


// A first launch on a slow network: the talents come for the provisional
// guest while the feed is still on its way, and her registration gives her
// another uid before the feed shows. She is the same guest: the talents are
// offered once the feed shows, and not again under either uid.
TEST_F(ZAVOHomeViewControllerTest, TheTalentsOfferedOnASlowFirstLaunch)
{
    beGuest();
    const int64_t provisional = Account::me()->uid();
    routeTalents({ 7, 9 });
    openHomeWithTheFeedHeld();
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() == 1 && !page->recommentUserArray().empty(); }));

    ASSERT_TRUE(registerTheGuest());
    ASSERT_EQ(Account::me()->uid(), kRegisteredGuest);
    EXPECT_FALSE(sheet()) << "not over a page still loading";

    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered() && page->tableView()->contentShown(); }));
    settle();
    auto shown = sheet();
    ASSERT_TRUE(shown) << "the talents are offered once the feed shows";
    EXPECT_EQ(shown->itemViewsArray().size(), 2u);
    EXPECT_EQ(server.requests(kTalentPath).size(), 1u);
    shown->removeFromSuperview();

    // A restart (a new home page, the configuration switched on again): the
    // guest she is now was offered them.
    ASSERT_TRUE(openHome());
    EXPECT_FALSE(sheet());
    EXPECT_EQ(server.requests(kTalentPath).size(), 1u);
    const platform::Json offered = platform::UserDefaults::standard().objectForKey(ZAVOHomeViewController::kTalentOfferedKey);
    EXPECT_EQ(offered, platform::Json::array({ provisional, kRegisteredGuest }));
}

// Offered the talents as the provisional guest of a first launch, she is
// registered by the service afterwards (another uid, the same guest): the
// next time home asks, she is not offered them again.
TEST_F(ZAVOHomeViewControllerTest, AGuestOfferedTheTalentsIsNotOfferedThemAgainOnceRegistered)
{
    beGuest();
    routeTalents({ 7, 9 });
    ASSERT_TRUE(openHome());
    auto shown = sheet();
    ASSERT_TRUE(shown) << "offered to the provisional guest";
    shown->removeFromSuperview();

    ASSERT_TRUE(registerTheGuest());
    ASSERT_EQ(Account::me()->uid(), kRegisteredGuest);

    ASSERT_TRUE(openHome());
    EXPECT_FALSE(sheet()) << "the same guest under her new uid";
    EXPECT_EQ(server.requests(kTalentPath).size(), 1u);
}

// The talents asked for the provisional guest are still on their way when
// her registration gives her another uid and home asks again: both answers
// come, and she is offered them once.
TEST_F(ZAVOHomeViewControllerTest, TwoAsksAcrossAGuestsRegistrationOfferTheTalentsOnce)
{
    beGuest();
    openHomeWithTheTalentsHeld(feedPage(3, 90));

    ASSERT_TRUE(registerTheGuest());
    // Home shows again (a page she opened, closed): asked again.
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle();
    nav->popViewController(false);
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() == 2; }, 10, 0.01));

    server.releaseAll();
    ASSERT_TRUE(waitSettling([this] { return delivered() && sheet() != nullptr; }));
    settle(1);
    sheet()->removeFromSuperview();
    settle(1);
    EXPECT_FALSE(sheet()) << "offered once";
}

} // namespace
