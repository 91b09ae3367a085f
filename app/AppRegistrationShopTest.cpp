// The shop's order pages are wired into the app: `zavo --open` makes them
// by name from text arguments, and the router's order route opens the real
// detail.
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/core/ShownTextsTestSupport.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"
#include "shop/merchant/ZAVOVenderShopTableView.h"
#include "shop/merchant/ZAVOVendorAbstractView.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"
#include "shop/orders/ZAVOOrderListTableView.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderDetailViewController.h"
#include "shop/tab/ZAVORecommodShopView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Opens the shop's order pages, lists and views by name and checks the ids they were given, the
// requests they send and the texts they end up showing. A view opened by name is hosted on a page,
// so these tests look for it as the last subview of that page. The fetching test serves sample
// replies and advances the manual clock until the texts appear, then counts requests. The last
// test goes through the router with a navigation stack built by hand.
class AppRegistrationShopTest : public AppRegistrationTestFixture {
};

TEST_F(AppRegistrationShopTest, TheOrderPagesOpenByName)
{
    std::string message;
    auto detail = AppLauncher::open("ZAVOShopOrderDetailViewController?shopOrderId=SO1612100003", message);
    ASSERT_TRUE(detail) << message;
    // The id is read back from the typed page, which shows that the text argument reached it and
    // not merely that a page of that name was made.
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(detail->screen)->shopOrderId(), "SO1612100003");
    auto form = AppLauncher::open("ZAVOMakeCommodityOrderViewController?commodityId=C2007", message);
    ASSERT_TRUE(form) << message;
    EXPECT_EQ(std::dynamic_pointer_cast<ZAVOMakeCommodityOrderViewController>(form->screen)->commodityId(), "C2007");
    auto refund = AppLauncher::open("ZAVORefundCommodityOrderViewController?orderId=SO1612080004", message);
    ASSERT_TRUE(refund) << message;
    EXPECT_EQ(refund->screen->className(), "ZAVORefundCommodityOrderViewController");
    // Lists on a plain page; a kind that is none makes a list that sends
    // nothing.
    const std::pair<const char*, bool> lists[] = {
        { "ZAVOServeOrderTableView?paymentStatus=-1", true },
        { "ZAVOServeOrderTableView?paymentStatus=5", false },
        { "ZAVOOrderListTableView?orderType=3", true },
        { "ZAVOOrderListTableView?orderType=two", false },
    };
    // The flag says whether the argument names a kind the list knows. Payment status -1 counts as
    // one and 5 does not; order type 3 does, and the word "two" does not.
    for (auto [query, kind] : lists) {
        SCOPED_TRACE(query);
        auto list = AppLauncher::open(query, message);
        ASSERT_TRUE(list) << message;
        // The hosted list is the last subview. On an empty page the pointer is null, both casts
        // below fail, and the row ends in the explicit failure.
        auto* hosted = list->screen->view()->subviews().empty() ? nullptr : list->screen->view()->subviews().back().get();
        // Each class judges its own value, so the test repeats no list of valid kinds; it only
        // compares that verdict with the row's flag.
        if (auto* serve = dynamic_cast<ZAVOServeOrderTableView*>(hosted))
            EXPECT_EQ(ZAVOServeOrderTableView::isPaymentStatus(serve->paymentStatus()), kind);
        else if (auto* rebate = dynamic_cast<ZAVOOrderListTableView*>(hosted))
            EXPECT_EQ(ZAVOOrderListTableView::isOrderType(rebate->orderType()), kind);
        else
            ADD_FAILURE() << "no list on the page";
    }
}

TEST_F(AppRegistrationShopTest, ViewsOpenedByNameFetchWhatTheyShowBelowTheStatusBar)
{
    // The sample replies; without them every fetch is refused and the
    // views stay empty.
    server.serveFiles(sampleData());
    struct Case {
        const char* query;
        std::vector<std::string> asked; // each sent exactly once
        std::vector<std::string> shown; // what the filled view shows
    };
    const Case cases[] = {
        // Each vendor once: a stored vendor is not fetched again.
        { "ZAVOVendorAbstractView?vendorId=V1002", { "/rest/vendor/detail.json" }, { "西湖月子会所" } },
        { "ZAVOVenderShopTableView?vendorId=V1001", { "/rest/vendor/detail.json", "/rest/commodity/vendor/list.json" },
            { "小橙子孕婴摄影工作室", "孕妇写真 · 唯美室内外双景套餐" } },
        { "ZAVOAccountWelfareTableView", { "/rest/try/order/list.json" }, { "防胀气奶瓶 240ml" } },
        { "ZAVORecommodShopView", { "/rest/vendor/recommend/list/v2.json" }, { "小橙子孕婴摄影工作室" } },
        { "ZAVOServeOrderTableView?paymentStatus=1", { "/rest/shopOrder/list.json" }, { "28天月子套房 · 含月子餐" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // The counts below are per row, so the log is emptied before the open, which may itself
        // start a fetch.
        server.clearRequests();
        std::string message;
        auto opened = AppLauncher::open(c.query, message);
        ASSERT_TRUE(opened) << message;
        window->setRootViewController(opened->root);
        loop().runUntilIdle();
        auto& subviews = opened->screen->view()->subviews();
        ASSERT_FALSE(subviews.empty());
        // Holds its own reference to the view, which the check below reads again after every round
        // of waiting.
        auto hosted = subviews.back();
        // The replies, and what they start in turn, until the view shows
        // what it fetched.
        auto showsAll = [&] {
            // Layout comes first, so that the texts are gathered from the view as it stands after
            // the latest reply.
            window->layoutForDisplay();
            auto texts = ui::shownTexts(*hosted);
            // Each expected text must equal one whole shown text; a match on part of a label is
            // not enough.
            for (const auto& text : c.shown)
                if (std::find(texts.begin(), texts.end(), text) == texts.end())
                    return false;
            return true;
        };
        // Tries up to ten rounds of a second on the manual clock and then looks once more. A
        // failure here does not stop the row, so the request counts and the clean-up below still
        // run.
        EXPECT_TRUE(settleUntil(showsAll));
        EXPECT_GE(hosted->top(), 20) << "the view's top stays clear of the clock";
        // Exactly one request per path catches a view that fetches twice as well as one that does
        // not fetch. This is why the two vendor rows use different vendor ids.
        for (const auto& path : c.asked)
            EXPECT_EQ(server.requestCount(path), 1u) << path;
        // The page leaves the window before the shared tab bar manager is reset, and both happen
        // per row so that the next view starts from the same state.
        window->setRootViewController(nullptr);
        ZAVOTabBarManage::resetForTests();
    }
}

TEST_F(AppRegistrationShopTest, TheRoutersOrderRouteOpensTheDetail)
{
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    auto nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
    window->setRootViewController(nav);
    // The router has to be told which controller is on top before the route is called, since that
    // is the stack the detail is expected on.
    router.setTopViewController(nav);
    router.goToShopOrderDetailViewControllerWithShopOrderId("SO1612100003");
    loop().runUntilIdle();
    // The base page plus the detail make 2. The assertion also guards the lines below, which read
    // the last controller as the detail.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    auto shown = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(nav->viewControllers().back());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->shopOrderId(), "SO1612100003");
    EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    window->setRootViewController(nullptr);
}

} // namespace
