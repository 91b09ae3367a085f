// "我的订单" as a user meets it: opened from the router, the two sides
// switched at the bottom, the tabs chosen and swiped to, left and come back
// to, and opened after a payment on the paid service orders.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/orders/ZAVOMineOrderListViewController.h"
#include "shop/orders/ZAVOOrderListTableView.h"
#include "shop/orders/ZAVOServeOrderTableView.h"

#include "frame/widgets/ZAVOTopSegementView.h"

namespace {

using platform::Json;
using entitytest::paramsOf;

// Path of the rebate-order requests; the service side is told apart by kOrderListPath, so each
// side's traffic can be counted alone.
constexpr const char* kRebatePath = "/market/openApi/order/my";

// Time moves only as a test lets it, so each test has to settle after an action before it reads
// requests, lists or offsets.
class ZAVOMineOrderListViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    // The cast gives null when another kind of screen is on top, which is why callers assert the
    // result before using it.
    std::shared_ptr<ZAVOMineOrderListViewController> openOrders()
    {
        router().goToOrderListViewController();
        settleAll();
        return std::dynamic_pointer_cast<ZAVOMineOrderListViewController>(topScreen());
    }
    // A finger drawn from right to left (or back) across the pager.
    void swipe(ui::ScrollView& pager, bool toNext)
    {
        // Layout comes first so that the centre is measured on current frames.
        window->layoutForDisplay();
        ui::Point start = centreOf(pager);
        // The finger starts 120 points to one side of the centre and ends 120 points to the other:
        // 20 moves of 12 points make 240, more than half of a 375-point page.
        double x = start.x + (toNext ? 120 : -120);
        window->sendTouch(ui::TouchPhase::Began, { x, start.y });
        for (int i = 0; i < 20; ++i) {
            // The clock advances before each move, which spreads the drag over 0.2 seconds;
            // without it the 20 moves would all fall on one moment.
            loop().advance(0.01);
            x += toNext ? -12 : 12;
            window->sendTouch(ui::TouchPhase::Moved, { x, start.y });
        }
        window->sendTouch(ui::TouchPhase::Ended, { x, start.y });
        // The pager still glides after the finger lifts. That has to end before the tab index is
        // read, and a list made by the swipe then gets time to load.
        settle(1.5);
        settleAll();
    }
    // The lists lying on a pager's page.
    static size_t listsOnPage(ui::ScrollView& pager, int page)
    {
        size_t n = 0;
        // Adds 1 for each child that is a list and starts exactly at the page's left edge, 750 for
        // page 2 at a width of 375; the cast leaves out other subviews. A result of 2 means that
        // lists are stacked.
        for (auto& child : pager.subviews())
            n += dynamic_cast<ZAVOBaseViewWithTableView*>(child.get()) && child->left() == page * pager.width();
        return n;
    }
};

TEST_F(ZAVOMineOrderListViewControllerTest, OpensOnTheRebateOrdersWithTheServiceOrdersLoadedBehind)
{
    auto page = openOrders();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "我的订单");
    EXPECT_EQ(page->selectedButton(), page->leftButton());
    EXPECT_EQ(page->leftButton()->currentTitle(), "淘宝订单");
    EXPECT_EQ(page->rightButton()->currentTitle(), "服务订单");
    EXPECT_FALSE(page->tbOrderView()->isHidden());
    EXPECT_TRUE(page->serveOrderView()->isHidden());
    EXPECT_EQ(page->segementView()->titleArray(), (std::vector<std::string> { "待返利", "已返利", "未付款" }));
    EXPECT_EQ(page->otherSegementView()->titleArray(), (std::vector<std::string> { "待付款", "已付款", "已使用", "售后" }));
    EXPECT_EQ(page->otherSegementView()->itemPadding(), 30);
    ASSERT_TRUE(server.lastRequest(kRebatePath));
    // Compares the parameters as a whole, so an extra one fails as much as a wrong value.
    EXPECT_EQ(paramsOf(*server.lastRequest(kRebatePath)), (Json { { "curPage", "1" }, { "type", "2" } }));
    ASSERT_TRUE(server.lastRequest(kOrderListPath));
    EXPECT_EQ(server.lastRequest(kOrderListPath)->param("paymentStatus"), "0");
    // One entry a side: the other tabs have no list until they are chosen.
    EXPECT_EQ(page->tableDic().size(), 1u);
    EXPECT_EQ(page->otherTableDic().size(), 1u);
    auto pager = page->scrollView();
    // 35 and 44 are kSegmentHeight and kBottomHeight, which leaves the pager 524 points. The
    // content widths are one page per tab: 1125 for three and 1500 for four.
    EXPECT_DOUBLE_EQ(pager->height(), 667 - 64 - 35 - 44);
    EXPECT_DOUBLE_EQ(pager->contentSize().width, 3 * 375);
    EXPECT_DOUBLE_EQ(page->otherScrollView()->contentSize().width, 4 * 375);
    expectScreenshot("my-orders-rebate");

    // Forgets the requests of the opening, so the count of 0 below speaks for the switch of sides
    // alone.
    server.clearRequests();
    tapView(*page->rightButton());
    settleAll();
    EXPECT_EQ(page->selectedButton(), page->rightButton());
    EXPECT_TRUE(page->tbOrderView()->isHidden());
    EXPECT_FALSE(page->serveOrderView()->isHidden());
    EXPECT_EQ(server.requestCount(kOrderListPath), 0u) << "already loaded";
    auto unpaid = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(page->otherTableDic().at("table_0"));
    ASSERT_TRUE(unpaid);
    EXPECT_FALSE(unpaid->fetchedResultsController()->fetchedObjects().empty());
    expectScreenshot("my-orders-service");

    tapView(*page->leftButton());
    EXPECT_FALSE(page->tbOrderView()->isHidden());
    EXPECT_TRUE(page->serveOrderView()->isHidden());
}

TEST_F(ZAVOMineOrderListViewControllerTest, ATabsListIsBuiltOnceWhenFirstSwipedTo)
{
    auto page = openOrders();
    ASSERT_TRUE(page);
    auto& pager = *page->scrollView();
    // Two swipes pass over tab 1 to reach tab 2, one page at a time.
    swipe(pager, true);
    swipe(pager, true);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    ASSERT_TRUE(page->tableDic().count("TBtable_2"));
    auto notPaid = page->tableDic().at("TBtable_2");
    // The list's own type and the one sent differ: order type 4 goes out as "type" 1, just as the
    // first tab's request carries 2.
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOOrderListTableView>(notPaid)->orderType(), 4);
    ASSERT_TRUE(server.lastRequest(kRebatePath));
    EXPECT_EQ(server.lastRequest(kRebatePath)->param("type"), "1");

    // Leaves tab 2 and comes back. The same pointer shows that the list was kept, and the count
    // shows that no second one was laid over it.
    swipe(pager, false);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 1u);
    swipe(pager, true);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    EXPECT_EQ(page->tableDic().at("TBtable_2"), notPaid) << "built no second time";
    EXPECT_EQ(listsOnPage(pager, 2), 1u);

    // A tap on a tab of the service side builds its list there.
    tapView(*page->rightButton());
    // Index 3 is "售后", whose list asks with payment status -1 and lies at offset 1125.
    tapView(*page->otherSegementView()->buttonArray().at(3));
    settleAll();
    ASSERT_TRUE(page->otherTableDic().count("table_3"));
    EXPECT_EQ(server.lastRequest(kOrderListPath)->param("paymentStatus"), "-1");
    EXPECT_DOUBLE_EQ(page->otherScrollView()->contentOffset().x, 3 * 375);
}

TEST_F(ZAVOMineOrderListViewControllerTest, EveryAppearanceRebuildsTheFirstListsInPlace)
{
    auto page = openOrders();
    ASSERT_TRUE(page);
    // Holding the old list keeps its address taken, so the comparison after the return can't be
    // fooled by a new list made at the same place in memory.
    auto first = page->tableDic().at("TBtable_0");
    recordScreens({ "ZAVOShopOrderDetailViewController" });
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO1");
    settle();
    // Cleared once the detail screen is up, so the counts of 1 below belong to the return: one
    // first page for each side, the hidden one included.
    server.clearRequests();
    nav->popViewController(false);
    settleAll();
    EXPECT_NE(page->tableDic().at("TBtable_0"), first) << "made anew";
    EXPECT_EQ(server.requestCount(kRebatePath), 1u);
    EXPECT_EQ(server.requestCount(kOrderListPath), 1u);
    EXPECT_EQ(listsOnPage(*page->scrollView(), 0), 1u) << "the old list left its pager";
    EXPECT_EQ(listsOnPage(*page->otherScrollView(), 0), 1u);
}

TEST_F(ZAVOMineOrderListViewControllerTest, AfterAPaymentThePaidServiceOrdersShow)
{
    router().goToServeOrderPayedList();
    // Taken before any settling: the page must be on top as soon as the router call returns.
    auto page = std::dynamic_pointer_cast<ZAVOMineOrderListViewController>(topScreen());
    ASSERT_TRUE(page);
    // From its first frame: the rebate orders never show after a payment.
    for (double step : { 0.0, 0.1, 0.3, 0.6 }) {
        // The waits add up, so the page is looked at after about 0, 0.1, 0.4 and 1.0 seconds,
        // which would catch a brief show of the wrong side.
        settle(step);
        EXPECT_TRUE(page->tbOrderView()->isHidden()) << step;
        EXPECT_FALSE(page->serveOrderView()->isHidden()) << step;
        EXPECT_EQ(page->selectedButton(), page->rightButton()) << step;
        EXPECT_EQ(page->otherSegementView()->currentSelectedIndex(), 1u) << step;
    }
    settleAll();
    EXPECT_FALSE(page->serveOrderView()->isHidden());
    EXPECT_EQ(page->otherSegementView()->currentSelectedIndex(), 1u);
    // Tab 1 of the service side lies one page width in, at 375.
    EXPECT_DOUBLE_EQ(page->otherScrollView()->contentOffset().x, 375);
    auto paid = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(page->otherTableDic().at("table_1"));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->paymentStatus(), 1);
    EXPECT_FALSE(paid->fetchedResultsController()->fetchedObjects().empty());
    EXPECT_EQ(listsOnPage(*page->otherScrollView(), 1), 1u);

    // A guest is asked to log in instead.
    nav->popToRootViewController(false);
    settle();
    beGuest();
    made.clear();
    router().goToServeOrderPayedList();
    settle(1);
    EXPECT_NE(topScreen()->className(), "ZAVOMineOrderListViewController");
}

} // namespace
