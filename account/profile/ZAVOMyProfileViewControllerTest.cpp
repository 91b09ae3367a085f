// The personal centre as a user meets it: the "我" tab of the main tab bar,
// the profile and the configuration from the service stand-in, taps
// through the window; destinations of other parts are recorders.
#include "account/ZAVOAccountTestFixture.h"
#include "account/profile/ZAVOMyPersonalModuleView.h"
#include "account/profile/ZAVOMyProfileViewController.h"
#include "account/profile/ZAVOProfileHeadView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "frame/widgets/ZAVOAvatarView.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Window.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/system/SysConfig.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

namespace {

using devservice::Reply;
using platform::Json;

constexpr const char* kConfigPath = "/rest/admin/sys/config.json";

const std::vector<std::string> kDestinations { "ZAVOMineOrderListViewController", "ZAVOCollectViewController",
    "ZAVOWelfareViewController", "ZAVOGoldMarketViewController", "ZAVOMyZACoinsViewController", "ZAVOMusicViewController",
    "ZAVOToolsViewController", "ZAVORankViewController", "ZAVOMarketHomeViewController", "ZAVOAccountProfileViewController",
    "ZAVOShopCarViewController", "ZAVOLoginViewController" };

class ZAVOMyProfileViewControllerTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        SysConfig::clearServiceConfig();
        recordScreens(kDestinations);
    }
    void TearDown() override
    {
        SysConfig::resetForTests();
        ZAVOAccountTestFixture::TearDown();
    }

    std::shared_ptr<ZAVOMyProfileViewController> openCentre()
    {
        auto page = open<ZAVOMyProfileViewController>("ZAVOMyProfileViewController");
        EXPECT_TRUE(page);
        // The tools come with the configuration's reply.
        EXPECT_TRUE(page && waitSettling([&] { return page->toolsLayout() && delivered(); }, 60));
        settle(0.6);
        return page;
    }
    Account::Ptr guest()
    {
        auto me = signIn(Account::kGuestUid);
        me->setIsGuest(true);
        me->setNickname("游客");
        return me;
    }
    static std::vector<std::string> tileTitles(const ZAVOToolsActionSmallViewLayout* layout)
    {
        std::vector<std::string> out;
        if (layout)
            for (const auto& tile : layout->toolsActionSmallViewsArry())
                out.push_back(tile->title().value_or(""));
        return out;
    }
    static std::vector<std::string> tileTexts(const ZAVOToolsActionSmallViewLayout* layout)
    {
        std::vector<std::string> out;
        if (layout)
            for (const auto& tile : layout->toolsActionSmallViewsArry())
                out.push_back(tile->ctitle().value_or(""));
        return out;
    }
    // Taps the tile titled `title` of a layout and returns the names opened.
    std::vector<std::string> tapTile(const ZAVOToolsActionSmallViewLayout& layout, const std::string& title)
    {
        performed.clear();
        // The tile is held: a reply arriving during the tap may rebuild
        // the layout and its list of tiles.
        std::shared_ptr<ZAVOToolsActionSmallView> tapped;
        for (const auto& tile : layout.toolsActionSmallViewsArry())
            if (tile->title() == title)
                tapped = tile;
        if (tapped)
            tapView(*tapped);
        settle(0.6);
        std::vector<std::string> names;
        for (const auto& p : performed)
            names.push_back(p.name);
        return names;
    }
    bool promptShows() const { return ZAVOPromptLoginView::sharedView()->window() == window.get(); }
    void dismissPrompt()
    {
        ZAVOPromptLoginView::resetForTests();
        settle();
    }
};

TEST_F(ZAVOMyProfileViewControllerTest, TheMeTabShowsThePersonalCentreWithoutABackButton)
{
    signIn(100231);
    auto tab = ZAVOTabBarManage::sharedInstance().createMainViewController();
    window->setRootViewController(tab);
    settle();
    auto& items = tab->tabBar().items();
    ASSERT_EQ(items.size(), 5u);
    tapView(*items[4]->view());
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    settle(0.6);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tab->selectedViewController());
    ASSERT_TRUE(nav);
    auto centre = std::dynamic_pointer_cast<ZAVOMyProfileViewController>(nav->topViewController());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->titleView()->title(), "个人中心");
    EXPECT_TRUE(centre->titleView()->leftButton()->isHidden());
}

TEST_F(ZAVOMyProfileViewControllerTest, AGuestWithoutANameIsNamedAsTheServiceNamesGuests)
{
    guest()->setNickname("");
    auto page = openCentre();
    EXPECT_EQ(page->headView()->nameLabel()->text(), "禾禾访客");
    EXPECT_EQ(page->headView()->uidLabel()->text(), "点击登录");
    window->layoutForDisplay();
    EXPECT_GT(page->headView()->nameLabel()->width(), 0);
}

TEST_F(ZAVOMyProfileViewControllerTest, TheShopTilesClearTheLinesAboveAndBelow)
{
    auto page = openCentre();
    window->layoutForDisplay();
    const auto& tiles = page->moduleView()->layout().toolsActionSmallViewsArry();
    ASSERT_EQ(tiles.size(), 3u);
    for (const auto& tile : tiles) {
        auto art = tile->convertRectTo(tile->imgeView()->frame(), page->moduleView().get());
        EXPECT_GE(art.y(), 8) << "the art stands clear of the header's line";
        EXPECT_LE(tile->bottom(), page->moduleView()->height() - 8);
    }
}

TEST_F(ZAVOMyProfileViewControllerTest, AGuestIsAskedToLogInWhereAPageNeedsAnAccount)
{
    guest()->setProfileImage(server.url("images/avatar.png"));
    auto page = openCentre();
    EXPECT_EQ(server.requestCount(kProfileViewPath), 0u);
    // No uid: the line invites her to log in.
    EXPECT_FALSE(page->headView()->uidLabel()->isHidden());
    EXPECT_EQ(page->headView()->uidLabel()->text(), "点击登录");
    EXPECT_EQ(page->headView()->nameLabel()->text(), "游客");

    // The header: the login prompt.
    tapView(*page->headView()->nameLabel());
    settle();
    EXPECT_TRUE(promptShows());
    EXPECT_TRUE(performed.empty());
    dismissPrompt();
    // The guest's avatar is the default one, not the picture the service
    // hands every guest.
    EXPECT_EQ(page->headView()->avatarImgView()->imageUrlString(), std::nullopt);
    EXPECT_EQ(page->headView()->avatarImgView()->avatarImageView()->image(), ui::Image::imageNamed("默认头像"));
    // A tap on the guest's avatar opens nothing.
    tapView(*page->headView()->avatarImgView());
    settle();
    EXPECT_TRUE(performed.empty());

    struct Case {
        // Read when tapped: each appearance makes new balance tiles.
        std::function<const ZAVOToolsActionSmallViewLayout*()> layout;
        const char* title;
        const char* opens; // nullptr: the login prompt
    };
    const Case cases[] = {
        { [&] { return &page->moduleView()->layout(); }, "我的订单", nullptr },
        { [&] { return &page->moduleView()->layout(); }, "购物车", nullptr },
        { [&] { return &page->moduleView()->layout(); }, "我的收藏", nullptr },
        { [&] { return page->assetsLayout(); }, "金币", nullptr },
        { [&] { return page->assetsLayout(); }, "禾币", nullptr },
        { [&] { return page->toolsLayout(); }, "禾禾儿歌", "ZAVOMusicViewController" },
        { [&] { return page->toolsLayout(); }, "小工具", "ZAVOToolsViewController" },
        { [&] { return page->toolsLayout(); }, "排行榜", "ZAVORankViewController" },
        { [&] { return page->toolsLayout(); }, "省钱淘", "ZAVOMarketHomeViewController" },
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.layout(), nullptr) << c.title;

        auto opened = tapTile(*c.layout(), c.title);
        if (c.opens) {
            EXPECT_EQ(opened, std::vector<std::string> { c.opens }) << c.title;
        } else {
            EXPECT_TRUE(opened.empty()) << c.title;
            EXPECT_TRUE(promptShows()) << c.title;
        }
        dismissPrompt();
        // The tools page comes up modally.
        if (auto presented = window->rootViewController()->presentedViewController())
            presented->dismissViewController(false);
        nav->popToViewController(page.get(), false);
        settle();
    }
    performed.clear();
    tapView(*page->welfareButton());
    settle();
    EXPECT_TRUE(performed.empty());
    EXPECT_TRUE(promptShows());
}

TEST_F(ZAVOMyProfileViewControllerTest, AMemberIsFetchedOnEveryAppearanceAndTheTilesOpenTheirPages)
{
    auto me = signIn(100231);
    me->setCoins(5);
    server.route("GET", kProfileViewPath, entitytest::ok({ { "uid", 100231 }, { "nickname", "糖糖妈" }, { "coins", 1280 }, { "zcoins", 36 } }));
    auto page = openCentre();
    EXPECT_EQ(server.requestCount(kProfileViewPath), 1u);
    EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kProfileViewPath)).value("queryUid", ""), "100231");
    EXPECT_EQ(page->headView()->nameLabel()->text(), "糖糖妈");
    EXPECT_EQ(page->headView()->uidLabel()->text(), "uid: 100231");
    EXPECT_FALSE(page->headView()->uidLabel()->isHidden());
    EXPECT_EQ(tileTexts(page->assetsLayout()), (std::vector<std::string> { "1280", "36" }));
    expectScreenshot("my_profile_member");

    // Coming back: fetched again; the balance block holds only the latest two tiles.
    server.route("GET", kProfileViewPath, entitytest::ok({ { "uid", 100231 }, { "nickname", "糖糖妈" }, { "coins", 1300 }, { "zcoins", 40 } }));
    for (int i = 0; i < 2; ++i) {
        open<ZAVOBaseViewController>("ZAVOWelfareViewController");
        nav->popViewController(false);
        settle();
        ASSERT_TRUE(waitSettling([this] { return delivered(); }));
        settle(0.2);
    }
    EXPECT_EQ(server.requestCount(kProfileViewPath), 3u);
    EXPECT_EQ(page->moneyView()->subviews().size(), 2u);
    EXPECT_EQ(tileTexts(page->assetsLayout()), (std::vector<std::string> { "1300", "40" }));
    EXPECT_EQ(tileTitles(page->toolsLayout()), (std::vector<std::string> { "禾禾儿歌", "小工具", "排行榜", "省钱淘" }));
    EXPECT_EQ(page->toolsView()->subviews().size(), 4u);

    // Header → one's own profile; the pages that need an account open.
    performed.clear();
    tapView(*page->headView()->nameLabel());
    settle(0.6);
    ASSERT_EQ(performedNamed("ZAVOAccountProfileViewController").size(), 1u);
    EXPECT_EQ(performed[0].arguments.integer("uid"), 100231);
    nav->popToViewController(page.get(), false);
    settle();
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    struct Case {
        // Read when tapped: each appearance makes new balance tiles.
        std::function<const ZAVOToolsActionSmallViewLayout*()> layout;
        const char* title;
        const char* opens;
    };
    const Case cases[] = {
        { [&] { return &page->moduleView()->layout(); }, "我的订单", "ZAVOMineOrderListViewController" },
        { [&] { return &page->moduleView()->layout(); }, "我的收藏", "ZAVOCollectViewController" },
        { [&] { return page->assetsLayout(); }, "金币", "ZAVOGoldMarketViewController" },
        { [&] { return page->assetsLayout(); }, "禾币", "ZAVOMyZACoinsViewController" },
        { [&] { return page->toolsLayout(); }, "禾禾儿歌", "ZAVOMusicViewController" },
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.layout(), nullptr) << c.title;
        EXPECT_EQ(tapTile(*c.layout(), c.title), std::vector<std::string> { c.opens }) << c.title;
        nav->popToViewController(page.get(), false);
        settle();
        // Each appearance fetches the member again and remakes the tiles.
        ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    }
    auto songs = performedNamed("ZAVOMusicViewController");
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs.front().arguments.integer("boardId"), 11);
    performed.clear();
    tapView(*page->welfareButton());
    settle(0.6);
    EXPECT_EQ(performedNamed("ZAVOWelfareViewController").size(), 1u);
}

TEST_F(ZAVOMyProfileViewControllerTest, AFailedFetchShowsItsTextThenTheStoredAccount)
{
    auto me = signIn(100231);
    me->setCoins(77);
    me->setZcoins(3);
    server.route("GET", kProfileViewPath, entitytest::serviceError(-1002));
    // The reply comes while the page is being pushed; the page it covers
    // disappears afterwards and leaves the message alone.
    server.hold("GET", kProfileViewPath);
    auto page = std::dynamic_pointer_cast<ZAVOMyProfileViewController>(
        ZAVOScreenRegistry::shared().makeScreen("ZAVOMyProfileViewController", {}));
    ASSERT_TRUE(page);
    nav->pushViewController(page, true);
    ASSERT_TRUE(server.waitForHeld(1));
    server.releaseAll();
    ASSERT_TRUE(loop().runUntil([&] { return hudText() == "用户不存在"; }));
    settle(1);
    EXPECT_EQ(hudText(), "用户不存在");
    EXPECT_EQ(page->headView()->nameLabel()->text(), "小雨妈妈");
    EXPECT_EQ(tileTexts(page->assetsLayout()), (std::vector<std::string> { "77", "3" }));
}

// The user goes on to another page before the centre's fetch fails: the
// failure is not shown over that page, but on the centre when the user
// comes back, for its whole time.
TEST_F(ZAVOMyProfileViewControllerTest, AFailureThatComesWhileAnotherPageCoversItIsReadOnReturn)
{
    auto me = signIn(100231);
    me->setCoins(77);
    me->setZcoins(3);
    server.route("GET", kProfileViewPath, entitytest::serviceError(-1002));
    server.hold("GET", kProfileViewPath);
    auto page = std::dynamic_pointer_cast<ZAVOMyProfileViewController>(
        ZAVOScreenRegistry::shared().makeScreen("ZAVOMyProfileViewController", {}));
    ASSERT_TRUE(page);
    nav->pushViewController(page, true);
    ASSERT_TRUE(server.waitForHeld(1));
    settle(1);
    EXPECT_EQ(tapTile(page->moduleView()->layout(), "我的订单"),
        std::vector<std::string> { "ZAVOMineOrderListViewController" });
    ASSERT_NE(nav->topViewController(), page);

    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle(1);
    EXPECT_NE(hudText(), "用户不存在") << "shown over the orders";

    // Coming back fetches again, and this time the service answers.
    server.route("GET", kProfileViewPath,
        entitytest::ok({ { "uid", 100231 }, { "nickname", "糖糖妈" }, { "coins", 1280 }, { "zcoins", 36 } }));
    nav->popViewController(true);
    settle(ui::NavigationController::kTransitionDuration + 0.1);
    EXPECT_EQ(hudText(), "用户不存在");
    settle(ui::HUD::displayDuration("用户不存在") - 0.3);
    EXPECT_EQ(hudText(), "用户不存在");
    ASSERT_TRUE(waitSettling([&] { return delivered() && page->headView()->nameLabel()->text() == "糖糖妈"; }));
    settle(0.5);
    EXPECT_EQ(hudText(), "") << "shown once";
}

TEST_F(ZAVOMyProfileViewControllerTest, OnlyTheExactClientCodeHidesTheSongs)
{
    struct Case {
        std::optional<std::string> list;
        bool songs;
    };
    const Case cases[] = {
        { std::nullopt, true }, { "", true }, { "518,521", false }, { "521", false }, { "5210", true },
        { "521 ", true }, { ",521,", false }, { "500,510", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZAVOMyProfileViewController::showsSongs(c.list), c.songs) << c.list.value_or("(absent)");

    // Through the screen: the configuration's list, a failed request.
    struct Reply2 {
        Reply reply;
        std::vector<std::string> tiles;
    };
    const std::vector<std::string> withSongs { "禾禾儿歌", "小工具", "排行榜", "省钱淘" };
    const std::vector<std::string> without { "小工具", "排行榜", "省钱淘" };
    const Reply2 replies[] = {
        { entitytest::ok({ { "seqId", 1 }, { "verBlackLlistIos", "518,521" } }), without },
        { entitytest::ok({ { "seqId", 1 } }), withSongs },
        { entitytest::ok({ { "seqId", 1 }, { "verBlackLlistIos", "521 " } }), withSongs },
        { entitytest::serviceError(-1), without },
    };
    signIn(100231);
    for (const auto& r : replies) {
        server.route("GET", kConfigPath, r.reply);
        auto page = openCentre();
        EXPECT_EQ(tileTitles(page->toolsLayout()), r.tiles);
        nav->popToRootViewController(false);
        settle();
        SysConfig::resetForTests();
        SysConfig::clearServiceConfig();
    }
}

// What a successful configuration request leaves stored decides the tools:
// nothing stored, no tools (the block stays empty); a stored row, the
// three tiles and the songs unless the row hides them. The service's
// replies always store a row (a reply without one is a failure, whose
// three tiles the test above shows), so the empty block is read from the
// stored rows themselves.
TEST_F(ZAVOMyProfileViewControllerTest, TheToolsFollowTheConfigurationStored)
{
    const auto titles = [](const std::vector<ZAVOToolsActionSmallViewLayout::Info>& tiles) {
        std::vector<std::string> out;
        for (const auto& tile : tiles)
            out.push_back(tile.title.value_or(""));
        return out;
    };
    EXPECT_EQ(titles(ZAVOMyProfileViewController::toolsForConfiguration(nullptr)), std::vector<std::string> {});

    struct Case {
        Reply reply;
        std::vector<std::string> tiles;
    };
    const Case cases[] = {
        { entitytest::ok(platform::Json::object()), { "禾禾儿歌", "小工具", "排行榜", "省钱淘" } },
        { entitytest::ok({ { "seqId", 1 }, { "verBlackLlistIos", "521" } }), { "小工具", "排行榜", "省钱淘" } },
    };
    for (const auto& c : cases) {
        server.route("GET", kConfigPath, c.reply);
        bool done = false;
        SysConfig::retrieveSysConfigSuccess([&] { done = true; }, [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(waitSettling([&] { return done; }));
        auto stored = SysConfig::sysConfig();
        ASSERT_TRUE(stored);
        EXPECT_EQ(titles(ZAVOMyProfileViewController::toolsForConfiguration(stored.get())), c.tiles);
        // The page shows the same tiles for that reply.
        auto page = openCentre();
        EXPECT_EQ(tileTitles(page->toolsLayout()), c.tiles);
        nav->popToRootViewController(false);
        settle();
        SysConfig::resetForTests();
        SysConfig::clearServiceConfig();
    }
}

TEST_F(ZAVOMyProfileViewControllerTest, TheOwnHeaderShowsPlaceAndStageOfThisDevice)
{
    struct Case {
        std::optional<std::string> city;
        int64_t status;
        int64_t gender;
        bool baby;
        const char* line;
    };
    const Case cases[] = {
        { "浙江省-杭州市", 3, 2, true, "杭州市·女宝宝2个月" },
        { std::nullopt, 1, 2, false, "未知·备孕中" },
        { "", 1, 0, false, "·备孕中" },
        { "上海", 3, 0, true, "上海·宝宝2个月" },
    };
    auto me = signIn(100231);
    auto twoMonths = platform::Calendar::current().dateByAddingMonths(platform::Calendar::current().startOfDay(platform::Date::now()), -2);
    for (const Case& c : cases) {
        me->setCity(c.city);
        ZAVOLifeStageSettings::setStatusType(c.status);
        ZAVOLifeStageSettings::setBabyGender(c.gender);
        me->setBabyBirthday(c.baby ? std::optional<platform::Date>(twoMonths) : std::nullopt);
        auto head = ui::View::make<ZAVOProfileHeadView>(ui::Rect { 0, 0, 375, 110 });
        EXPECT_EQ(head->locationAndBabyInfoLabel()->text(), c.line);
        EXPECT_FALSE(head->uidLabel()->isHidden());
    }
}

// The longest name the service takes (60 bytes), in a script without
// spaces or with: the header cuts it before the arrow.
TEST_F(ZAVOMyProfileViewControllerTest, ALongNameEndsBeforeTheArrow)
{
    auto me = signIn(100231);
    for (const std::string& name : { std::string(60, 'W'), std::string("双胞胎妈妈双胞胎妈妈双胞胎妈妈双胞胎妈妈") }) {
        me->setNickname(name);
        auto head = ui::View::make<ZAVOProfileHeadView>(ui::Rect { 0, 0, 375, 110 });
        head->layoutIfNeeded();
        EXPECT_EQ(head->nameLabel()->text(), name);
        EXPECT_LE(head->nameLabel()->right(), head->rightImgView()->left()) << name;
    }
}

// Against the remembering stand-in: what the user did elsewhere (a check-in,
// an exchange of 禾币 to gold coins) is what the centre shows when she comes
// back to it, never the sample's figures again.
TEST_F(ZAVOMyProfileViewControllerTest, TheBalancesAreTheServicesAfterACheckInAndAnExchange)
{
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    devservice::StandInCalls service(server, accounts->sessions());
    signIn(100231);
    // Her own page is read with a token the stand-in issued her.
    Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
    auto page = openCentre();
    ASSERT_TRUE(page);
    EXPECT_EQ(tileTexts(page->assetsLayout()), (std::vector<std::string> { "1260", "120" }));

    struct Step {
        const char* what;
        const char* method;
        const char* path;
        devservice::StandInCalls::Params params;
        std::vector<std::string> shown;
        bool withCode = false; // with the code texted to her payment phone
    };
    const Step steps[] = {
        { "check-in", "POST", "coin/daily/checkin.json", {}, { "1265", "120" } },
        { "a second check-in the same day", "POST", "coin/daily/checkin.json", {}, { "1265", "120" } },
        { "the exchange's code asked", "POST", "authcode/zcoin/pay/apply.json", {}, { "1265", "120" } },
        { "100 禾币 to gold coins", "GET", "/ask/rest/zcoin/apply.json", { { "count", "100" }, { "type", "-2" } }, { "1365", "20" }, true },
    };
    for (const Step& step : steps) {
        devservice::StandInCalls::Params params = step.params;
        if (step.withCode)
            params.emplace_back("codeStr", accounts->logins()->codeSentTo("13912340231").value_or(""));
        service.call(step.method, step.path, params, 100231);
        open<ZAVOBaseViewController>("ZAVOWelfareViewController");
        nav->popViewController(false);
        settle();
        ASSERT_TRUE(waitSettling([this] { return delivered(); })) << step.what;
        settle(0.2);
        EXPECT_EQ(tileTexts(page->assetsLayout()), step.shown) << step.what;
    }
}

} // namespace
