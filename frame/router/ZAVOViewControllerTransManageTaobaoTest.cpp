// The router's Taobao goods, page and cart routes, through the trade kit's
// stand-in.
#include "frame/router/ZAVOViewControllerTransManage.h"

#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/shop/CateItem.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;
using platform::sdk::TaeSDK;

// The tests count requests on this path to tell whether a trade led to a bind.
const char* const kBindPath = "/ask/rest/user/taoBind.json";

// Each test starts with a tab bar on screen and a server that answers the bind. The router's
// alerts are presented on that tab bar, so the helpers look for them there, while the kit's log
// tells which trade page was asked for.
class ZAVOViewControllerTransManageTaobaoTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        server.route("POST", kBindPath, Reply::envelope("{}"));
        tab = showTabBar();
    }

    // Settles first so that a presentation under way is finished. The result is null both when
    // nothing is presented and when the presented controller is not an alert, such as the login's
    // navigation controller.
    std::shared_ptr<ui::AlertController> shownAlert()
    {
        settle();
        return std::dynamic_pointer_cast<ui::AlertController>(tab->presentedViewController());
    }
    // Keeps the order in which the actions were added, so the comparisons also fix the order of
    // the buttons.
    static std::vector<std::string> titlesOf(const ui::AlertController& alert)
    {
        std::vector<std::string> titles;
        for (auto& action : alert.actions())
            titles.push_back(action->title());
        return titles;
    }
    // Taps the real button, so the stored flag and the block are reached through the alert's own
    // handling. A fatal check in here leaves this helper, not the calling test, which goes on to
    // its next check.
    void choose(const std::string& title)
    {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        for (auto& action : alert->actions()) {
            if (action->title() == title) {
                tapView(*alert->buttonForAction(*action));
                return;
            }
        }
        FAIL() << "no button " << title;
    }
    // `isTk` decides the route: 0 leads to `showItemDetail`, 1 to `showTaoKeItemDetail`. The
    // partner id is set in both cases, so the plain page's empty `taokePid` shows that the route
    // left it out, not that the goods had none.
    CateItem::Ptr goods(int16_t isTk)
    {
        auto item = platform::store::Context::defaultContext().insert<CateItem>();
        item->setTitle("婴儿纯棉连体衣");
        item->setTbItemId("520137481337");
        item->setItemType(1);
        item->setIsTk(isTk);
        item->setTaobaoPid("mm_10001234_2002345_3003456");
        return item;
    }
    // Adds up the four ways a trade page can open, so a zero here rules out a wrong page as well
    // as the expected one.
    static size_t screensShown()
    {
        return TaeSDK::log().count("showCart") + TaeSDK::log().count("showItemDetail")
            + TaeSDK::log().count("showTaoKeItemDetail") + TaeSDK::log().count("showPage");
    }

    std::shared_ptr<ZAVOUITabBarController> tab;
};

TEST_F(ZAVOViewControllerTransManageTaobaoTest, TheCartNoticeShowsUntilSilenced)
{
    // A guest gets the login prompt and no cart.
    beGuest();
    // The stored flag plays no part yet: the guest check stops the route before the flag is read.
    router().goToShopCarViewController();
    settle();
    EXPECT_TRUE(ZAVOPromptLoginView::sharedView()->superview());
    EXPECT_EQ(screensShown(), 0u);
    // The prompt view is shared, so it is taken down before the signed-in cases start.
    ZAVOPromptLoginView::dismiss();

    signIn();
    // One stored flag and what must follow from it. With 0 the chosen button decides what is
    // stored afterwards; with 3, which is neither 0 nor -1, no notice comes, no cart opens and the
    // 3 stays.
    struct Case {
        int64_t storedFlag;
        std::optional<std::string> choice; // the notice's button, none: no notice
        bool opens;
        int64_t flagAfter;
    };
    std::vector<Case> cases {
        { 0, "知道了", true, 0 },
        { 0, "不再提示", true, -1 },
        { -1, std::nullopt, true, -1 },
        { 3, std::nullopt, false, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedFlag);
        // The log and both stored values outlive a case, so they are set anew; otherwise the count
        // would include the previous case's cart.
        TaeSDK::log().clear();
        platform::UserDefaults::standard().setInteger(ZAVOViewControllerTransManage::kShopCarPromptFlag, c.storedFlag);
        // Starting from false makes a true afterwards the work of this case's route.
        platform::UserDefaults::standard().setBool(ZAVOSystemSettingRead::kGotoSubController, false);
        router().goToShopCarViewController();
        auto alert = shownAlert();
        // Fatal on purpose: past this line an alert implies a choice, so `*c.choice` below can be
        // read.
        ASSERT_EQ(bool(alert), bool(c.choice));
        if (alert) {
            EXPECT_EQ(alert->alertTitle(), std::optional<std::string>("禾禾育儿温馨提示"));
            EXPECT_EQ(alert->message(), std::optional<std::string>("禾禾育儿内打开的宝贝详情加入购物车，这里才会显示哦～"));
            EXPECT_EQ(titlesOf(*alert), (std::vector<std::string> { "不再提示", "知道了" }));
            EXPECT_EQ(screensShown(), 0u) << "not before a button";
            choose(*c.choice);
        }
        EXPECT_EQ(TaeSDK::log().count("showCart"), c.opens ? 1u : 0u);
        EXPECT_EQ(platform::UserDefaults::standard().boolForKey(ZAVOSystemSettingRead::kGotoSubController), c.opens);
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey(ZAVOViewControllerTransManage::kShopCarPromptFlag),
            c.flagAfter);
        // Lets the page's pending outcome arrive before the next case clears the log.
        loop().runUntilIdle();
    }
    // The cart closed without a trade: nothing bound.
    EXPECT_EQ(server.requestCount(kBindPath), 0u);

    // A trade in the cart binds the Taobao user to the account.
    TaeSDK::script().trade = TaeSDK::Script::Trade::Success;
    // The id stored here is what the bind request must carry as `taoUserId`.
    platform::UserDefaults::standard().setString("tae_user_userId", "2201234567");
    // Calls the inner route directly, which skips the guest check and the notice flag.
    router().gotoShopCar();
    // The bind is a request of its own and arrives later, hence the wait rather than a direct
    // check.
    ASSERT_TRUE(wait([&] { return server.requestCount(kBindPath) == 1; }));
    EXPECT_EQ(server.lastRequest(kBindPath)->param("taoUserId"), "2201234567");
}

TEST_F(ZAVOViewControllerTransManageTaobaoTest, AGuestIsOfferedTheLoginBeforeGoods)
{
    // Crosses the account with the stored flag. A signed-in user gets the goods even with a 5
    // stored, while a guest with a 7 gets neither offer nor goods. 立刻登录 is the one choice that
    // opens the login and leaves the goods closed.
    struct Case {
        bool guest;
        int64_t storedFlag;
        std::optional<std::string> choice;
        bool opens;
        int64_t flagAfter;
        bool loginScreen; // opened at once, with no second prompt
    };
    std::vector<Case> cases {
        { false, 0, std::nullopt, true, 0, false },
        { false, 5, std::nullopt, true, 5, false },
        { true, 0, "以后再说", true, 0, false },
        { true, 0, "不再提示", true, -1, false },
        { true, 0, "立刻登录", false, 0, true },
        { true, -1, std::nullopt, true, -1, false },
        { true, 7, std::nullopt, false, 7, false },
    };
    // With the login registered as a recorded screen, `lastMade` can tell whether it was built in
    // the current case.
    recordScreens({ "ZAVOLoginViewController" });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.guest) + " " + std::to_string(c.storedFlag) + " " + c.choice.value_or("-"));
        TaeSDK::log().clear();
        made.clear();
        if (c.guest)
            beGuest();
        else
            signIn();
        platform::UserDefaults::standard().setInteger(ZAVOViewControllerTransManage::kTaobaoLoginFlag, c.storedFlag);
        // Success and failure raise the same counter, so the final check catches a missing outcome
        // as well as a doubled one. The callbacks hold it by reference, so the loop has to be
        // drained before this iteration ends.
        int outcomes = 0;
        // Plain goods, which is why the checks below count `showItemDetail` alone.
        router().checkAccountLoginForTaobaoTAEDetail(goods(0), [&](const TaeSDK::TradeResult&) { ++outcomes; },
            [&](const platform::Error&) { ++outcomes; });
        auto alert = shownAlert();
        ASSERT_EQ(bool(alert), bool(c.choice));
        if (alert) {
            EXPECT_EQ(alert->alertTitle(), std::optional<std::string>("登录禾禾育儿"));
            EXPECT_EQ(titlesOf(*alert), (std::vector<std::string> { "不再提示", "以后再说", "立刻登录" }));
            choose(*c.choice);
        }
        // With 立刻登录 this is 0: the button opens the login instead of running the block that holds
        // the goods.
        EXPECT_EQ(TaeSDK::log().count("showItemDetail"), c.opens ? 1u : 0u);
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey(ZAVOViewControllerTransManage::kTaobaoLoginFlag),
            c.flagAfter);
        settle();
        EXPECT_FALSE(ZAVOPromptLoginView::isShowing()) << "the offer was her one prompt";
        auto login = lastMade("ZAVOLoginViewController");
        EXPECT_EQ(bool(login), c.loginScreen);
        if (c.loginScreen) {
            auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController());
            ASSERT_TRUE(nav);
            EXPECT_EQ(nav->topViewController(), login);
            // The login's navigation controller has become the router's top, so it is dismissed
            // and the top set back to the tab; the next case's alert must be presented there.
            tab->dismissViewController(false);
            router().initTopViewController();
            settle();
        }
        ZAVOPromptLoginView::dismiss();
        loop().runUntilIdle();
        // For a case that opened the page the count is 1, for 立刻登录 it is 0, since neither callback
        // is called when the goods are not opened.
        EXPECT_EQ(outcomes, c.opens ? 1 : 0) << "the closed page reports once";
    }
}

TEST_F(ZAVOViewControllerTransManageTaobaoTest, GoodsOpenByTheirKindAndBindAfterATrade)
{
    signIn();
    // Trades now succeed by script, so both goods pages below end in a bind and reach `success`.
    TaeSDK::script().trade = TaeSDK::Script::Trade::Success;
    std::vector<std::string> orders;
    // Keeps the paid orders the caller was handed, which shows that the result passes through the
    // bind's wrapper unchanged.
    auto success = [&](const TaeSDK::TradeResult& result) { orders = result.paySuccessOrders; };

    // Plain goods: the item page with the goods' title and the extra parameters.
    router().showItemCateItemDetail(goods(0), success, nullptr);
    auto* shown = TaeSDK::log().last("showItemDetail");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->arguments["itemId"], "520137481337");
    EXPECT_EQ(shown->arguments["itemType"], 1);
    EXPECT_EQ(shown->arguments["title"], "婴儿纯棉连体衣");
    EXPECT_EQ(shown->arguments["params"], (platform::Json { { "_viewType", "taobaoH5" } }));
    // Plain goods carry no partner id even though the item has one.
    EXPECT_EQ(shown->arguments["taokePid"], "");
    // The request counts run on through the whole test: 1 here, 2 after the rebate goods, and
    // still 2 after the failed page.
    ASSERT_TRUE(wait([&] { return server.requestCount(kBindPath) == 1; }));
    EXPECT_EQ(orders, std::vector<std::string> { "1234567890123" }) << "the bind first, then the caller";

    // Rebate goods: the rebate page with the partner id.
    router().showItemCateItemDetail(goods(1), success, nullptr);
    shown = TaeSDK::log().last("showTaoKeItemDetail");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->arguments["taokePid"], "mm_10001234_2002345_3003456");
    ASSERT_TRUE(wait([&] { return server.requestCount(kBindPath) == 2; }));

    // A page: its address, and the sub-controller flag left as it was.
    platform::UserDefaults::standard().setBool(ZAVOSystemSettingRead::kGotoSubController, false);
    // Switches the script from success to failure, so the page route is seen handing its error to
    // the caller.
    TaeSDK::script().trade = TaeSDK::Script::Trade::Failure;
    std::optional<platform::Error> failed;
    router().showCateItemPage("https://h5.m.taobao.com/awp/base/bag.htm", success,
        [&](const platform::Error& error) { failed = error; });
    loop().runUntilIdle();
    EXPECT_EQ(TaeSDK::log().last("showPage")->arguments["pageUrl"], "https://h5.m.taobao.com/awp/base/bag.htm");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, TaeSDK::kErrorTradeFailed);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(ZAVOSystemSettingRead::kGotoSubController));
    // Gives a wrongly sent bind time to reach the server; checked at once, the count could be 2
    // just because the request was still on its way.
    loop().runFor(0.3);
    EXPECT_EQ(server.requestCount(kBindPath), 2u) << "no bind after a failure";

    // No goods: nothing opens.
    TaeSDK::log().clear();
    // Null goods stop each route at its first check, so the missing `failure` callback is of no
    // consequence.
    router().checkAccountLoginForTaobaoTAEDetail(nullptr, success, nullptr);
    router().showItemCateItemDetail(nullptr, success, nullptr);
    EXPECT_EQ(screensShown(), 0u);
}

TEST_F(ZAVOViewControllerTransManageTaobaoTest, APageThatFailsOrClosesAtOnceIsTold)
{
    signIn();
    // With -1 stored and a signed-in user, no route stops at an alert, and each one goes straight
    // to its trade page.
    platform::UserDefaults::standard().setInteger(ZAVOViewControllerTransManage::kShopCarPromptFlag, -1);
    using Trade = TaeSDK::Script::Trade;
    // Gives the four routes one shape: `open` starts the route and calls `failed` when the
    // caller's failure callback is reached.
    struct Route {
        const char* name;
        std::function<void(std::function<void()> failed)> open;
    };
    // The cart's entry ignores `failed`, since that route takes no callbacks from its caller. The
    // other three pass it on and give null for success.
    const Route routes[] = {
        { "cart", [&](std::function<void()>) { router().goToShopCarViewController(); } },
        { "goods", [&](std::function<void()> failed) {
             router().checkAccountLoginForTaobaoTAEDetail(goods(0), nullptr, [failed](const platform::Error&) { failed(); });
         } },
        { "rebate goods", [&](std::function<void()> failed) {
             router().checkAccountLoginForTaobaoTAEDetail(goods(1), nullptr, [failed](const platform::Error&) { failed(); });
         } },
        { "page", [&](std::function<void()> failed) {
             router().showCateItemPage("https://h5.m.taobao.com/awp/base/bag.htm", nullptr,
                 [failed](const platform::Error&) { failed(); });
         } },
    };
    // `Closed` is expected to be told like `Failure`; a success leaves the screen without a
    // message.
    const std::pair<Trade, bool> outcomes[] = { { Trade::Closed, true }, { Trade::Failure, true }, { Trade::Success, false } };
    for (const auto& route : routes) {
        for (auto [trade, told] : outcomes) {
            SCOPED_TRACE(std::string(route.name) + " outcome " + std::to_string(int(trade)));
            // Takes down the message of the previous outcome, which would otherwise be read as
            // this one's, above all in the success case that expects none.
            ui::HUD::dismiss();
            settle(1);
            TaeSDK::script().trade = trade;
            int failures = 0;
            route.open([&] { ++failures; });
            ASSERT_TRUE(wait([&] { return screensShown() > 0; }));
            loop().runUntilIdle();
            EXPECT_EQ(hudText(), told ? ZAVOViewControllerTransManage::kTradeFailureText : "");
            // The cart never raises `failures`, so comparing it there would fail for the two told
            // outcomes.
            if (std::string(route.name) != "cart") {
                EXPECT_EQ(failures, told ? 1 : 0) << "the caller hears it too";
            }
            // The wait above looks for any logged screen, so an old entry would end it before this
            // route had opened its page.
            TaeSDK::log().clear();
        }
    }
}

TEST_F(ZAVOViewControllerTransManageTaobaoTest, AGoodsLinkOpensTheFetchedGoodsAndForgetsThem)
{
    signIn();
    // Only an id is given; the goods are fetched by it first, which is why the page is waited for.
    // The partner id seen below therefore comes from the server's answer.
    router().handleGoodsLink("520137481337");
    ASSERT_TRUE(wait([&] { return TaeSDK::log().count("showTaoKeItemDetail") == 1; }));
    EXPECT_EQ(TaeSDK::log().last("showTaoKeItemDetail")->arguments["taokePid"], "mm_10001234_2002345_3003456");
    EXPECT_EQ(server.lastRequest("/market/openApi/item/pageItemDetail.json")->param("numIid"), "520137481337");
    // The page closed: the fetched goods are gone again.
    loop().runUntilIdle();
    // Draining the loop lets the page's outcome arrive, after which the store must hold no goods.
    EXPECT_EQ(platform::store::Context::defaultContext().count<CateItem>(), 0u);
}

} // namespace
