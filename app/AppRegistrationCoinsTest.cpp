// The coin pages are wired into the app: `zavo --open` makes them by name,
// and the router's routes, the trial navigation's "我的福利" and the app
// link open the real pages for a signed-in user.
#include "app/AppLauncher.h"
#include "app/AppRegistrationTestFixture.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOSystemHandle.h"
#include "platform/store/Context.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class AppRegistrationCoinsTest : public AppRegistrationTestFixture {
};

// Needs no account: the pages are made and their class names compared, but they are not put in the
// window.
TEST_F(AppRegistrationCoinsTest, TheCoinPagesOpenByName)
{
    std::string message;
    for (const char* name : { "ZAVOWelfareViewController", "ZAVOGoldMissionViewController", "ZAVOGoldMarketViewController",
             "ZAVOMyWelfareViewController" }) {
        auto opened = AppLauncher::open(name, message);
        ASSERT_TRUE(opened) << message;
        EXPECT_EQ(opened->screen->className(), name);
    }
}

TEST_F(AppRegistrationCoinsTest, RoutesAndTheLinkOpenTheRealPages)
{
    // Sets up the signed-in user. The stored account and the user defaults are given the same uid,
    // 103001, so that both describe one user.
    auto account = platform::store::Context::defaultContext().insert<Account>();
    account->setUid(103001);
    Account::initUserDefaultWithUid(103001, "0123456789abcdef0123456789abcdef");
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    struct Case {
        std::function<void()> go;
        const char* screen;
    };
    // Six ways to four pages: the gold mission page is reached by the router and by its named
    // action, and the my-welfare page by an action and by the app link. Each must end in the same
    // screen class.
    const Case cases[] = {
        { [&] { router.goToWelfareViewController(); }, "ZAVOWelfareViewController" },
        { [&] { router.goToGoldMissionViewController(); }, "ZAVOGoldMissionViewController" },
        { [] { ZAVOScreenRegistry::shared().perform("goToGoldMissionViewController"); }, "ZAVOGoldMissionViewController" },
        { [&] { router.goToGoldCoinMarketViewController(); }, "ZAVOGoldMarketViewController" },
        { [] { ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kGoToMyWelfare); }, "ZAVOMyWelfareViewController" },
        { [] { ZAVOSystemHandle::zavoURLSchemeHandle("zavo://dl/welfare/list"); }, "ZAVOMyWelfareViewController" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Runs the route and takes the controller it pushed; the check that follows guards the
        // uses of the pointer below it.
        auto shown = pushedBy(c.go);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->className(), c.screen);
        EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
    }
    window->setRootViewController(nullptr);
}

TEST_F(AppRegistrationCoinsTest, GiftsNamedByIdAreFetchedWhenTheStoreLacksThem)
{
    server.serveFiles(sampleData());
    // A fresh install opening the exchange with two gift ids: the gift list
    // is asked for once and the page lists the two named, ticked, with the
    // form moved below them.
    std::string message;
    auto opened = AppLauncher::open("ZAVOReceiveAddressViewController?giftIds=401,403", message);
    ASSERT_TRUE(opened) << message;
    window->setRootViewController(opened->root);
    loop().runUntilIdle();
    auto page = std::dynamic_pointer_cast<ZAVOReceiveAddressViewController>(opened->screen);
    ASSERT_TRUE(page);
    // The gifts come with the server's answer, so the layout checks below have to wait until both
    // are in the array.
    ASSERT_TRUE(settleUntil([&] { return page->giftArray().size() == 2; }));
    EXPECT_EQ(server.requestCount("/rest/gift/list.json"), 1u);
    // The page builds its id string with a comma after each id, the last one included, so it
    // differs from the "401,403" passed in.
    EXPECT_EQ(page->giftIdsString(), "401,403,");
    EXPECT_EQ(page->wareInfoView()->superview(), page->scrollView().get());
    // For two gifts this is 65 + 150 - 15 = 200; the 75 is counted once for each gift.
    EXPECT_EQ(page->wareInfoView()->height(), 65 + 75 * 2 - 15);
    // The sections are stacked, each starting where the one above ends, and the scroll content
    // ends with the last. A change in the number of gifts therefore has to move everything below
    // the gift section.
    EXPECT_EQ(page->addressInfoView()->top(), page->wareInfoView()->bottom());
    EXPECT_EQ(page->descriptionInfoView()->top(), page->addressInfoView()->bottom());
    EXPECT_EQ(page->scrollView()->contentSize().height, page->descriptionInfoView()->bottom());
    std::vector<std::string> shown;
    // Collects the texts of direct subviews that are labels; other views are skipped, and labels
    // nested deeper are not seen.
    for (const auto& v : page->wareInfoView()->subviews())
        if (auto* label = dynamic_cast<ui::Label*>(v.get()))
            shown.push_back(label->text());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "婴儿纯棉口水巾 5条装"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "孕妇U型枕"), shown.end());
    // The third name is a gift whose id was not passed, so it must be absent: the page shows the
    // chosen gifts and not the whole list.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "宝宝硅胶软勺 2支装"), shown.end());

    // Now stored: the page lists them at once and asks nothing.
    auto again = AppLauncher::open("ZAVOReceiveAddressViewController?giftIds=403", message);
    ASSERT_TRUE(again) << message;
    auto second = std::dynamic_pointer_cast<ZAVOReceiveAddressViewController>(again->screen);
    ASSERT_TRUE(second);
    // Checked before the loop runs, so the gift must already have come from the store when the
    // page was opened.
    EXPECT_EQ(second->giftIdsString(), "403,");
    loop().runUntilIdle();
    // The requests were not cleared since the first page, so a total still at 1 means that the
    // second page sent none.
    EXPECT_EQ(server.requestCount("/rest/gift/list.json"), 1u);
    window->setRootViewController(nullptr);
}

} // namespace
