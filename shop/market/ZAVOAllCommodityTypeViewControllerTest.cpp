// The all-categories page as a user meets it: categories from the service
// stand-in, the selector tapped, a child tapped.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "frame/base/ZAVOListSupport.h"
#include "shop/market/ZAVOAllCommodityTypeViewController.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOGidSelcetView.h"
#include "shop/market/ZAVOItemInfoCell.h"

#include "frame/widgets/ZAVOVerticalSelectView.h"
#include "service/shop/CommodityType.h"

#include <atomic>
#include <future>

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;
using entitytest::serviceError;

constexpr const char* kChildTypesPath = "/rest/commodity/type/childlist.json";

// A category as the service sends it: children carry their parent's id.
Json type(const std::string& id, const std::string& name, const std::string& parentId = "root")
{
    return { { "typeId", id }, { "typeName", name }, { "parentId", parentId },
        { "picUrl", "http://127.0.0.1:1/" + id + ".png" } };
}

class ZAVOAllCommodityTypeViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        recordScreens({ "ZAVOCommodityListViewController" });
        server.route("GET", kChildTypesPath, serveTypes);
    }
    // Three categories with two children each.
    static devservice::Reply serveTypes(const devservice::RecordedRequest& request)
    {
        std::string parent = paramsOf(request).value("parentId", "");
        if (parent == "root")
            return ok(Json::array({ type("2", "月子中心"), type("9", "产后修复"), type("10", "孕婴摄影") }));
        return ok(Json::array({ type(parent + "1", "子类 " + parent, parent), type(parent + "2", "子类二 " + parent, parent) }));
    }
    std::shared_ptr<ZAVOAllCommodityTypeViewController> openPage()
    {
        ZAVOCommodityAction::gotoAllCommodityTypeViewController();
        settleAll();
        return std::dynamic_pointer_cast<ZAVOAllCommodityTypeViewController>(topScreen());
    }
    static std::vector<std::string> titles(const ZAVOItemInfo::Rows& rows)
    {
        std::vector<std::string> out;
        for (auto& row : rows)
            out.push_back(row->bigTitle().value_or(""));
        return out;
    }
};

TEST_F(ZAVOAllCommodityTypeViewControllerTest, RootsAreOrderedAsTextAndAChildOpensItsList)
{
    auto page = openPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "全部分类");
    EXPECT_EQ(titles(page->RootCommodityTypeTransedItemInfoArray()),
        (std::vector<std::string> { "孕婴摄影", "月子中心", "产后修复" }));
    EXPECT_EQ(titles(page->childCommodityTypeTransedItemInfoArray()), (std::vector<std::string> { "子类 10", "子类二 10" }));
    EXPECT_EQ(hudText(), "");
    expectScreenshot("all-categories");

    // A cached selection still shows the HUD and asks again.
    size_t asked = server.requests(kChildTypesPath).size();
    server.hold("GET", kChildTypesPath);
    tapView(*page->verticalSelectView()->buttons()[0]);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    settleAll();
    EXPECT_EQ(server.requests(kChildTypesPath).size(), asked + 1);

    auto tile = std::dynamic_pointer_cast<ZAVOItemInfoCell>(
        page->gidSelectView()->collectionView()->cellForItemAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(tile);
    tapView(*tile);
    settle();
    auto list = lastMade("ZAVOCommodityListViewController");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->arguments().text("commodityType"), std::optional<std::string>("102"));
}

// Switching category while the service is slow: the previous category's
// tiles go with the tap (a tap there opens no list not asked for); the
// chosen category's stored tiles, or none, show under the loading form.
TEST_F(ZAVOAllCommodityTypeViewControllerTest, ASwitchShowsOnlyTheChosenCategorysTilesWhileItLoads)
{
    auto page = openPage();
    ASSERT_TRUE(page);
    auto& grid = *page->gidSelectView();
    ASSERT_EQ(titles(grid.itemInfoArray()), (std::vector<std::string> { "子类 10", "子类二 10" }));
    ui::Point firstTile = centreOf(*grid.collectionView()->cellForItemAtIndexPath({ 0, 0 }));

    server.hold("GET", kChildTypesPath);
    tapView(*page->verticalSelectView()->buttons()[1]); // 月子中心, nothing stored
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_TRUE(grid.itemInfoArray().empty()) << "the previous category's tiles";
    EXPECT_FALSE(grid.emptyView()) << "no \"暂无分类\" before the answer";
    size_t opened = made.size();
    window->tap(firstTile);
    settle(0.5);
    EXPECT_EQ(made.size(), opened) << "a list not asked for";
    server.releaseAll();
    settleAll();
    EXPECT_EQ(titles(grid.itemInfoArray()), (std::vector<std::string> { "子类 2", "子类二 2" }));

    // Back to a stored category: its own tiles at once.
    server.hold("GET", kChildTypesPath);
    tapView(*page->verticalSelectView()->buttons()[0]);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(titles(grid.itemInfoArray()), (std::vector<std::string> { "子类 10", "子类二 10" }));
    server.releaseAll();
    settleAll();
}

// The service failing with the categories stored (a later visit): the
// first category shows its stored tiles, or at once the failure over its
// tiles with "点击重试" whole on screen, never a blank grey area waiting for
// a second time-out; the retry brings its tiles.
TEST_F(ZAVOAllCommodityTypeViewControllerTest, AFailureWithStoredCategoriesShowsTheFirstOnesTilesOrItsFailureAtOnce)
{
    auto page = openPage();
    ASSERT_TRUE(page);
    nav->popViewController(false);
    settle();
    page.reset();
    server.route("GET", kChildTypesPath, devservice::Reply(503, "text/plain", ""));
    for (bool childrenStored : { true, false }) {
        SCOPED_TRACE(childrenStored ? "the first one's tiles stored" : "none of its tiles stored");
        if (!childrenStored)
            for (auto& child : CommodityType::typesWithParentId("10"))
                context().deleteObject(child);
        context().save();
        size_t asked = server.requests(kChildTypesPath).size();
        auto failed = openPage();
        ASSERT_TRUE(failed);
        EXPECT_EQ(server.requests(kChildTypesPath).size(), asked + 1) << "a second wait for the first category";
        EXPECT_FALSE(failed->verticalSelectView()->isHidden());
        auto& grid = *failed->gidSelectView();
        if (childrenStored) {
            EXPECT_EQ(titles(grid.itemInfoArray()), (std::vector<std::string> { "子类 10", "子类二 10" }));
            EXPECT_FALSE(shownFailure(*failed));
        } else {
            auto* failure = shownFailure(*failed);
            ASSERT_TRUE(failure) << "a blank grey area";
            EXPECT_EQ(failure->frame(), grid.frame());
            EXPECT_TRUE(retryWholeOnScreen(*failure));
            settle(ui::HUD::kMaximumDisplayTime);
            EXPECT_TRUE(retryWholeOnScreen(*failure));
            server.route("GET", kChildTypesPath, serveTypes);
            tapView(*failure->retryButton());
            settleAll();
            EXPECT_FALSE(shownFailure(*failed));
            EXPECT_EQ(titles(grid.itemInfoArray()), (std::vector<std::string> { "子类 10", "子类二 10" }));
            server.route("GET", kChildTypesPath, devservice::Reply(503, "text/plain", ""));
        }
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOAllCommodityTypeViewControllerTest, ACategoryWithoutChildrenSaysSo)
{
    server.route("GET", kChildTypesPath, [](const devservice::RecordedRequest& request) {
        std::string parent = paramsOf(request).value("parentId", "");
        if (parent == "root")
            return ok(Json::array({ type("2", "月子中心"), type("9", "产后修复") }));
        if (parent == "2")
            return ok(Json::array());
        return ok(Json::array({ type(parent + "1", "子类 " + parent, parent) }));
    });
    auto page = openPage();
    ASSERT_TRUE(page);
    auto& grid = *page->gidSelectView();
    EXPECT_TRUE(grid.itemInfoArray().empty());
    ASSERT_TRUE(grid.emptyView());
    EXPECT_EQ(grid.emptyView()->superview(), &grid);
    EXPECT_EQ(ZAVOListSupport::noContentText(*grid.emptyView()), ZAVOGidSelcetView::kEmptyText);
    EXPECT_EQ(grid.emptyView()->frame(), grid.bounds());
    expectScreenshot("shop-all-categories-empty");
    // A category with children shows them and no empty state.
    page->refreshChildCommodityTypeWithItemInfo(page->verticalSelectView()->itemInfoArray().back());
    settleAll();
    EXPECT_EQ(grid.itemInfoArray().size(), 1u);
    EXPECT_FALSE(grid.emptyView());
}

TEST_F(ZAVOAllCommodityTypeViewControllerTest, AStaleAnswerIsDroppedAndAFailureWithNothingCachedHidesTheSelector)
{
    auto page = openPage();
    ASSERT_TRUE(page);
    // Select 月子中心, then 产后修复; 产后修复 is answered first and 月子中心's
    // answer is kept back until then, so the stale answer always comes last:
    // 产后修复's children stay.
    struct Gate {
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
        ~Gate() { release(); }
        void release()
        {
            if (!released)
                open.set_value();
            released = true;
        }
        bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    std::shared_future<void> opened = gate->opened;
    server.route("GET", kChildTypesPath, [opened](const devservice::RecordedRequest& request) {
        std::string parent = paramsOf(request).value("parentId", "");
        if (parent == "2")
            opened.wait();
        return ok(Json::array({ type(parent + "1", "子类 " + parent, parent), type(parent + "2", "子类二 " + parent, parent) }));
    });
    size_t asked = server.requests(kChildTypesPath).size();
    tapView(*page->verticalSelectView()->buttons()[1]);
    ASSERT_TRUE(waitSettling([&] { return server.requests(kChildTypesPath).size() == asked + 1; }));
    tapView(*page->verticalSelectView()->buttons()[2]);
    ASSERT_TRUE(waitSettling([&] {
        return titles(page->childCommodityTypeTransedItemInfoArray()) == std::vector<std::string> { "子类 9", "子类二 9" };
    }));
    gate->release();
    settleAll();
    EXPECT_EQ(server.requests(kChildTypesPath).size(), asked + 2);
    EXPECT_EQ(titles(page->childCommodityTypeTransedItemInfoArray()), (std::vector<std::string> { "子类 9", "子类二 9" }));
    nav->popViewController(false);
    settle();

    context().truncate<CommodityType>();
    server.route("GET", kChildTypesPath, serviceError(-1));
    auto failed = openPage();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->verticalSelectView()->isHidden());
    EXPECT_TRUE(failed->childCommodityTypeTransedItemInfoArray().empty());
}

// Nothing stored and the service refusing: the page is the failure with
// "点击重试" (not grey once the message has gone); the retry brings the
// categories once the service serves.
TEST_F(ZAVOAllCommodityTypeViewControllerTest, RefusedWithNothingStoredTheFailureShowsAndRetryBringsTheCategories)
{
    context().truncate<CommodityType>();
    auto serve = [](const devservice::RecordedRequest& request) {
        std::string parent = paramsOf(request).value("parentId", "");
        return parent == "root" ? ok(Json::array({ type("2", "月子中心") })) : ok(Json::array({ type(parent + "1", "子类 " + parent, parent) }));
    };
    server.route("GET", kChildTypesPath, devservice::Reply(503, "text/plain", ""));
    auto page = openPage();
    ASSERT_TRUE(page);
    settle(ui::HUD::kMaximumDisplayTime);
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 64, 375, 603 }));

    server.route("GET", kChildTypesPath, serve);
    tapView(*failure->retryButton());
    settleAll();
    EXPECT_FALSE(shownFailure(*page));
    EXPECT_EQ(titles(page->RootCommodityTypeTransedItemInfoArray()), (std::vector<std::string> { "月子中心" }));
    EXPECT_EQ(titles(page->childCommodityTypeTransedItemInfoArray()), (std::vector<std::string> { "子类 2" }));
}

// The categories load but the chosen one's children fail with none stored:
// the tiles' place is the failure with "点击重试", the selector beside it
// stays, and the retry brings the children.
TEST_F(ZAVOAllCommodityTypeViewControllerTest, ChildrenRefusedWithNothingStoredTheirPlaceShowsTheFailureAndRetryBringsThem)
{
    context().truncate<CommodityType>();
    // Read on the stand-in's thread.
    auto childrenServed = std::make_shared<std::atomic<bool>>(false);
    server.route("GET", kChildTypesPath, [childrenServed](const devservice::RecordedRequest& request) {
        std::string parent = paramsOf(request).value("parentId", "");
        if (parent == "root")
            return ok(Json::array({ type("2", "月子中心") }));
        if (!*childrenServed)
            return devservice::Reply(503, "text/plain", "");
        return ok(Json::array({ type(parent + "1", "子类 " + parent, parent) }));
    });
    auto page = openPage();
    ASSERT_TRUE(page);
    settle(ui::HUD::kMaximumDisplayTime);
    EXPECT_EQ(titles(page->RootCommodityTypeTransedItemInfoArray()), (std::vector<std::string> { "月子中心" }));
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure) << "the children's failure is told";
    EXPECT_EQ(failure->message(), "网络不给力");
    EXPECT_EQ(failure->frame(), page->gidSelectView()->frame()) << "over the tiles, not the selector";
    EXPECT_FALSE(page->verticalSelectView()->isHidden());

    *childrenServed = true;
    tapView(*failure->retryButton());
    settleAll();
    EXPECT_FALSE(shownFailure(*page));
    EXPECT_EQ(titles(page->childCommodityTypeTransedItemInfoArray()), (std::vector<std::string> { "子类 2" }));
}

} // namespace
