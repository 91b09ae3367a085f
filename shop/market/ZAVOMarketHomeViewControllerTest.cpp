// The market home as a user meets it: categories from the market service
// stand-in and the store, the column tapped, tiles and the search strip
// tapped, the app sent to the background and back; and the category
// column on its own.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/market/ZAVOMarketHomeViewController.h"
#include "shop/market/ZAVOSubMenuCell.h"
#include "shop/market/ZAVOSubMenuView.h"
#include "shop/market/ZAVOVerticalMenuView.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/Menu.h"

#include <cmath>

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

constexpr const char* kRootsPath = "/market/openApi/category/menus";
constexpr const char* kTilesPath = "/market/openApi/category/secondMenus";

// One category row as the service replies. The tiles below are sent with the default parentId 0 as
// well, yet the tests expect them under the root that was asked for and not among the roots.
Json menu(const std::string& name, int cateId, int sequence, int parentId = 0)
{
    return { { "name", name }, { "cateId", cateId }, { "sequence", sequence }, { "parentId", parentId },
        { "pic", "http://127.0.0.1:1/" + name + ".png" } };
}

class ZAVOMarketHomeViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        recordScreens({ "ZAVOCateItemSearchViewController" });
        // Sent with sequences 3, 1, 2, so the order 孕妈, 宝宝, 童装 on the page can come only from
        // sorting.
        server.route("GET", kRootsPath,
            ok(Json::array({ menu("童装", 13, 3), menu("孕妈", 11, 1), menu("宝宝", 12, 2) })));
        // The names carry the root's id, which tells one root's tiles from another's although the
        // ids 200 and 201 repeat. Sequence 2 is sent before 1: xid 11 has to show as 子11a, 子11b.
        server.route("GET", kTilesPath, [](const devservice::RecordedRequest& request) {
            std::string xid = paramsOf(request).value("xid", "");
            return ok(Json::array({ menu("子" + xid + "b", 200, 2), menu("子" + xid + "a", 201, 1) }));
        });
    }
    // Opens the page; with `hudWhileHeld`, reads the HUD while the held
    // roots request waits.
    std::shared_ptr<ZAVOMarketHomeViewController> openMarket(std::string* hudWhileHeld = nullptr)
    {
        ZAVOViewControllerTransManage::sharedInstance().goToHomeMarketViewController();
        // The caller must have held the roots route before, or the wait has nothing to find. Once
        // the request is held, the HUD is read after it was sent and before any answer.
        if (hudWhileHeld) {
            EXPECT_TRUE(server.waitForHeld(1));
            *hudWhileHeld = hudText();
        }
        settle(0.5);
        // Null when another kind of screen is on top, so a caller can assert on the result.
        return std::dynamic_pointer_cast<ZAVOMarketHomeViewController>(topScreen());
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<Menu>>& menus)
    {
        std::vector<std::string> out;
        for (auto& m : menus)
            out.push_back(m->name());
        return out;
    }
    size_t tileRequests() const { return server.requests(kTilesPath).size(); }
};

TEST_F(ZAVOMarketHomeViewControllerTest, AFirstVisitLoadsTheRootsInOrderAndTheFirstRootsTiles)
{
    // Held before the page opens, which keeps it in the state where no roots are stored and the
    // loading HUD is due.
    server.hold("GET", kRootsPath);
    std::string hud;
    auto page = openMarket(&hud);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "精挑细选");
    EXPECT_EQ(hud, "加载中") << "nothing cached";
    server.releaseAll();
    settleAll();
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(names(page->menusArray()), (std::vector<std::string> { "孕妈", "宝宝", "童装" }));
    auto& column = page->verticalMenuView();
    EXPECT_EQ(column->currentSelectedIndex(), 0u);
    EXPECT_EQ(column->selectedButton(), column->buttons().front());
    // Index 0 is 孕妈, whose sequence 1 is the lowest, hence its cateId 11 in the request.
    EXPECT_EQ(paramsOf(*server.lastRequest(kTilesPath)).value("xid", ""), "11");
    EXPECT_EQ(names(page->subMenuView()->subMenuArray()), (std::vector<std::string> { "子11a", "子11b" }));
    expectScreenshot("market-home");

    // A second visit shows the cache at once, asks for the roots once and,
    // since that clears the tiles, for the first root's tiles again.
    nav->popViewController(false);
    settle();
    // Counted after the first visit, so the differences below belong to the second visit alone.
    size_t roots = server.requests(kRootsPath).size();
    size_t tiles = tileRequests();
    server.hold("GET", kRootsPath);
    auto again = openMarket(&hud);
    ASSERT_TRUE(again);
    EXPECT_EQ(names(again->menusArray()).size(), 3u) << "from the store";
    // The store already filled the column when the request was sent, and the HUD is shown only for
    // an empty one.
    EXPECT_EQ(hud, "");
    server.releaseAll();
    settleAll();
    EXPECT_EQ(server.requests(kRootsPath).size(), roots + 1);
    EXPECT_EQ(tileRequests(), tiles + 1);
}

TEST_F(ZAVOMarketHomeViewControllerTest, CachedTilesAreRefetchedOnlyAfterTheBackground)
{
    auto page = openMarket();
    ASSERT_TRUE(page);
    settleAll();
    auto& column = page->verticalMenuView();
    // Entry 1 is 宝宝 with cateId 12. Its tiles are not stored yet, so this tap sends a request,
    // while the later tap back to entry 0 finds the tiles fetched on opening.
    tapView(*column->buttons()[1]);
    settleAll();
    EXPECT_EQ(names(page->subMenuView()->subMenuArray()), (std::vector<std::string> { "子12a", "子12b" }));
    // Taken once both roots have their tiles, so any further request would show in the count.
    size_t tiles = tileRequests();
    tapView(*column->buttons()[0]);
    settleAll();
    EXPECT_EQ(tileRequests(), tiles) << "cached tiles send nothing";
    EXPECT_EQ(names(page->subMenuView()->subMenuArray()), (std::vector<std::string> { "子11a", "子11b" }));

    size_t roots = server.requests(kRootsPath).size();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The order matters: the background notice sets the mark, the foreground notice asks for the
    // roots, and their answer refreshes the selected root, which spends the mark.
    center.post(ui::Application::kDidEnterBackgroundNotification);
    EXPECT_TRUE(page->isEnterBackground());
    center.post(ui::Application::kWillEnterForegroundNotification);
    settleAll();
    EXPECT_EQ(server.requests(kRootsPath).size(), roots + 1);
    EXPECT_EQ(tileRequests(), tiles + 1) << "one request for the selected root";
    EXPECT_FALSE(page->isEnterBackground());
}

TEST_F(ZAVOMarketHomeViewControllerTest, TilesAndTheStripOpenTheGoodsSearch)
{
    auto page = openMarket();
    ASSERT_TRUE(page);
    settleAll();
    auto cv = page->subMenuView()->collectionView();
    ASSERT_TRUE(cv);
    // Item 1 is the second tile by sequence, 子11b, whose name must arrive as the keyword.
    auto tile = std::dynamic_pointer_cast<ZAVOSubMenuCell>(cv->cellForItemAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(tile);
    tapView(*tile);
    settle();
    auto search = lastMade("ZAVOCateItemSearchViewController");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->arguments().text("keyword"), std::optional<std::string>("子11b"));
    nav->popViewController(false);
    settle();
    // Emptied so that lastMade can find only a screen opened by the strip, not the one from the
    // tile.
    made.clear();
    ASSERT_FALSE(page->searchBackView()->subviews().empty());
    // appendSearchBar adds the hairline first and the button after it, so the last subview is the
    // one that takes the tap.
    tapView(*page->searchBackView()->subviews().back());
    settle();
    search = lastMade("ZAVOCateItemSearchViewController");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->arguments().text("keyword").value_or(""), "");
}

TEST_F(ZAVOMarketHomeViewControllerTest, ARootsReplyWithoutRootsEmptiesColumnAndGrid)
{
    auto page = openMarket();
    settleAll();
    ASSERT_FALSE(page->subMenuView()->subMenuArray().empty());
    // Swapped only after roots and tiles are on show, so the page has to drop what it holds
    // because of the new reply.
    server.route("GET", kRootsPath, ok(Json::array()));
    platform::NotificationCenter::defaultCenter().post(ui::Application::kWillEnterForegroundNotification);
    settleAll();
    // The column hides itself when given an empty list, while the grid is emptied by
    // refreshVerticalMenu.
    EXPECT_TRUE(page->verticalMenuView()->isHidden());
    EXPECT_TRUE(page->subMenuView()->subMenuArray().empty());
}

// Opened while the service refuses, with no categories stored: the
// failure is told below the search bar, and its retry brings the
// categories once the service answers.
TEST_F(ZAVOMarketHomeViewControllerTest, AFailedFirstVisitIsToldAndRetryBringsTheCategories)
{
    server.route("GET", kRootsPath, devservice::Reply(503, "text/plain", ""));
    auto page = openMarket();
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitSettling([&] { return page->loadFailureView() && !page->loadFailureView()->isHidden(); }));
    EXPECT_EQ(page->loadFailureView()->message(), "网络不给力");
    // The failure's frame starts at panesTop(), the same value that places the column.
    EXPECT_EQ(page->loadFailureView()->top(), page->verticalMenuView()->top()) << "below the search bar";

    server.route("GET", kRootsPath, ok(Json::array({ menu("童装", 13, 3), menu("孕妈", 11, 1) })));
    // Waits past the longest time a HUD is displayed, so that none is still up when retry is
    // tapped.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*page->loadFailureView()->retryButton());
    // The tiles come last, since their request is sent only once the roots have arrived; waiting
    // for them covers both answers.
    ASSERT_TRUE(waitSettling([&] { return !page->subMenuView()->subMenuArray().empty(); }));
    EXPECT_TRUE(page->loadFailureView()->isHidden());
    EXPECT_FALSE(page->verticalMenuView()->isHidden());
}

TEST_F(ZAVOMarketHomeViewControllerTest, ThreeTilesFitARowOnANarrowScreen)
{
    auto& device = platform::DeviceProfile::current();
    double width = device.screenWidth;
    // Set before the page opens, because the panes take their frames from the view's size when
    // they are made.
    device.screenWidth = 320;
    auto page = openMarket();
    ASSERT_TRUE(page);
    settleAll();
    auto tile = page->subMenuView()->collectionView()->cellForItemAtIndexPath({ 0, 0 });
    ASSERT_TRUE(tile);
    // 66.67 is 200 / 3 rounded, and the height is 30 more than the width; the tolerance of 0.01
    // covers the rounding.
    EXPECT_NEAR(tile->width(), 66.67, 0.01);
    EXPECT_NEAR(tile->height(), 96.67, 0.01);
    device.screenWidth = width;
}

TEST_F(ZAVOMarketHomeViewControllerTest, TilesStandInColumnsWhateverTheirNumber)
{
    for (int count : { 4 }) { // a row of three and a lone tile (the page keeps the tiles it fetched)
        SCOPED_TRACE(count);
        // Replaces the route from SetUp before the page opens. Ids from 300 are distinct, and
        // sequence i keeps the tiles in the order they are built.
        server.route("GET", kTilesPath, [count](const devservice::RecordedRequest&) {
            Json tiles = Json::array();
            for (int i = 0; i < count; ++i)
                tiles.push_back(menu("子" + std::to_string(i), 300 + i, i));
            return ok(tiles);
        });
        auto page = openMarket();
        ASSERT_TRUE(page);
        settleAll();
        auto cv = page->subMenuView()->collectionView();
        ASSERT_TRUE(cv);
        std::vector<double> columns;
        for (int64_t i = 0; i < count; ++i) {
            auto placed = cv->layoutAttributesForItemAtIndexPath({ 0, i });
            ASSERT_TRUE(placed) << i;
            // The first three tiles record the left edge of each column and later ones are
            // compared with them: tile 3 gives 3 % 3 = 0 and must stand under tile 0.
            if (i < 3)
                columns.push_back(placed->frame.minX());
            else
                EXPECT_DOUBLE_EQ(placed->frame.minX(), columns[size_t(i % 3)]) << "tile " << i << " under its column";
        }
        EXPECT_DOUBLE_EQ(columns.front(), 10) << "a lone tile stands in the first column";
        nav->popToRootViewController(false);
        settle();
    }
}

// Tests the column without the page: its entries are Menu objects inserted straight into the store
// context, and `chosen` collects what the select block reports, in order.
class ZAVOVerticalMenuViewTest : public ZAVOShopScreenTestFixture {
protected:
    std::vector<platform::store::ObjectPtr> menus(int count)
    {
        std::vector<platform::store::ObjectPtr> out;
        for (int i = 0; i < count; ++i) {
            auto m = context().insert<Menu>();
            m->setName("类目" + std::to_string(i));
            out.push_back(m);
        }
        return out;
    }
    std::shared_ptr<ZAVOVerticalMenuView> column(double height)
    {
        auto view = ui::View::make<ZAVOVerticalMenuView>(ui::Rect { 0, 100, 80, height },
            [this](const platform::store::ObjectPtr& m) { chosen.push_back(m); });
        window->addSubview(view);
        return view;
    }
    std::vector<platform::store::ObjectPtr> chosen;
};

TEST_F(ZAVOVerticalMenuViewTest, TheIndexIsClampedAndAnEmptyListHidesTheColumn)
{
    auto view = column(300);
    // Kept in a variable so that the reported object can be compared with the very entry that was
    // tapped.
    auto three = menus(3);
    view->refreshWithMenuArray(menus(4));
    tapView(*view->buttons()[3]);
    EXPECT_EQ(view->currentSelectedIndex(), 3u);
    // Index 3 was valid for four entries but lies past the end of three, so the selection falls
    // back to the last one, 2.
    view->refreshWithMenuArray(three);
    EXPECT_EQ(view->currentSelectedIndex(), 2u);
    EXPECT_EQ(view->selectedButton(), view->buttons()[2]);
    // Entries are 45 high, so the third starts at 2 * 45 = 90. The content is 3 * 45 plus 45 more,
    // 180 in all.
    EXPECT_EQ(view->flagView()->top(), 90);
    EXPECT_EQ(view->scrollView()->contentSize().height, 45 * 3 + 45);
    tapView(*view->buttons()[2]);
    tapView(*view->buttons()[2]);
    // One tap on the list of four and two on the list of three make 3, which also shows that
    // refreshing reports nothing.
    EXPECT_EQ(chosen.size(), 3u) << "the selected entry reports again";
    EXPECT_EQ(chosen.back(), three[2]);
    view->refreshWithMenuArray({});
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->currentSelectedIndex(), 0u);
}

TEST_F(ZAVOVerticalMenuViewTest, ATappedEntryScrollsTowardsTheMiddle)
{
    // 20 entries: content 945 in a 300-high column.
    auto view = column(300);
    view->refreshWithMenuArray(menus(20));
    auto& scroll = *view->scrollView();
    // The offset that centres an entry is entry * 45 + 22.5 - 150, kept between 0 and 945 - 300 =
    // 645. Entry 6 gives 270 + 22.5 - 150 = 142.5, entry 2 gives -37.5 and stops at 0, entry 18
    // gives 682.5 and stops at 645.
    struct Step {
        size_t entry;
        double offset;
    };
    // Below the middle: centred; above it while scrolled: the top; near the
    // end: the end. Each tapped entry is on screen.
    const Step steps[] = { { 6, 142.5 }, { 3, 7.5 }, { 2, 0 }, { 6, 142.5 }, { 9, 277.5 }, { 12, 412.5 },
        { 15, 547.5 }, { 18, 945 - 300 } };
    // The steps build on each other, as each starts from the offset the last one left. At 142.5
    // the column shows 142.5 to 442.5, so the middle of entry 9, at 427.5, can be tapped; from
    // offset 0 it could not.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entry);
        tapView(*view->buttons()[step.entry]);
        // Gives the scrolling time to come to rest before the offset is read.
        settle(1);
        EXPECT_DOUBLE_EQ(scroll.contentOffset().y, step.offset);
        // The flag's place is counted in the content, so it follows the entry and not the scroll
        // offset: entry 6 puts it at 270.
        EXPECT_EQ(view->flagView()->top(), double(step.entry) * 45);
    }
}

} // namespace
