// The commodity rows, the category list and its page, and the shop's
// navigation as a user meets them: rows drawn from the service stand-in's
// replies, paged, dragged and tapped; destinations are recorders.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOCommodityListCell.h"
#include "shop/market/ZAVOCommodityListTableView.h"
#include "shop/market/ZAVOCommodityListViewController.h"
#include "shop/market/ZAVOShopFigures.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "platform/sdk/TaeSDK.h"
#include "service/shop/CateItem.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"

#include <cmath>
#include <limits>

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;
using platform::store::key;

// Only the id and the address vary between pictures, the two values the cover's choice and its
// loading depend on.
Json attachment(const std::string& attId, const std::string& url)
{
    return { { "attId", attId }, { "fileName", "c.png" }, { "fileUrl", url }, { "type", 0 } };
}

// Tests here route a reply for the list's path, let showList load it, and then read or tap the
// cells. Stored commodities may also be changed directly and the cell refreshed, which spares a
// new reply for each case.
class ZAVOCommodityListTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        // These four destinations are recorded, so a test can read the arguments they were made
        // with. The category page is not among them and opens for real.
        ZAVOShopScreenTestFixture::SetUp();
        recordScreens({ "ZAVOCommodityDetailViewController", "ZAVORecommendShopListViewController",
            "ZAVOAllCommodityTypeViewController", "ZAVOLoginViewController" });
    }

    // A commodity as the category list sends it.
    static Json row(const std::string& id, int tag, int64_t price = 12900, int64_t discount = 9900,
        double distance = 1234.5)
    {
        // Prices are in hundredths and the distance in metres. The item id ends in the commodity's
        // id, so "K3" gives "52013748K3", which the tap test looks for. All rows name the same
        // vendor, V1001.
        return { { "commodityId", id }, { "commodityName", "产后修复套餐 " + id }, { "price", price },
            { "discountPrice", discount }, { "commodityTag", tag }, { "vendorId", "V1001" },
            { "tbItemId", "52013748" + id }, { "tbItemType", 1 }, { "isTk", true }, { "taobaoPid", "mm_1_2_3" },
            { "mainAtts", Json::array({ attachment("a-" + id, "http://127.0.0.1:1/c.png") }) },
            { "vendor", { { "vendorId", "V1001" }, { "shopName", "滨江母婴会馆" }, { "distance", distance } } } };
    }
    // Ids count up from K100, so 20 rows run from K100 to K119 and none collides with the "Z9" of
    // a following page.
    static Json rows(int count, int tag = 1)
    {
        Json out = Json::array();
        for (int i = 0; i < count; ++i)
            out.push_back(row("K" + std::to_string(100 + i), tag));
        return out;
    }

    // The list sits on a page pushed on the navigation controller, so destinations have somewhere
    // to open and a test can pop the page again. On return the first load has settled.
    std::shared_ptr<ZAVOCommodityListTableView> showList(const std::string& type)
    {
        auto page = ui::ViewController::make<ZAVOBaseViewController>();
        nav->pushViewController(page, false);
        settle(0.1);
        auto list = ui::View::make<ZAVOCommodityListTableView>(ui::Rect { 0, 64, 375, 603 }, type);
        page->view()->addSubview(list);
        list->refreshWithShowLoading(true);
        settleAll();
        return list;
    }
    // Reads the controller's objects rather than the cells, so rows outside the visible part count
    // too, in the list's order.
    static std::vector<std::string> ids(ZAVOBaseViewWithTableView& list)
    {
        std::vector<std::string> out;
        for (auto& object : list.fetchedResultsController()->fetchedObjects())
            out.push_back(std::static_pointer_cast<Commodity>(object)->commodityId());
        return out;
    }
    // Gives null when the table has no such cell, so callers check it before use.
    std::shared_ptr<ZAVOCommodityListCell> cellAt(ZAVOBaseViewWithTableView& list, int64_t row)
    {
        return std::dynamic_pointer_cast<ZAVOCommodityListCell>(list.tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the message names the
    // row.
    void tapRow(ZAVOBaseViewWithTableView& list, int64_t row)
    {
        auto cell = list.tableview()->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell) << row;
        tapView(*cell);
        settleAll();
    }
};

TEST_F(ZAVOCommodityListTest, ARowShowsItsPricesDistanceAndShopName)
{
    struct Case {
        int tag;
        int64_t price, discount;
        double distance;
        const char* listPrice;
        const char* toPay;
        const char* distanceText; // nullptr: hidden
    };
    // 1234.5 metres round to "1.23KM", but only tag 1 shows them. A discount of 0 is a real price
    // and reads "￥0.00", while negative amounts give empty labels. A negative or NaN distance
    // hides its label even for tag 1.
    const Case cases[] = {
        { 1, 12900, 9900, 1234.5, "129.00", "￥99.00", "1.23KM" },
        { 0, 12900, 9900, 1234.5, "129.00", "￥99.00", nullptr },
        { 2, 12900, 9900, 1234.5, "129.00", "￥99.00", nullptr },
        { 1, 5, 0, 0, "0.05", "￥0.00", "0.00KM" },
        { 1, -100, -1, -3, "", "", nullptr },
        { 1, 100, 100, std::numeric_limits<double>::quiet_NaN(), "1.00", "￥1.00", nullptr },
    };
    server.route("GET", kCommodityListPath, ok(Json::array({ row("K1", 1) })));
    auto list = showList("7");
    ASSERT_EQ(ids(*list), std::vector<std::string> { "K1" });
    // Every case changes this one stored object and refreshes its row, so a value left over from
    // the case before would show up as a failure.
    auto commodity = Commodity::findByCommodityId("K1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.listPrice) + " tag " + std::to_string(c.tag));
        commodity->setCommodityTag(c.tag);
        commodity->setPrice(c.price);
        commodity->setDiscountPrice(c.discount);
        commodity->vendor()->setDistance(c.distance);
        auto cell = cellAt(*list, 0);
        ASSERT_TRUE(cell);
        cell->refresh();
        EXPECT_EQ(cell->priceLabel()->text(), c.listPrice);
        // The case with a price of -100 has an empty text, yet its attributed string must still
        // hold a span for front() to be valid.
        ASSERT_TRUE(cell->priceLabel()->attributedText());
        EXPECT_EQ(cell->priceLabel()->attributedText()->spans().front().attributes.strikethrough, true) << "struck";
        EXPECT_EQ(cell->discountPriceLabel()->text(), c.toPay);
        EXPECT_EQ(cell->distanceLabel()->isHidden(), c.distanceText == nullptr);
        // The text is compared only when visible, because refresh fills the label for tags that
        // hide it as well.
        if (c.distanceText) {
            EXPECT_EQ(cell->distanceLabel()->text(), c.distanceText);
        }
        EXPECT_FALSE(cell->nameLabel()->isHidden()) << "the category list names the shop";
        EXPECT_EQ(cell->nameLabel()->text(), "滨江母婴会馆");
        EXPECT_EQ(ZAVOCommodityListCell::heightForModel(commodity), 155);
    }
    // A cell of its own, as the vendor's list uses it: no shop name.
    auto bare = std::make_shared<ZAVOCommodityListCell>();
    // showShopName is never set on this cell, so its default of false applies, although the vendor
    // has a name.
    bare->setModel(commodity);
    bare->refresh();
    EXPECT_TRUE(bare->nameLabel()->isHidden());
}

TEST_F(ZAVOCommodityListTest, NoLineOfARowRunsIntoAnotherWhateverTheTitlesLength)
{
    // The titles grow from a few characters to more than two lines can hold, so the name is placed
    // both at its usual distance and in the tight case.
    const char* titles[] = {
        "月子餐",
        "产后修复套餐 三十天",
        "孕妇写真・外景全天拍摄套餐（含服装化妆、精修三十张、相册一本）",
        "孕妇写真・外景全天拍摄套餐（含服装化妆、精修三十张、相册一本、摆台两个、视频花絮一段、底片全送）",
    };
    server.route("GET", kCommodityListPath, ok(Json::array({ row("K1", 1) })));
    auto list = showList("7");
    auto commodity = Commodity::findByCommodityId("K1");
    ASSERT_TRUE(commodity);
    commodity->vendor()->setShopName("小橙子孕婴摄影工作室");
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        commodity->setCommodityName(title);
        auto cell = cellAt(*list, 0);
        ASSERT_TRUE(cell);
        cell->refresh();
        // refresh only marks the cell for layout. Without this call the frames compared below
        // could still belong to the title before.
        cell->layoutIfNeeded();
        const std::pair<const char*, std::shared_ptr<ui::Label>> lines[] = {
            { "title", cell->titleLabel() },
            { "shop", cell->nameLabel() },
            { "to pay", cell->discountPriceLabel() },
            { "list price", cell->priceLabel() },
        };
        for (size_t i = 0; i < std::size(lines); ++i) {
            // A label without height would intersect nothing and pass the check below for the
            // wrong reason.
            EXPECT_GT(lines[i].second->frame().height(), 0) << lines[i].first;
            EXPECT_LE(lines[i].second->frame().maxY(), cell->coverImgView()->frame().maxY()) << lines[i].first;
            // Starting at i + 1 compares each pair once, six pairs for the four lines.
            for (size_t j = i + 1; j < std::size(lines); ++j)
                EXPECT_FALSE(lines[i].second->frame().intersects(lines[j].second->frame()))
                    << lines[i].first << " runs into " << lines[j].first;
        }
        EXPECT_LE(cell->titleLabel()->frame().height(), 2 * cell->titleLabel()->font().lineHeight() + 12) << "two lines at most";
    }
}

TEST_F(ZAVOCommodityListTest, AnEmptyCategorySaysItHasNoGoods)
{
    server.route("GET", kCommodityListPath, ok(Json::array()));
    auto list = showList("9");
    ASSERT_TRUE(list->nocontentImgView());
    // The empty state is the table's footer, so the footer is what has to vanish once goods
    // arrive.
    EXPECT_EQ(list->tableview()->tableFooterView(), list->nocontentImgView());
    EXPECT_EQ(ZAVOListSupport::noContentText(*list->nocontentImgView()), "暂无商品");
    // Goods arriving take the empty state away.
    server.route("GET", kCommodityListPath, ok(Json::array({ row("K1", 1) })));
    // The same list is refreshed rather than a new one opened, which proves that the empty state
    // is removed and not merely never shown.
    list->refreshWithShowLoading(false);
    settleAll();
    EXPECT_EQ(list->tableview()->tableFooterView(), nullptr);
}

TEST_F(ZAVOCommodityListTest, TheCoverIsTheMainPictureWithTheGreatestAttId)
{
    Json item = row("K1", 1);
    // The greatest attId, 9, stands in the middle, so taking either the first or the last picture
    // as sent would fail.
    item["mainAtts"] = Json::array({ attachment("5", server.url("images/shop/commodity5.png")),
        attachment("9", server.url("images/shop/commodity1.png")), attachment("7", server.url("images/shop/commodity7.png")) });
    Json none = row("K2", 1);
    none["mainAtts"] = Json::array();
    Json notWeb = row("K3", 1);
    // This commodity has a picture, but its address is not a web address, so the cell must end the
    // loading itself, as it does for one without pictures.
    notWeb["mainAtts"] = Json::array({ attachment("1", "file:///etc/passwd") });
    server.route("GET", kCommodityListPath, ok(Json::array({ item, none, notWeb })));
    auto list = showList("7");
    ASSERT_EQ(ids(*list).size(), 3u);
    auto placeholder = ui::Image::imageNamed("图片默认");
    auto first = cellAt(*list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->coverAddress(), server.url("images/shop/commodity1.png"));
    EXPECT_NE(first->coverImgView()->image(), placeholder) << "the picture arrived";
    // Both rows take the path where no fetch happens: the placeholder stays and the loading view
    // must leave the cover.
    for (int64_t r : { 1, 2 }) {
        auto cell = cellAt(*list, r);
        ASSERT_TRUE(cell);
        settleAll();
        EXPECT_EQ(cell->coverImgView()->image(), placeholder) << r;
        EXPECT_TRUE(cell->coverImgView()->subviews().empty()) << "no loading view stays";
    }
}

TEST_F(ZAVOCommodityListTest, ThePagesFollowTheServicesOrderAndAShortPageEndsThem)
{
    // 19 and 20 stand on either side of a full page: only the full one offers more.
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        // The count doubles as the category, so each turn queries its own list and not the rows of
        // the turn before.
        std::string type = std::to_string(count);
        // The replies are used in turn: the first answers the opening load, the second the next
        // page, which only the turn with 20 rows asks for.
        server.route("GET", kCommodityListPath, std::vector<devservice::Reply> { ok(rows(count)), ok(Json::array({ row("Z9", 1) })) });
        auto list = showList(type);
        EXPECT_EQ(ids(*list).size(), size_t(count));
        EXPECT_EQ(ids(*list).front(), "K100");
        auto first = paramsOf(*server.lastRequest(kCommodityListPath));
        EXPECT_EQ(first.value("type", ""), type);
        EXPECT_EQ(loadMoreShowing(*list->tableview()), count >= 20);
        if (count >= 20) {
            pullUp(*list->tableview());
            settleAll();
            // The first load was page 1, so the first pull asks for "2"; the parameter is compared
            // as text.
            EXPECT_EQ(paramsOf(*server.lastRequest(kCommodityListPath)).value("curpage", ""), "2");
            EXPECT_EQ(ids(*list).back(), "Z9") << "the next page joins at the end";
        }
        // The page of this turn is taken away so that the next one starts from the same navigation
        // stack.
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOCommodityListTest, ATapOpensByTagAndAlwaysRunsTheSelectBlock)
{
    // Row 0 opens the detail, row 1 has a tag that opens nothing, and row 2 goes to the Taobao
    // page.
    Json items = Json::array({ row("K1", 1), row("K2", 2), row("K3", 0) });
    server.route("GET", kCommodityListPath, ok(items));
    auto list = showList("7");
    ASSERT_EQ(ids(*list).size(), 3u);
    int selected = 0;
    list->setSelectBlock([&] { ++selected; });
    tapRow(*list, 0);
    auto detail = lastMade("ZAVOCommodityDetailViewController");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->arguments().text("commodityId"), std::optional<std::string>("K1"));
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    nav->popViewController(false);
    settle();
    // Emptied after the detail was recorded, so that anything found after the next tap was made by
    // that tap.
    made.clear();
    auto& tae = platform::sdk::TaeSDK::log();
    size_t before = tae.calls().size();
    tapRow(*list, 1);
    EXPECT_TRUE(made.empty()) << "tag 2 opens nothing";
    EXPECT_EQ(tae.calls().size(), before);
    EXPECT_EQ(selected, 2);

    using Trade = platform::sdk::TaeSDK::Script::Trade;
    // The temporary item has to go whichever way the Taobao page ends, so the same row is tapped
    // once for each outcome.
    for (auto trade : { Trade::Success, Trade::Failure, Trade::Closed }) {
        SCOPED_TRACE(int(trade));
        platform::sdk::TaeSDK::script().trade = trade;
        tapRow(*list, 2);
        ASSERT_GT(tae.calls().size(), before);
        EXPECT_EQ(tae.calls().back().arguments.value("itemId", ""), "52013748K3");
        // The temporary item carries -1 as its parent category, so counting those finds any that
        // was left behind.
        EXPECT_EQ(context().count<CateItem>(key("parentCateId") == int64_t(-1)), 0u) << "no temporary item stays";
        // Moved on after each turn, so the next tap must add a call of its own.
        before = tae.calls().size();
    }
    // Two taps before the loop and three within it.
    EXPECT_EQ(selected, 5);
}

TEST_F(ZAVOCommodityListTest, AnOlderTemporaryItemGoesBeforeANewOneIsMade)
{
    // A guest's item left behind when the login was chosen instead.
    auto stale = context().insert<CateItem>();
    // All four tags at -1 mark a temporary item. The other item shares only the view type and has
    // 3 as its x type, so a cleanup matching on the view type alone would delete it and fail.
    stale->setViewType(-1);
    stale->setXType(-1);
    stale->setClickType(-1);
    stale->setParentCateId(-1);
    auto listed = context().insert<CateItem>();
    listed->setViewType(-1);
    listed->setXType(3);
    server.route("GET", kCommodityListPath, ok(Json::array({ row("K3", 0) })));
    auto list = showList("7");
    // Tag 0 leads to the Taobao page, and the cleanup runs on the way there.
    tapRow(*list, 0);
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_FALSE(listed->isDeleted()) << "an item of a list is kept";
}

TEST_F(ZAVOCommodityListTest, TheListHandsScrollingBackAtItsTop)
{
    // 20 rows of 155 are 3100 points against a table 603 high, so there is room to scroll to 100.
    server.route("GET", kCommodityListPath, ok(rows(20)));
    auto list = showList("7");
    auto& table = *list->tableview();
    list->setDisableScrollTop(true);
    EXPECT_FALSE(table.isScrollEnabled());
    // The enclosing page lets it scroll again; a drag down to the top hands
    // it back.
    table.setScrollEnabled(true);
    // The scroll callback sees 100, which is above 0, and leaves scrolling on.
    table.setContentOffset({ 0, 100 });
    settle(0.1);
    EXPECT_TRUE(table.isScrollEnabled());
    pullDown(table);
    EXPECT_FALSE(table.isScrollEnabled());
    // Clearing the flag leaves scrolling off after the drag, hence the explicit switch on the next
    // line. Going back to 0 must then change nothing.
    list->setDisableScrollTop(false);
    table.setScrollEnabled(true);
    table.setContentOffset({ 0, 0 });
    EXPECT_TRUE(table.isScrollEnabled()) << "without the flag nothing is handed back";
}

TEST_F(ZAVOCommodityListTest, ThePageListsItsCategoryWithTheLoadingHud)
{
    server.route("GET", kCommodityListPath, ok(rows(3)));
    // The reply is held back before the page opens, so the loading text can be read while the
    // request is still pending.
    server.hold("GET", kCommodityListPath);
    ZAVOCommodityAction::gotoCommodityListViewControllerWithCommodityType("9");
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOCommodityListViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "商品列表");
    // The list starts where the title view ends, so neither covers the other.
    EXPECT_EQ(page->tableView()->top(), page->titleView()->bottom());
    server.releaseAll();
    settleAll();
    EXPECT_EQ(ids(*page->tableView()).size(), 3u);
    EXPECT_EQ(paramsOf(*server.lastRequest(kCommodityListPath)).value("type", ""), "9");
    expectScreenshot("commodity-list");

    // Without a category: an empty page that asks for nothing.
    size_t asked = server.requests(kCommodityListPath).size();
    registry().perform("ZAVOCommodityAction.gotoCommodityListViewControllerWithCommodityType");
    settleAll();
    EXPECT_EQ(server.requests(kCommodityListPath).size(), asked);
}

TEST_F(ZAVOCommodityListTest, TheNamedActionsOpenTheirPages)
{
    // The argument is given as int64_t, matching the integer the action reads.
    registry().perform("ZAVOCommodityAction.gotoRecommendShopListViewControllerWithrecommendShopType",
        ZAVOScreenArguments { { "recommendShopType", int64_t(2) } });
    ASSERT_TRUE(lastMade("ZAVORecommendShopListViewController"));
    EXPECT_EQ(lastMade("ZAVORecommendShopListViewController")->arguments().integer("recommendShopType"), 2);
    registry().perform("ZAVOCommodityAction.gotoAllCommodityTypeViewController");
    EXPECT_TRUE(lastMade("ZAVOAllCommodityTypeViewController"));
    registry().perform("ZAVOCommodityAction.gotoMakeCommodityOrderWithCommodityId", ZAVOScreenArguments { { "commodityId", std::string("C2003") } });
    settleAll();
    // The order form is not among the recorded pages, so it is looked for on top of the stack
    // instead.
    EXPECT_EQ(topScreen()->className(), "ZAVOMakeCommodityOrderViewController");

    // Up to here the order form opened directly; from here on the same call must lead a guest to
    // the prompt.
    beGuest();
    made.clear();
    // Taken before the call, so that an order form pushed behind the prompt would be noticed.
    auto before = nav->viewControllers().size();
    ZAVOCommodityAction::gotoMakeCommodityOrderWithCommodityId("C2003");
    settle();
    ASSERT_TRUE(ZAVOPromptLoginView::isShowing()) << "a guest is offered the login";
    EXPECT_EQ(nav->viewControllers().size(), before) << "and no order form";
    // The login page opens only after this tap; until then the guest sees just the prompt.
    tapAlertControl(*ZAVOPromptLoginView::sharedView()->loginButton());
    settle();
    EXPECT_TRUE(lastMade("ZAVOLoginViewController"));
    // The prompt is a shared view, so it is taken down here rather than left showing for a later
    // test.
    ZAVOPromptLoginView::dismiss();
}

// These functions work on plain numbers, so the test needs neither the screens nor the service of
// the fixture.
TEST(ZAVOShopFiguresTest, FiguresNeverReadNanOrInfinity)
{
    const double distances[] = { std::nan(""), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -0.5 };
    for (double d : distances)
        EXPECT_FALSE(ZAVOShopFigures::kilometres(d, "km")) << d;
    // Metres are divided by 1000 and given two decimals, so 850 reads 0.85; the unit is appended
    // as the caller wrote it.
    EXPECT_EQ(ZAVOShopFigures::kilometres(850, "km"), std::optional<std::string>("0.85km"));
    EXPECT_EQ(ZAVOShopFigures::kilometres(2500, "KM"), std::optional<std::string>("2.50KM"));
    // -0.0 is not less than 0, so a test for negative values lets it through, and the sign has to
    // be kept out of the text separately.
    EXPECT_EQ(ZAVOShopFigures::kilometres(-0.0, "km"), std::optional<std::string>("0.00km")) << "a negative zero shows no sign";
    // The largest amount has 19 digits, more than a double can hold exactly, so this fails if the
    // figure is computed in floating point.
    EXPECT_EQ(ZAVOShopFigures::yuan(std::numeric_limits<int64_t>::max()), std::optional<std::string>("92233720368547758.07"));
    EXPECT_FALSE(ZAVOShopFigures::yuan(-1));
}

} // namespace
