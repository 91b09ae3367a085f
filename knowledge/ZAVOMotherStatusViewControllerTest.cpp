/*
 * Drives the chooser through taps and checks both what appears and what is stored. The first three
 * tests cover what opening it writes for a guest and for a member, the next ones its pages,
 * closing and routing, and the last two follow a confirmed choice to the knowledge home and to the
 * main tab bar. The shared fixture supplies the clock, the server and the screen helpers;
 * chooserNav has to be set before chooser and openPage are used, which the last two tests do by
 * hand.
 */
#include "knowledge/ZAVOMotherStatusViewController.h"

#include "knowledge/ZAVOPrepareSettingTableView.h"
#include "knowledge/ZAVOStageTestFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class ZAVOMotherStatusViewControllerTest : public ZAVOStageTestFixture {
protected:
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    // The four guest defaults as stored texts and numbers.
    static std::vector<std::string> guestKeys()
    {
        return { defaults().stringForKey("last_menses_date"), defaults().stringForKey("baby_birthday"),
            std::to_string(defaults().integerForKey("menses_days")), std::to_string(defaults().integerForKey("menses_period_days")) };
    }
    // ASSERT_TRUE returns from this helper only, so a missing chooser marks the test as failed but
    // does not stop the calling test.
    void closeChooser()
    {
        auto c = chooser();
        ASSERT_TRUE(c);
        tapView(*c->closeButton());
    }
};

TEST_F(ZAVOMotherStatusViewControllerTest, AGuestsFirstOpeningWritesOnlyTheMissingDefaultsOncePerRun)
{
    beGuest();
    auto me = Account::me();
    auto c = openFromRouter();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->titleView()->isHidden());
    EXPECT_EQ(me->nickname(), "禾禾访客");
    EXPECT_EQ(guestKeys(), (std::vector<std::string> { "2026年06月01日", "2026年06月01日", "7", "28" }));
    EXPECT_EQ(Stage::statusType(), 0) << "the stage is the page's to write";

    // Closed and opened again in the same run: nothing is written.
    closeChooser();
    EXPECT_EQ(chooser()->view()->window(), nullptr);
    // This removal is what exposes a second write: a missing value would be filled with 7 again if
    // the once-per-run flag did not hold. The date below is still stored, so it would survive even
    // without the flag.
    defaults().removeObjectForKey("menses_days");
    me->setNickname("改过的名字");
    // Two days on, so a date written at the second opening would read 3 June and could not pass
    // for the first one.
    clock->set(at(2026, 6, 3, 10).timeIntervalSince1970());
    openFromRouter();
    EXPECT_FALSE(defaults().hasKey("menses_days"));
    EXPECT_EQ(defaults().stringForKey("last_menses_date"), "2026年06月01日");
    EXPECT_EQ(me->nickname(), "禾禾访客") << "the nickname is set at every opening";
    // Nothing resets the count between the openings, so it covers the first one's four writes as
    // well.
    EXPECT_EQ(stageChanges, 0);
}

TEST_F(ZAVOMotherStatusViewControllerTest, StoredValuesAreNeverOverwritten)
{
    beGuest();
    {
        // The inner braces end the batch before the chooser opens, so the opening meets finished
        // settings.
        Stage::Batch once;
        Stage::setMensesPeriodDays(30);
        Stage::setLastMensesDate(at(2026, 5, 20));
        Stage::setMensesDays(0); // 0 counts as missing
    }
    openFromRouter();
    // The stored 20 May and 30 stay, while the unset birthday becomes today and the menses length
    // of 0 becomes 7.
    EXPECT_EQ(guestKeys(), (std::vector<std::string> { "2026年05月20日", "2026年06月01日", "7", "30" }));
}

TEST_F(ZAVOMotherStatusViewControllerTest, AMemberOpeningItChangesNothing)
{
    auto member = signIn();
    openFromRouter();
    ASSERT_TRUE(chooser());
    EXPECT_EQ(member->nickname(), "小雨妈妈");
    // Checks that the keys are absent instead of comparing values, because a default written by
    // mistake would otherwise look like a legitimate setting.
    for (const char* key : { "last_menses_date", "baby_birthday", "menses_days", "menses_period_days", "status_type" })
        EXPECT_FALSE(defaults().hasKey(key)) << key;
}

TEST_F(ZAVOMotherStatusViewControllerTest, EachChoicePushesItsPageAndBackSavesNothing)
{
    beGuest();
    openFromRouter();
    // Two snapshots for two kinds of damage: the key list shows a setting that was added or
    // removed, the four values show one that was changed in place.
    auto before = defaults().allKeys();
    auto stored = guestKeys();
    struct Case {
        Page page;
        const char* title;
        const char* viewClass;
    };
    for (const auto& c : std::vector<Case> { { Page::Prepare, "备孕期", "ZAVOPrepareSettingTableView" },
             { Page::EnterDate, "预产期", "ZAVOEnterDateTableView" },
             { Page::HaveBaby, "已有宝宝", "ZAVOHaveBabySettingTableView" } }) {
        SCOPED_TRACE(c.title);
        auto view = openPage(c.page);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->className(), c.viewClass);
        auto page = std::dynamic_pointer_cast<ZAVOBaseViewController>(chooserNav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), c.title);
        // The due-date page is a controller of its own and does not go through pushSettingPage, so
        // the 64-point offset is checked for the other two.
        if (c.page != Page::EnterDate) {
            EXPECT_EQ(view->frame(), (ui::Rect { 0, 64, 375, 667 - 64 }));
        }
        // A change on the page, then back: the settings stay as they were.
        if (c.page == Page::Prepare) {
            // Row 2 is the cycle length. The accepted 35 reaches the page's working copy and its
            // row, but storing is left to confirm, so going back must lose it.
            tapRow(*view, 2);
            typeIntoAlert("35");
            choose("确定");
            EXPECT_EQ(shown(*view, 2), "35天");
        }
        tapView(*page->titleView()->leftButton());
        // Back on the chooser, which is also where the next case has to start.
        EXPECT_EQ(chooserNav->topViewController(), chooser());
    }
    EXPECT_EQ(defaults().allKeys(), before);
    EXPECT_EQ(guestKeys(), stored);
    EXPECT_EQ(stageChanges, 0);
}

TEST_F(ZAVOMotherStatusViewControllerTest, ClosingTheChooserOfTheGuideLeavesTheGuide)
{
    beGuest();
    openFromGuide();
    ASSERT_TRUE(chooser());
    expectScreenshot("stage-chooser");
    closeChooser();
    // Closing must undo the presentation and nothing more: the guide is still the root, the launch
    // still counts as the first and no tab bar has been created.
    EXPECT_EQ(window->rootViewController(), guide);
    EXPECT_EQ(guide->presentedViewController(), nullptr);
    EXPECT_TRUE(guide->isViewVisible());
    EXPECT_FALSE(Stage::notFirstLaunch());
    EXPECT_FALSE(ZAVOTabBarManage::hasSharedInstance());
}

TEST_F(ZAVOMotherStatusViewControllerTest, TheRouteAndTheRegistryOpenTheRealScreens)
{
    for (const char* name : { "ZAVOMotherStatusViewController", "ZAVOEditDateViewSettingController" }) {
        // The screens are made from their names as strings, so a renamed class or a forgotten
        // registration shows up here and not at compile time.
        auto screen = registry().makeScreen(name);
        ASSERT_TRUE(screen) << name;
        EXPECT_EQ(screen->className(), name);
    }
    beGuest();
    auto c = openFromRouter();
    ASSERT_TRUE(c) << "the router presents the chooser in a navigation controller";
    EXPECT_TRUE(chooserNav->isNavigationBarHidden());
    EXPECT_TRUE(c->hidesBottomBarWhenPushed());
}

// A guest without a stage sees an empty knowledge home; "切换", a choice
// and "确定" fill it.
TEST_F(ZAVOMotherStatusViewControllerTest, TheKnowledgeHomesSwitchLeadsToAFilledHome)
{
    beGuest();
    // The guide is not part of this road, so the launch is marked as a later one before the tab
    // bar is shown.
    Stage::setNotFirstLaunch(true);
    auto tab = showTabBar();
    router().goToKnowledgeViewController();
    settle();
    auto home = std::dynamic_pointer_cast<ZAVOKnowLedgeViewController>(router().topViewController()->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->dateScrollView()->numberOfItemsInSection(0), 0) << "no stage, no days";

    tapView(*home->changeStatusButton());
    chooserNav = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController());
    ASSERT_TRUE(chooser());
    auto view = openPage(Page::Prepare);
    ASSERT_TRUE(view);
    // Cleared just before confirming, so a request counted below cannot come from the earlier,
    // empty home.
    server.clearRequests();
    confirm(*view);
    // Today is the first day of the menses (the days beside it may be
    // fetched ahead).
    auto asked = [this] {
        // A set folds repeated requests for the same day into one pair, so the count below is 0 or
        // 1 however often the day is fetched.
        std::set<std::pair<std::string, std::string>> out;
        for (const auto& r : server.requests("/rest/article/today/detail_2.json"))
            out.emplace(r.param("dayType"), r.param("dayCount"));
        return out;
    };
    EXPECT_TRUE(waitSettling([&] { return asked().count({ "1", "100" }) == 1; }));

    EXPECT_EQ(tab->presentedViewController(), nullptr);
    EXPECT_EQ(router().topViewController()->topViewController(), home) << "back on the home";
    // The 28 comes from the guest defaults: opening the chooser stored it, the page took it over
    // and confirm wrote it back.
    EXPECT_EQ(home->dateScrollView()->numberOfItemsInSection(0), 28) << "a cycle of days";
}

// A first launch as the app makes it, by touch only: the guide, "随便逛逛",
// a choice, "确定", the main tab bar. One road per choice.
TEST_F(ZAVOMotherStatusViewControllerTest, AFirstLaunchReachesTheTabBarThroughEachChoice)
{
    for (Page page : { Page::Prepare, Page::EnterDate, Page::CalculateDate, Page::HaveBaby }) {
        SCOPED_TRACE(int(page));
        resetFrame();
        ZAVOFrameRegistration::registerAll(registry());
        ZAVOKnowledgeRegistration::registerAll(registry());
        // The flag outlives a pass of the loop; without this reset the later roads would open the
        // chooser without writing the guest defaults.
        ZAVOMotherStatusViewController::resetForTests();
        platform::store::Context::defaultContext().truncate<Account>();
        defaults().removeObjectForKey(Stage::kNotFirstLaunchKey);
        // With the old stage removed, the check for at least 1 further down can only be met by the
        // road being tested.
        defaults().removeObjectForKey(Stage::kStatusTypeKey);

        ASSERT_TRUE(AppDelegate::shared().didFinishLaunchingWithOptions(std::nullopt));
        window = AppDelegate::shared().window();
        guide = std::dynamic_pointer_cast<ZAVOLaunchGuideViewController>(window->rootViewController());
        ASSERT_TRUE(guide) << "a first launch opens on the guide";
        settle();
        tapView(*guide->rightButton());
        chooserNav = std::dynamic_pointer_cast<ui::NavigationController>(guide->presentedViewController());
        ASSERT_TRUE(chooser());
        auto view = openPage(page);
        ASSERT_TRUE(view);
        // Only the app holds the screens now, as when a user taps.
        window->layoutForDisplay();
        // Worked out while the view is still held, because the tap comes after the test has let go
        // of it.
        ui::Point confirmAt = centreOf(*view->choiceButton());
        std::weak_ptr<ZAVOStageSettingTableView> settingView = view;
        std::weak_ptr<ui::ViewController> chooserScreen = chooser();
        // The test's own strong pointers have to go first, or the weak ones would stay valid and
        // the two release checks below would fail whatever the app did.
        view.reset();
        chooserNav.reset();
        guide.reset();
        window->tap(confirmAt);
        settle();
        EXPECT_FALSE(settingView.lock()) << "the page went with the chooser";
        EXPECT_FALSE(chooserScreen.lock());

        EXPECT_TRUE(Stage::notFirstLaunch());
        EXPECT_GE(Stage::statusType(), 1);
        auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
        EXPECT_EQ(window->rootViewController(), tab);
        EXPECT_TRUE(tab->isViewVisible());
        EXPECT_EQ(tab->presentedViewController(), nullptr);
        // Let the guest registration of the date pages finish before the
        // next road.
        waitSettling([this, page] {
            // The first two pages pass at once; the other two wait for a profile request, so that
            // it does not arrive in the middle of the next pass.
            return page == Page::Prepare || page == Page::EnterDate || server.requestCount(kProfilePath) >= 1;
        });
        // Without this the next pass could take a request of this one for its own and stop waiting
        // too early.
        server.clearRequests();
    }
}

} // namespace
