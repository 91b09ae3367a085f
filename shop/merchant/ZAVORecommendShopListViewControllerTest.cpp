// The recommended-shop lists as the shop tab opens them: loaded from the
// service stand-in with the HUD (type 1 from the store), rows drawn with
// the vendor header, a row opening the owner's profile on its shop tab.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/merchant/ZAVORecommendShopCollcetionView.h"
#include "shop/merchant/ZAVORecommendShopListViewController.h"
#include "shop/merchant/ZAVORecommendShopTableCell.h"
#include "shop/merchant/ZAVORecommendShopTableView.h"
#include "shop/merchant/ZAVORecommoendShopCollectionViewCell.h"
#include "shop/merchant/ZAVOVendorInfoHeadView.h"

#include "frame/base/ZAVOTitleView.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

// Opens the page through the shop's own navigation action, with vendor answers built here, and
// reads back what the list fetched.
class ZAVORecommendShopListViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        // The profile screen is recorded so that a test can fetch it with lastMade and read the
        // arguments it was opened with.
        recordScreens({ "ZAVOAccountProfileViewController" });
    }
    // The offset shifts id, uid and list order together, so that a second page does not collide
    // with the first: vendors(1, 20) gives the single shop R20 with uid 30020 and listOrder 21,
    // which sorts after the twenty of vendors(20).
    static Json vendors(int count, int first = 0)
    {
        Json out = Json::array();
        for (int i = 0; i < count; ++i) {
            std::string id = "R" + std::to_string(first + i);
            // The fans count is the index within the page and leaves out the offset, so row 1 of a
            // first page has 1 fan. The distance of 1500 is what the header shows as 1.50KM.
            Json vendor = { { "vendorId", id }, { "uid", 30000 + first + i }, { "shopName", "好店 " + id },
                { "fansCount", i }, { "distance", 1500 }, { "vendorType", "月子会所" } };
            out.push_back({ { "listOrder", first + i + 1 }, { "vendor", vendor } });
        }
        return out;
    }
    // A caller that passes hud must have put a hold on the path first, since the wait below
    // expects one held request. Without hud the page simply loads to its end.
    std::shared_ptr<ZAVORecommendShopListViewController> openList(int64_t type, std::string* hud = nullptr)
    {
        ZAVOCommodityAction::gotoRecommendShopListViewControllerWithrecommendShopType(type);
        if (hud) {
            // The HUD text is read while the answer is held back, and the answer is let go only
            // afterwards.
            EXPECT_TRUE(server.waitForHeld(1));
            *hud = hudText();
            server.releaseAll();
        }
        settleAll();
        // Null when another kind of screen is on top, which is why the tests assert the page
        // before using it.
        return std::dynamic_pointer_cast<ZAVORecommendShopListViewController>(topScreen());
    }
    // Reads the fetched objects and not the cells, so rows outside the visible part count too. The
    // static cast relies on the list's controller fetching RecommendShop objects only.
    static std::vector<std::string> names(ZAVORecommendShopTableView& list)
    {
        std::vector<std::string> out;
        for (auto& row : list.fetchedResultsController()->fetchedObjects())
        {
            auto vendor = std::static_pointer_cast<RecommendShop>(row)->vendor();
            out.push_back(vendor ? vendor->shopName() : "(none)");
        }
        return out;
    }
};

TEST_F(ZAVORecommendShopListViewControllerTest, ATypeLoadsWithTheHudAndARowOpensTheProfile)
{
    server.route("GET", kRecommendShopsPath, ok(vendors(3)));
    // The hold must be in place before the page opens, because this type sends its request as soon
    // as the list is made.
    server.hold("GET", kRecommendShopsPath);
    std::string hud;
    auto page = openList(2, &hud);
    ASSERT_TRUE(page);
    EXPECT_EQ(hud, "加载中");
    EXPECT_EQ(page->titleView()->title(), "热门店铺");
    auto& list = *page->recommoendShopTableView();
    EXPECT_EQ(names(list), (std::vector<std::string> { "好店 R0", "好店 R1", "好店 R2" }));
    EXPECT_EQ(paramsOf(*server.lastRequest(kRecommendShopsPath)).value("type", ""), "2");
    // Row 1 is the second shop, R1: index 1 gives it 1 fan and uid 30001, the values expected
    // below.
    auto cell = std::dynamic_pointer_cast<ZAVORecommendShopTableCell>(list.tableview()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->height(), 90);
    EXPECT_EQ(cell->headView()->fansCountLabel()->text(), "1粉丝");
    EXPECT_EQ(cell->headView()->distanceLabel()->text(), "1.50KM");
    expectScreenshot("recommended-shops");
    tapView(*cell);
    auto profile = lastMade("ZAVOAccountProfileViewController");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->arguments().integer("uid"), 30001);
    EXPECT_EQ(profile->arguments().flag("showShop"), true);
    // Leaves the profile again so that the pull below acts on the list.
    nav->popViewController(false);
    settle();

    // An empty first page keeps the rows.
    server.route("GET", kRecommendShopsPath, ok(Json::array()));
    pullDown(*list.tableview());
    settleAll();
    EXPECT_EQ(names(list).size(), 3u);
}

TEST_F(ZAVORecommendShopListViewControllerTest, TypeOneShowsTheStoreWithoutARequest)
{
    server.route("GET", kRecommendShopsPath, ok(vendors(2)));
    // Puts two shops of type 1 into the store before the page exists. The callbacks are empty
    // because only the stored rows matter here.
    RecommendShop::retrieveRecommendShopWithType(1, 1, [](bool) {}, [](const platform::Error&) {});
    waitDelivered();
    // Counted after the load above, so a request sent by opening the page would show as a
    // difference.
    size_t asked = server.requests(kRecommendShopsPath).size();
    auto page = openList(1);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "好店推荐");
    EXPECT_EQ(server.requests(kRecommendShopsPath).size(), asked);
    EXPECT_EQ(names(*page->recommoendShopTableView()).size(), 2u);
}

TEST_F(ZAVORecommendShopListViewControllerTest, AnUnknownTypeIsUntitledAndStillListed)
{
    // The replies are used in order: twenty shops for page 1, then shop R20 alone for page 2.
    server.route("GET", kRecommendShopsPath, std::vector<devservice::Reply> { ok(vendors(20)), ok(vendors(1, 20)) });
    auto page = openList(7);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "");
    auto& list = *page->recommoendShopTableView();
    EXPECT_EQ(names(list).size(), 20u);
    EXPECT_EQ(paramsOf(*server.lastRequest(kRecommendShopsPath)).value("type", ""), "7");
    // Checked before the pull, since the next page can be asked for only while the list offers
    // one.
    ASSERT_TRUE(loadMoreShowing(*list.tableview()));
    pullUp(*list.tableview());
    settleAll();
    EXPECT_EQ(paramsOf(*server.lastRequest(kRecommendShopsPath)).value("curpage", ""), "2");
    // The second page is added to the first: 20 + 1 = 21.
    EXPECT_EQ(names(list).size(), 21u);
}

// The grid of the same data: what the store holds at once, page 1 from the
// service with items in two columns, a later page appended, a failed
// refresh keeping the items.
TEST_F(ZAVORecommendShopListViewControllerTest, TheGridShowsTheStoreThenPagesAndKeepsItemsOnFailure)
{
    server.route("GET", kRecommendShopsPath, ok(vendors(2)));
    // Gives type 3 two stored shops, so that the grid has something to show before its own request
    // is answered.
    RecommendShop::retrieveRecommendShopWithType(3, 1, [](bool) {}, [](const platform::Error&) {});
    waitDelivered();
    size_t asked = server.requests(kRecommendShopsPath).size();
    // Three replies for three requests: page 1 with twenty shops, page 2 with three, and an error
    // for the refresh at the end.
    server.route("GET", kRecommendShopsPath, std::vector<devservice::Reply> { ok(vendors(20)), ok(vendors(3, 20)),
        entitytest::serviceError(-1) });
    // Made as a view by name: it shows the store and loads page 1.
    auto made = registry().makeView("ZAVORecommendShopCollcetionView",
        ZAVOScreenArguments().set("recommendShopType", int64_t(3)).setAny("frame", ui::Rect { 0, 64, 375, 603 }));
    auto grid = std::dynamic_pointer_cast<ZAVORecommendShopCollcetionView>(made);
    ASSERT_TRUE(grid);
    // Must come before settleAll, which lets the answer in and replaces the count of 2.
    EXPECT_EQ(grid->objsArray().size(), 2u) << "the store's items before any answer";
    window->addSubview(grid);
    settleAll();
    EXPECT_EQ(server.requests(kRecommendShopsPath).size(), asked + 1);
    EXPECT_EQ(paramsOf(*server.lastRequest(kRecommendShopsPath)).value("type", ""), "3");
    // Twenty and not twenty-two: the stored R0 and R1 are also the first two shops of page 1.
    EXPECT_EQ(grid->objsArray().size(), 20u);
    auto& cv = *grid->collcetionView();
    auto first = std::dynamic_pointer_cast<ZAVORecommoendShopCollectionViewCell>(cv.cellForItemAtIndexPath({ 0, 0 }));
    auto second = std::dynamic_pointer_cast<ZAVORecommoendShopCollectionViewCell>(cv.cellForItemAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->nameLabel()->text(), "好店 R0");
    EXPECT_EQ(second->fansCountLabel()->text(), "1粉丝");
    // Two cards and three gaps of 10 fill the width of 375, which leaves 172.5 for each card.
    EXPECT_DOUBLE_EQ(first->width(), (375 - 30) / 2.0);
    EXPECT_DOUBLE_EQ(first->height(), 210);
    EXPECT_DOUBLE_EQ(first->top(), second->top()) << "two to a row";
    EXPECT_DOUBLE_EQ(first->left(), 10);
    // Every row's cards stand in the same two columns, inside the screen:
    // the last row as the full ones.
    for (int64_t item = 0; item < 20; ++item) {
        SCOPED_TRACE(item);
        auto placed = cv.layoutAttributesForItemAtIndexPath({ 0, item });
        ASSERT_TRUE(placed);
        // Even items start at 10 and odd ones at 10 + 172.5 + 10 = 192.5. An odd card therefore
        // ends at 365, exactly the limit checked next.
        EXPECT_DOUBLE_EQ(placed->frame.minX(), item % 2 == 0 ? 10 : 10 + (375 - 30) / 2.0 + 10);
        EXPECT_LE(placed->frame.maxX(), 375 - 10);
    }
    expectScreenshot("recommended-shop-grid");

    grid->retrieveMore();
    settleAll();
    EXPECT_EQ(paramsOf(*server.lastRequest(kRecommendShopsPath)).value("curpage", ""), "2");
    // Page 2 brings R20 to R22, so 20 + 3 = 23.
    EXPECT_EQ(grid->objsArray().size(), 23u);
    // This request takes the third reply, the error.
    grid->refresh();
    settleAll();
    EXPECT_EQ(grid->objsArray().size(), 23u) << "a failed refresh keeps the items";
}

} // namespace
