// The shop tab as a user meets it: the three sources from the service
// stand-in (held to choose the order of the answers), the page put together
// once all three answered, categories paged by swipe and tap, the page
// handing its scrolling to the list at the segment bar.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/market/ZAVOCommodityListTableView.h"
#include "shop/tab/ZAVORecommodShopView.h"
#include "shop/tab/ZAVOServiceViewController.h"

#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/viewadditions/DropspinView.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "frame/widgets/ZAVOToolsActionSmallView.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Image.h"
#include "service/shop/Commodity.h"
#include "service/shop/CommodityType.h"
#include "service/shop/RecommendShop.h"
#include "service/system/ViewPicture.h"
#include "platform/ui/controls/HUD.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;
using entitytest::serviceError;

constexpr const char* kBannersPath = "/rest/viewPicture/list.json";
constexpr const char* kTypesPath = "/rest/commodity/type/list.json";

Json category(const std::string& id, const std::string& name)
{
    return { { "typeId", id }, { "parentId", "0" }, { "typeName", name } };
}

Json commodities(int count, const std::string& type)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({ { "commodityId", "T" + type + "-" + std::to_string(i) }, { "commodityName", "商品 " + std::to_string(i) },
            { "commodityType", type }, { "price", 19900 }, { "discountPrice", 9900 }, { "commodityTag", 1 },
            { "vendor", { { "vendorId", "V1001" }, { "shopName", "小橙子孕婴摄影工作室" }, { "distance", 1200 } } } });
    return rows;
}

class ZAVOServiceViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        recordScreens({ "ZAVOAllCommodityTypeViewController", "ZAVORecommendShopListViewController" });
        server.route("GET", kTypesPath,
            ok(Json::array({ category("1", "孕妇摄影"), category("2", "月子服务"), category("3", "婴儿游泳") })));
        server.route("*", kCommodityListPath, [](const devservice::RecordedRequest& request) {
            return ok(commodities(8, paramsOf(request).value("type", "")));
        });
        sampleRoute(kBannersPath);
        sampleRoute(kRecommendShopsPath);
    }
    // The sample reply, through a route that can be held.
    void sampleRoute(const char* path)
    {
        server.route("GET", path, [this](const devservice::RecordedRequest& request) {
            return server.fileReply(request).value_or(ok(Json::array()));
        });
    }
    // The tab's page as the root of its navigation stack, as the tab bar
    // makes it.
    std::shared_ptr<ZAVOServiceViewController> openTab(bool settled = true)
    {
        auto page = ui::ViewController::make<ZAVOServiceViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(page);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        router().setTopViewController(nav);
        if (settled)
            settle(0.1);
        return page;
    }
    static bool assembled(const ZAVOServiceViewController& page) { return !page.isRefreshing(); }
    size_t asked(const char* path) const { return server.requests(path).size(); }
    void dragWindow(ui::Point from, ui::Point to, int steps = 30)
    {
        window->sendTouch(ui::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            loop().advance(1.0 / 60);
            window->sendTouch(ui::TouchPhase::Moved, { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
        }
        loop().advance(0.3);
        window->sendTouch(ui::TouchPhase::Ended, to);
        settle(2);
    }
};

TEST_F(ZAVOServiceViewControllerTest, TheFirstAppearanceShowsTheHudOnceAndEachSectionShowsAsItsSourceAnswers)
{
    for (const char* last : { kBannersPath, kRecommendShopsPath, kTypesPath }) {
        SCOPED_TRACE(last);
        // A first visit: nothing stored by the case before.
        context().truncate<ViewPicture>();
        context().truncate<RecommendShop>();
        context().truncate<CommodityType>();
        context().truncate<Commodity>();
        size_t before[] = { asked(kBannersPath), asked(kRecommendShopsPath), asked(kTypesPath) };
        server.hold("GET", last);
        size_t undelivered = platform::net::HttpOperation::undeliveredCount();
        auto page = openTab(false);
        EXPECT_EQ(hudText(), "加载中");
        ASSERT_TRUE(server.waitForHeld(1));
        // The other two answer (the held one would time out on a clock moved
        // too far, so wait for the answers, not for everything).
        ASSERT_TRUE(waitSettling([&] { return platform::net::HttpOperation::undeliveredCount() <= undelivered + 1; }, 5));
        EXPECT_EQ(asked(kBannersPath), before[0] + 1);
        EXPECT_EQ(asked(kRecommendShopsPath), before[1] + 1);
        EXPECT_EQ(asked(kTypesPath), before[2] + 1);
        EXPECT_FALSE(assembled(*page)) << "one source still out";
        EXPECT_EQ(hudText(), "") << "the HUD goes with the first answer";
        // What answered shows; the one held does not hold it back.
        auto shown = [](const auto& view) { return view && view->superview(); };
        EXPECT_EQ(shown(page->cycleImageCycleScrollView()), last != kBannersPath);
        EXPECT_EQ(shown(page->recommendShopView()), last != kRecommendShopsPath);
        EXPECT_EQ(shown(page->segementView()), last != kTypesPath);
        EXPECT_EQ(page->moduleView()->superview(), page->containerScrollView().get());
        server.releaseAll();
        settleAll();
        EXPECT_TRUE(assembled(*page));
        EXPECT_EQ(hudText(), "");
        ASSERT_TRUE(page->cycleImageCycleScrollView());
        EXPECT_EQ(page->cycleImageCycleScrollView()->imagesArray().size(), 2u) << "the sample's two banners";
        EXPECT_TRUE(page->recommendShopView() && page->recommendShopView()->superview());
        ASSERT_TRUE(page->segementView());
        EXPECT_EQ(page->segementView()->titleArray(), (std::vector<std::string> { "孕妇摄影", "月子服务", "婴儿游泳" }));
        EXPECT_EQ(page->tableDic().size(), 1u) << "only the shown category's list";
        EXPECT_EQ(paramsOf(*server.lastRequest(kBannersPath)).value("viewType", ""), "9");
        EXPECT_EQ(paramsOf(*server.lastRequest(kRecommendShopsPath)).value("type", ""), "1");
    }
}

TEST_F(ZAVOServiceViewControllerTest, LaterAppearancesReloadSilentlyAndNotOnTheWayBackFromATaobaoPage)
{
    auto page = openTab();
    settleAll();
    ASSERT_TRUE(assembled(*page));
    expectScreenshot("shop-tab");

    auto other = ui::ViewController::make<ZAVOBaseViewController>();
    auto appear = [&] {
        nav->pushViewController(other, false);
        settle(0.1);
        nav->popViewController(false);
        settle(0.1);
    };
    size_t banners = asked(kBannersPath);
    server.hold("GET", kTypesPath);
    appear();
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "") << "silent";
    server.releaseAll();
    settleAll();
    EXPECT_EQ(asked(kBannersPath), banners + 1);

    // The router set the flag when it opened a Taobao page over the tab.
    ZAVOSystemSettingRead::setGotoSubController(true);
    appear();
    settleAll();
    EXPECT_EQ(asked(kBannersPath), banners + 1) << "no reload";
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(ZAVOSystemSettingRead::kGotoSubController));
    appear();
    settleAll();
    EXPECT_EQ(asked(kBannersPath), banners + 2);
}

// A profile opened from an avatar anywhere in the app sets the same flag
// before the tab was ever shown: the tab's first appearance still loads.
TEST_F(ZAVOServiceViewControllerTest, TheFirstAppearanceLoadsEvenWhenAPageElsewhereSetTheFlag)
{
    ZAVOSystemSettingRead::setGotoSubController(true);
    const size_t types = asked(kTypesPath);
    auto page = openTab();
    settleAll();
    EXPECT_EQ(asked(kTypesPath), types + 1);
    ASSERT_TRUE(assembled(*page));
    ASSERT_TRUE(page->segementView());
    EXPECT_EQ(page->segementView()->superview(), page->containerScrollView().get());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(ZAVOSystemSettingRead::kGotoSubController));
}

TEST_F(ZAVOServiceViewControllerTest, MissingSectionsCloseUpAndFewerCategoriesShowTheLast)
{
    struct Case {
        const char* name;
        bool banners;
        bool shops;
    };
    const Case cases[] = { { "everything", true, true }, { "no banners", false, true }, { "no shops", true, false },
        { "neither", false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context().truncate<RecommendShop>();
        if (c.banners)
            sampleRoute(kBannersPath); // the sample's three banners
        else
            server.route("GET", kBannersPath, ok(Json::array()));
        if (c.shops)
            sampleRoute(kRecommendShopsPath);
        else
            server.route("GET", kRecommendShopsPath, ok(Json::array()));
        auto page = openTab();
        settleAll();
        ASSERT_TRUE(assembled(*page));
        double y = 0;
        EXPECT_EQ(bool(page->cycleImageCycleScrollView()), c.banners);
        if (c.banners)
            y = page->cycleImageCycleScrollView()->bottom();
        EXPECT_DOUBLE_EQ(page->moduleView()->top(), y);
        y = page->moduleView()->bottom();
        EXPECT_EQ(bool(page->recommendShopView()), c.shops);
        if (c.shops) {
            EXPECT_DOUBLE_EQ(page->recommendShopView()->top(), y + 0.5);
            y = page->recommendShopView()->bottom();
        }
        EXPECT_DOUBLE_EQ(page->segementView()->top(), y + 0.5);
        EXPECT_DOUBLE_EQ(page->commodityScrollView()->top(), page->segementView()->bottom());
        EXPECT_DOUBLE_EQ(page->containerScrollView()->contentSize().height, page->commodityScrollView()->bottom());
    }

    // The third category shows; a reload brings two: the last is shown.
    sampleRoute(kBannersPath);
    auto page = openTab();
    settleAll();
    tapView(*page->segementView()->buttonArray()[2]);
    settleAll();
    EXPECT_EQ(page->currIndex(), 2u);
    server.route("GET", kTypesPath, ok(Json::array({ category("1", "孕妇摄影"), category("2", "月子服务") })));
    page->refresh();
    settleAll();
    EXPECT_EQ(page->currIndex(), 1u);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 1u);
    ASSERT_TRUE(page->tableAtIndex(1));
    EXPECT_EQ(page->tableAtIndex(1)->type(), "2");
    EXPECT_DOUBLE_EQ(page->commodityScrollView()->contentOffset().x, page->commodityScrollView()->width());

    // No categories at all: the bar and the pager go, their lists with them.
    server.route("GET", kTypesPath, ok(Json::array()));
    context().truncate<CommodityType>();
    page->refresh();
    settleAll();
    EXPECT_FALSE(page->segementView());
    EXPECT_TRUE(page->tableDic().empty());
    EXPECT_EQ(page->commodityScrollView()->superview(), nullptr);
}

TEST_F(ZAVOServiceViewControllerTest, CategoriesPageBySwipeAndTapWithTheHudOnlyForANewList)
{
    auto page = openTab();
    settleAll();
    auto& pager = *page->commodityScrollView();
    // Scroll the page until the bar is at the top, so that the pager shows.
    page->containerScrollView()->setContentOffset({ 0, page->segementView()->top() });
    settle(0.1);
    size_t lists = asked(kCommodityListPath);
    ui::Point middle = pager.convertPointTo({ pager.bounds().midX(), 200 }, nullptr);
    server.hold("*", kCommodityListPath);
    window->sendTouch(ui::TouchPhase::Began, middle);
    for (int i = 1; i <= 10; ++i) {
        loop().advance(1.0 / 60);
        window->sendTouch(ui::TouchPhase::Moved, { middle.x - 25.0 * i, middle.y });
    }
    window->sendTouch(ui::TouchPhase::Ended, { middle.x - 250, middle.y });
    ASSERT_TRUE(waitSettling([&] { return page->segementView()->currentSelectedIndex() == 1; }, 5));
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中") << "a new list shows the HUD";
    server.releaseAll();
    settleAll();
    EXPECT_EQ(page->currIndex(), 1u);
    ASSERT_TRUE(page->tableAtIndex(1));
    EXPECT_EQ(page->tableAtIndex(1)->type(), "2");
    EXPECT_EQ(asked(kCommodityListPath), lists + 1);
    EXPECT_EQ(paramsOf(*server.lastRequest(kCommodityListPath)).value("type", ""), "2");

    // Segment 0 again: its list reloads without the HUD, the pager goes back.
    auto first = page->tableAtIndex(0);
    server.hold("*", kCommodityListPath);
    tapView(*page->segementView()->buttonArray()[0]);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "");
    server.releaseAll();
    settleAll();
    EXPECT_EQ(page->tableAtIndex(0), first);
    EXPECT_EQ(paramsOf(*server.lastRequest(kCommodityListPath)).value("type", ""), "1");
    EXPECT_DOUBLE_EQ(pager.contentOffset().x, 0);
    EXPECT_EQ(page->currIndex(), 0u);
}

TEST_F(ZAVOServiceViewControllerTest, ThePageScrollsToTheBarThenTheListAndTheListGivesItBack)
{
    server.route("*", kCommodityListPath, [](const devservice::RecordedRequest& request) {
        return ok(commodities(20, paramsOf(request).value("type", "")));
    });
    auto page = openTab();
    settleAll();
    auto& container = *page->containerScrollView();
    auto list = page->tableAtIndex(0);
    ASSERT_TRUE(list);
    auto& table = *list->tableview();
    EXPECT_FALSE(table.isScrollEnabled()) << "the page scrolls first";
    double barTop = page->segementView()->top();

    // Up by a long drag: the page stops with the bar at the top, the list
    // may scroll from there.
    ui::Point low = window->convertPointTo({ 187, 600 }, nullptr);
    for (int i = 0; i < 4 && container.contentOffset().y < barTop - 1; ++i)
        dragWindow(low, { low.x, low.y - 400 });
    EXPECT_NEAR(container.contentOffset().y, barTop, 1);
    EXPECT_TRUE(table.isScrollEnabled());
    dragWindow(low, { low.x, low.y - 300 });
    EXPECT_NEAR(container.contentOffset().y, barTop, 1) << "the list scrolled, not the page";
    EXPECT_GT(table.contentOffset().y, 50);

    // Down: the list back at its top hands the scrolling to the page.
    for (int i = 0; i < 4 && table.contentOffset().y > 0; ++i)
        dragWindow({ low.x, 300 }, { low.x, 620 });
    EXPECT_LE(table.contentOffset().y, 0);
    EXPECT_FALSE(table.isScrollEnabled());
    dragWindow({ low.x, 300 }, { low.x, 600 });
    EXPECT_LT(container.contentOffset().y, barTop - 100);
}

TEST_F(ZAVOServiceViewControllerTest, APullWhileOneSourceHangsAsksAllThreeAgain)
{
    auto page = openTab();
    settleAll();
    auto& container = *page->containerScrollView();
    auto* band = UIScrollViewDropspin::pullToRefreshView(container);
    ASSERT_TRUE(band);
    size_t before[] = { asked(kBannersPath), asked(kRecommendShopsPath), asked(kTypesPath) };
    server.hold("GET", kRecommendShopsPath);
    size_t undelivered = platform::net::HttpOperation::undeliveredCount();
    UIScrollViewDropspin::triggerPullToRefresh(container);
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    ASSERT_TRUE(waitSettling([&] { return platform::net::HttpOperation::undeliveredCount() <= undelivered + 1; }, 5));
    EXPECT_FALSE(assembled(*page));
    EXPECT_TRUE(page->segementView() && page->segementView()->superview());

    // Pulled again while the shops hang: all three are asked again, and the
    // page recovers as the new answers come.
    UIScrollViewDropspin::triggerPullToRefresh(container);
    // The three go out side by side: wait for each, not only the held one.
    ASSERT_TRUE(waitSettling([&] {
        return server.heldCount() == 2 && asked(kBannersPath) >= before[0] + 2 && asked(kTypesPath) >= before[2] + 2;
    }));
    EXPECT_EQ(asked(kBannersPath), before[0] + 2);
    EXPECT_EQ(asked(kRecommendShopsPath), before[1] + 2);
    EXPECT_EQ(asked(kTypesPath), before[2] + 2);
    server.releaseAll();
    settleAll();
    EXPECT_EQ(band->state(), unsigned(DropspinView::kStateStopped));
    EXPECT_TRUE(assembled(*page));
    EXPECT_TRUE(page->recommendShopView() && page->recommendShopView()->superview());
}

// The service refuses: under the tiles the failure with "点击重试", its
// message read; the retry and a pull bring the page back, and a page with
// content keeps it on a failed pull and says so.
TEST_F(ZAVOServiceViewControllerTest, AFailedPageIsToldUnderTheTilesAndComesBackByRetryOrPull)
{
    auto refuse = [this] {
        for (const char* path : { kBannersPath, kRecommendShopsPath, kTypesPath })
            server.route("GET", path, devservice::Reply(503, "text/plain", ""));
    };
    auto answer = [this] {
        sampleRoute(kBannersPath);
        sampleRoute(kRecommendShopsPath);
        server.route("GET", kTypesPath, ok(Json::array({ category("1", "孕妇摄影"), category("2", "月子服务") })));
    };
    auto shown = [](const auto& view) { return view && view->superview(); };
    refuse();
    auto page = openTab();
    settleAll();
    ASSERT_TRUE(assembled(*page));
    ASSERT_TRUE(page->loadFailureView());
    EXPECT_FALSE(page->loadFailureView()->isHidden());
    EXPECT_EQ(page->loadFailureView()->superview(), page->containerScrollView().get());
    EXPECT_EQ(page->loadFailureView()->top(), page->moduleView()->bottom()) << "under the tiles";
    EXPECT_EQ(page->loadFailureView()->message(), "网络不给力");
    expectScreenshot("shop-tab-failed");

    for (bool byPull : { false, true }) {
        SCOPED_TRACE(byPull ? "pull" : "retry");
        refuse();
        settle(3);
        if (byPull) {
            UIScrollViewDropspin::triggerPullToRefresh(*page->containerScrollView());
            settleAll();
            ASSERT_TRUE(assembled(*page));
            EXPECT_FALSE(page->loadFailureView()->isHidden()) << "failed again, told again";
            answer();
            UIScrollViewDropspin::triggerPullToRefresh(*page->containerScrollView());
        } else {
            answer();
            tapView(*page->loadFailureView()->retryButton());
        }
        settleAll();
        ASSERT_TRUE(assembled(*page));
        EXPECT_TRUE(page->loadFailureView()->isHidden());
        EXPECT_TRUE(shown(page->cycleImageCycleScrollView()));
        EXPECT_TRUE(shown(page->recommendShopView()));
        EXPECT_TRUE(shown(page->segementView()));
        // The next round fails: what shows stays, and the message says why.
        refuse();
        settle(3);
        ui::HUD::reset();
        const size_t typesAsked = asked(kTypesPath);
        UIScrollViewDropspin::triggerPullToRefresh(*page->containerScrollView());
        ASSERT_TRUE(waitSettling([&] { return asked(kTypesPath) > typesAsked && assembled(*page); }));
        // Told once, by the sources' own message (not a second "网络不给力").
        EXPECT_EQ(hudText(), "Request failed: service unavailable (503)") << "the page says it could not be renewed";
        settleAll();
        EXPECT_TRUE(shown(page->cycleImageCycleScrollView())) << "the banners stay";
        EXPECT_TRUE(shown(page->recommendShopView()));
        EXPECT_TRUE(shown(page->segementView()));
        EXPECT_TRUE(page->loadFailureView()->isHidden());
        // Back to a page of tiles only for the pull that follows.
        if (!byPull) {
            context().truncate<RecommendShop>();
            context().truncate<CommodityType>();
            refuse();
            server.route("GET", kBannersPath, ok(Json::array()));
            UIScrollViewDropspin::triggerPullToRefresh(*page->containerScrollView());
            settleAll();
            ASSERT_FALSE(shown(page->segementView()));
            ASSERT_FALSE(page->loadFailureView()->isHidden());
        }
    }
}

// The service failing with the categories stored from an earlier visit but
// none of their goods or shops: the three sources fail, and the list of
// the stored category shown asks a service that does not answer. What could
// not be got is told at once with "点击重试" where the goods stand under the
// bar, not left an empty grey list until the list's own ask gives up. Its
// retry, the service back, shows the goods.
TEST_F(ZAVOServiceViewControllerTest, SlowWorthBuyingIsTold)
{
    {
        auto earlier = openTab();
        settleAll();
        ASSERT_TRUE(earlier->segementView());
    }
    context().truncate<RecommendShop>();
    context().truncate<Commodity>();
    for (const char* path : { kBannersPath, kRecommendShopsPath, kTypesPath })
        server.route("GET", path, devservice::Reply(503, "text/plain", ""));
    server.hold("POST", kCommodityListPath);
    server.hold("GET", kCommodityListPath);
    auto page = openTab(false);
    EXPECT_EQ(hudText(), "加载中");
    ASSERT_TRUE(waitSettling([&] { return assembled(*page); }));
    settle(0.5);
    ASSERT_TRUE(page->segementView() && page->segementView()->superview()) << "the stored categories";
    auto list = page->tableAtIndex(page->currIndex());
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->hasData());
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() == 1; })) << "the list's own ask out";
    auto failure = list->loadFailureView();
    ASSERT_TRUE(failure && !failure->isHidden() && failure->superview()) << "an empty grey list with nothing said";
    EXPECT_EQ(failure->message(), "网络不给力");
    window->layoutForDisplay();
    const ui::Rect retry = failure->retryButton()->convertRectTo(failure->retryButton()->bounds(), nullptr);
    EXPECT_GE(retry.minY(), page->segementView()->convertRectTo(page->segementView()->bounds(), nullptr).maxY())
        << "under the bar";
    EXPECT_LE(retry.maxY(), window->bounds().height() - 49) << "点击重试 on screen above the tab bar";

    // The service back: the retry shows the category's goods.
    sampleRoute(kBannersPath);
    sampleRoute(kRecommendShopsPath);
    server.route("GET", kTypesPath, ok(Json::array({ category("1", "孕妇摄影"), category("2", "月子服务") })));
    server.releaseAll();
    settleAll();
    tapView(*failure->retryButton());
    settleAll();
    EXPECT_TRUE(list->hasData());
    EXPECT_FALSE(list->loadFailureView() && !list->loadFailureView()->isHidden() && list->loadFailureView()->superview());
}

// An earlier visit stored the banners, the shops, the categories and (or
// not) the shown category's goods; the service is paused now, nothing
// answers. The tab shows what is stored at once, not a blank grey page
// under the tiles: the stored goods, or, while their list's own ask is out,
// the loading form. The service back, the answers renew it, each list
// asked once.
TEST_F(ZAVOServiceViewControllerTest, SlowWorthBuyingWithStoredGoodsIsTold)
{
    for (bool goodsStored : { true, false }) {
        SCOPED_TRACE(goodsStored ? "goods stored" : "no goods stored");
        {
            auto earlier = openTab();
            settleAll();
            ASSERT_TRUE(earlier->tableAtIndex(0) && earlier->tableAtIndex(0)->hasData());
        }
        if (!goodsStored)
            context().truncate<Commodity>();
        ui::HUD::reset();
        for (const char* path : { kBannersPath, kRecommendShopsPath, kTypesPath })
            server.hold("GET", path);
        server.hold("*", kCommodityListPath);
        const size_t listsAsked = asked(kCommodityListPath);
        auto page = openTab(false);
        ASSERT_TRUE(waitSettling([this] { return server.heldCount() == 4; })) << "the three sources and the list";
        settle(0.5);
        EXPECT_FALSE(assembled(*page)) << "nothing has answered";
        auto shown = [](const auto& view) { return view && view->superview() && !view->isHidden(); };
        EXPECT_TRUE(shown(page->cycleImageCycleScrollView())) << "the stored banners";
        EXPECT_TRUE(shown(page->recommendShopView())) << "the stored shops";
        ASSERT_TRUE(shown(page->segementView())) << "the stored categories";
        EXPECT_GT(page->segementView()->top(), page->moduleView()->bottom());
        auto list = page->tableAtIndex(page->currIndex());
        ASSERT_TRUE(list);
        EXPECT_EQ(list->superview(), page->commodityScrollView().get());
        if (goodsStored) {
            EXPECT_TRUE(list->hasData());
            EXPECT_EQ(list->tableview()->numberOfRowsInSection(0), 8) << "the stored goods";
        } else {
            EXPECT_EQ(hudText(), "加载中") << "an empty list while its goods are asked for";
        }
        EXPECT_FALSE(page->loadFailureView() && !page->loadFailureView()->isHidden());

        server.releaseAll();
        settleAll();
        EXPECT_TRUE(assembled(*page));
        EXPECT_TRUE(list->hasData());
        EXPECT_EQ(page->tableAtIndex(page->currIndex()), list) << "the same categories answered keep their list";
        EXPECT_EQ(asked(kCommodityListPath), listsAsked + 1) << "its goods asked once";
        EXPECT_EQ(hudText(), "");
    }
}

TEST_F(ZAVOServiceViewControllerTest, TilesAndTheStackOpenTheirRoutes)
{
    auto page = openTab();
    settleAll();
    const auto& tiles = page->moduleView()->subviews();
    ASSERT_EQ(tiles.size(), 4u);
    struct Case {
        size_t tile;
        const char* screen;
        std::optional<int64_t> type;
    };
    const Case cases[] = { { 0, "ZAVOAllCommodityTypeViewController", std::nullopt },
        { 2, "ZAVORecommendShopListViewController", 2 }, { 3, "ZAVORecommendShopListViewController", 3 } };
    // The daily discounts: the router looks up their page among the
    // banners of view type 8.
    tapView(*tiles[1]);
    settleAll();
    EXPECT_EQ(paramsOf(*server.lastRequest(kBannersPath)).value("viewType", ""), "8");
    nav->popToViewController(page.get(), false);
    settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        size_t made = this->made.size();
        tapView(*tiles[c.tile]);
        settleAll();
        ASSERT_EQ(this->made.size(), made + 1);
        EXPECT_EQ(this->made.back()->className(), c.screen);
        if (c.type) {
            EXPECT_EQ(this->made.back()->arguments().integer("recommendShopType"), *c.type);
        }
        nav->popToViewController(page.get(), false);
        settle();
    }
    tapView(*page->recommendShopView()->titleLabel());
    auto list = lastMade("ZAVORecommendShopListViewController");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->arguments().integer("recommendShopType"), 1);
}

// On the tab, the floating cart stands over the category bar's right end;
// the bar scrolled to its end shows its last title clear of the cart.
TEST_F(ZAVOServiceViewControllerTest, TheLastCategoryScrollsOutFromUnderTheCart)
{
    Json types = Json::array();
    for (const char* name : { "孕妇摄影", "亲子摄影", "月子服务", "婴儿游泳", "产后修复", "早教课程" })
        types.push_back(category(std::to_string(types.size() + 1), name));
    server.route("GET", kTypesPath, ok(types));
    auto tab = showTabBar();
    tab->setSelectedIndex(1);
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOServiceViewController>(ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(1)->topViewController());
    ASSERT_TRUE(page && page->segementView());
    std::shared_ptr<ui::View> cart;
    for (auto& view : page->view()->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
            button && button->currentImage() == ui::Image::imageNamed(ZAVOBaseViewController::kShopCarImageName))
            cart = button;
    ASSERT_TRUE(cart);
    auto& strip = *page->segementView()->scrollView();
    strip.setContentOffset(strip.maximumContentOffset(), false);
    window->layoutForDisplay();
    const auto& last = *page->segementView()->buttonArray().back();
    const ui::Rect title = last.convertRectTo(last.bounds(), nullptr);
    const ui::Rect button = cart->convertRectTo(cart->bounds(), nullptr);
    EXPECT_LE(title.maxX(), button.minX()) << "the last title ends left of the cart";
}

TEST_F(ZAVOServiceViewControllerTest, TheTabBarShowsTheShopTabSecond)
{
    auto tab = showTabBar();
    auto& manage = ZAVOTabBarManage::sharedInstance();
    auto shop = manage.navigationControllerOfTab(1)->topViewController();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->className(), "ZAVOServiceViewController");
    tab->setSelectedIndex(1);
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOServiceViewController>(shop);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "值得买");
    EXPECT_TRUE(page->titleView()->leftButton()->isHidden());
    EXPECT_TRUE(page->segementView());
}

} // namespace
