// A vendor's header row and its goods list under the vendor summary, as
// the profile page's shop tab shows them: replies from the service
// stand-in, pages pulled, the end of the list scrolled to.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/market/ZAVOCommodityListCell.h"
#include "shop/merchant/ZAVOVenderShopTableView.h"
#include "shop/merchant/ZAVOVendorInfoHeadView.h"

#include "frame/widgets/ZAVOAvatarView.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

// Used both to route the replies and to look up the last request, so the two cannot drift apart.
constexpr const char* kGoodsPath = "/rest/commodity/vendor/list.json";

// The goods tests route kGoodsPath before they call showGoods, because the first load runs inside
// that helper and needs its reply ready.
class ZAVOVenderShopTableViewTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        // The tap test reads the detail page and its arguments back through lastMade and made.
        recordScreens({ "ZAVOCommodityDetailViewController" });
    }
    // A complete vendor that tests change field by field. The distance of 2500 is what the header
    // later shows as "2.50KM".
    static Json vendorObject(const std::string& id)
    {
        return { { "vendorId", id }, { "uid", 20101 }, { "shopName", "滨江母婴会馆" }, { "fansCount", 0 },
            { "distance", 2500 }, { "vendorType", "月子会所" }, { "logoUrl", "http://127.0.0.1:1/logo.png" } };
    }
    // Ids run from G<first>, so goods(20, 20) gives G20 to G39 and does not overlap a first page
    // of G0 to G19. The vendorId stays "V9" because the list's query matches on it; goods of
    // another vendor would not be counted.
    static Json goods(int count, int first = 0, int tag = 1)
    {
        Json out = Json::array();
        for (int i = 0; i < count; ++i) {
            std::string id = "G" + std::to_string(first + i);
            out.push_back({ { "commodityId", id }, { "commodityName", "月子餐 " + id }, { "price", 100 },
                { "discountPrice", 90 }, { "commodityTag", tag }, { "vendorId", "V9" } });
        }
        return out;
    }
    // The list as the profile page makes it: by name with the vendor, sized,
    // loaded without the HUD.
    std::shared_ptr<ZAVOVenderShopTableView> showGoods(ZAVOScreenArguments arguments)
    {
        auto page = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(page, false);
        settle(0.1);
        auto list = std::dynamic_pointer_cast<ZAVOVenderShopTableView>(
            registry().makeView("ZAVOVenderShopTableView", arguments));
        // Null means the registry built no such view; callers stop on it with ASSERT_TRUE.
        if (!list)
            return nullptr;
        list->setScrollToTop(false);
        // The frame is set after construction on purpose: the list starts with no size and has to
        // adapt its empty panel during layout.
        list->setFrame({ 0, 64, 375, 603 });
        page->view()->addSubview(list);
        list->refreshWithShowLoading(false);
        settleAll();
        return list;
    }
    // Counts fetched records and not visible cells, so rows below the screen's edge are included.
    static size_t rowCount(ZAVOVenderShopTableView& list)
    {
        return list.fetchedResultsController()->fetchedObjects().size();
    }
};

// Three vendors differ in type and fans. A negative count of -4 reads as 0, and an empty
// vendorType still counts as having one: the distance is hidden only where the field is absent.
TEST_F(ZAVOVenderShopTableViewTest, TheHeaderShowsFansAndADistanceOnlyWithAVendorType)
{
    Json withType = vendorObject("V9");
    Json withoutType = vendorObject("V8");
    // The key is erased and not blanked, since the V7 case below expects a blank type to behave
    // differently.
    withoutType.erase("vendorType");
    withoutType["fansCount"] = -4;
    Json emptyType = vendorObject("V7");
    emptyType["vendorType"] = "";
    emptyType["fansCount"] = 1203;
    struct Case {
        Json object;
        const char* fans;
        bool distanceShown;
    };
    const Case cases[] = { { withType, "0粉丝", true }, { withoutType, "0粉丝", false }, { emptyType, "1203粉丝", true } };
    auto head = ui::View::make<ZAVOVendorInfoHeadView>();
    EXPECT_EQ(head->height(), 90);
    window->addSubview(head);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object.dump());
        auto vendor = Vendor::importVendor(c.object);
        head->setVendor(vendor);
        // Layout has to run before the label positions below are read.
        window->layoutForDisplay();
        EXPECT_EQ(head->nameLabel()->text(), "滨江母婴会馆");
        EXPECT_EQ(head->fansCountLabel()->text(), c.fans);
        // The text is expected in the hidden case too: hiding the label does not clear it.
        EXPECT_EQ(head->distanceLabel()->text(), "2.50KM");
        EXPECT_EQ(head->distanceLabel()->isHidden(), !c.distanceShown);
        EXPECT_EQ(head->avatarView()->uid(), 20101);
        EXPECT_EQ(head->nameLabel()->left(), 90);
        EXPECT_EQ(head->nameLabel()->bottom(), 43);
        EXPECT_EQ(head->fansCountLabel()->top(), 48);
        EXPECT_EQ(head->distanceLabel()->right(), head->width() - 15);
    }
    expectScreenshot("vendor-header");
}

// Passes the vendor object without a separate id, so the "V9" seen in the request must come from
// the vendor itself.
TEST_F(ZAVOVenderShopTableViewTest, AVendorWithoutGoodsShowsTheEmptyPanelUnderTheSummary)
{
    server.route("GET", kGoodsPath, ok(Json::array()));
    auto vendor = Vendor::importVendor(vendorObject("V9"));
    auto list = showGoods({ { "vendor", platform::store::ObjectPtr(vendor) } });
    ASSERT_TRUE(list);
    ASSERT_EQ(vendorSummaries.size(), 1u) << "the summary is made once, by name, with the vendor";
    EXPECT_EQ(vendorSummaries[0].object<Vendor>("vendor"), vendor);
    EXPECT_EQ(list->tableview()->tableHeaderView(), list->headView());
    EXPECT_EQ(paramsOf(*server.lastRequest(kGoodsPath)).value("vendorId", ""), "V9");
    EXPECT_EQ(rowCount(*list), 0u);
    auto footer = list->tableview()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer, list->nocontentView());
    // It follows the frame the host gave after making the list.
    EXPECT_EQ(footer->width(), 375);
    // 90 is the header's height, which leaves 513 of 603 for the panel and puts the picture's
    // centre at 256.5.
    EXPECT_EQ(footer->height(), 603 - 90);
    auto* image = footer->viewWithTag(ZAVOVenderShopTableView::kEmptyImageTag);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->center(), (ui::Point { 375 / 2.0, (603 - 90) / 2.0 }));
    // A single subview shows that repeated checks replaced the picture and did not stack a second
    // one.
    EXPECT_EQ(footer->subviews().size(), 1u);
    expectScreenshot("vendor-goods-empty");

    // Goods arrive: the panel goes.
    server.route("GET", kGoodsPath, ok(goods(3)));
    // The pull starts a refresh, which now meets the new route with three goods; the footer must
    // then be detached, not merely hidden.
    pullDown(*list->tableview());
    settleAll();
    EXPECT_EQ(rowCount(*list), 3u);
    EXPECT_EQ(list->tableview()->tableFooterView(), nullptr);
}

// The three replies are used in turn. Pages of 20 keep the load-more row, and the page of 5 ends
// the list, so the row must be gone after it.
TEST_F(ZAVOVenderShopTableViewTest, PagesTwoAndThreeFollowAFullFirstPage)
{
    server.route("GET", kGoodsPath,
        std::vector<devservice::Reply> { ok(goods(20)), ok(goods(20, 20)), ok(goods(5, 40)) });
    auto list = showGoods({ { "vendorId", std::string("V9") } });
    ASSERT_TRUE(list);
    EXPECT_EQ(rowCount(*list), 20u);
    auto cell = std::dynamic_pointer_cast<ZAVOCommodityListCell>(list->tableview()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->nameLabel()->isHidden()) << "every row is this vendor's";
    for (const char* page : { "2", "3" }) {
        // Checked before the pull, as a pull without the row would ask for no further page and the
        // request check would mislead.
        ASSERT_TRUE(loadMoreShowing(*list->tableview())) << page;
        pullUp(*list->tableview());
        settleAll();
        // The page number is compared as text, the form in which the query carries it.
        EXPECT_EQ(paramsOf(*server.lastRequest(kGoodsPath)).value("curpage", ""), page);
    }
    EXPECT_FALSE(loadMoreShowing(*list->tableview()));
}

TEST_F(ZAVOVenderShopTableViewTest, TheEndOfTheListClearsTheBottomBar)
{
    server.route("GET", kGoodsPath, ok(goods(10)));
    auto list = showGoods({ { "vendorId", std::string("V9") } });
    ASSERT_TRUE(list);
    auto& table = *list->tableview();
    // Scrolls to the far end, where the offset reaches content height minus view height and the 49
    // point inset is set.
    table.setContentOffset(table.maximumContentOffset());
    settle(0.1);
    EXPECT_EQ(table.contentInset().bottom, ZAVOVenderShopTableView::kBottomBar);
    // 200 has to lie strictly between the top and the end for the inset to clear, so the ten rows
    // must make the content more than 803 high in a view of 603.
    table.setContentOffset({ 0, 200 });
    settle(0.1);
    EXPECT_EQ(table.contentInset(), ui::EdgeInsets {});
    // At -30 neither branch of the scroll handler applies, so the zero inset from the step before
    // has to survive.
    table.setContentOffset({ 0, -30 });
    settle(0.1);
    EXPECT_EQ(table.contentInset(), ui::EdgeInsets {}) << "pulled above the top: unchanged";
}

// Builds G0 with tag 1 and G1 with tag 2, in that row order, so one list covers both the opening
// tap and the ignored one.
TEST_F(ZAVOVenderShopTableViewTest, ATapOpensALocalCommodityAndNothingForAnUnknownTag)
{
    Json items = goods(1, 0, 1);
    for (auto& item : goods(1, 1, 2))
        items.push_back(item);
    server.route("GET", kGoodsPath, ok(items));
    auto list = showGoods({ { "vendorId", std::string("V9") } });
    ASSERT_TRUE(list);
    ASSERT_EQ(rowCount(*list), 2u);
    tapView(*list->tableview()->cellForRowAtIndexPath({ 0, 0 }));
    settleAll();
    ASSERT_TRUE(lastMade("ZAVOCommodityDetailViewController"));
    EXPECT_EQ(lastMade("ZAVOCommodityDetailViewController")->arguments().text("commodityId"),
        std::optional<std::string>("G0"));
    nav->popViewController(false);
    settle();
    // Forgets the page made by the first tap; otherwise the final emptiness check would see it.
    made.clear();
    tapView(*list->tableview()->cellForRowAtIndexPath({ 0, 1 }));
    settleAll();
    EXPECT_TRUE(made.empty());
}

} // namespace
