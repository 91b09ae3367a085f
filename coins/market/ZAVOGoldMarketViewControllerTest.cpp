// The gold market as a user meets it: opened through the router, gifts and
// coins from the service stand-in, ticks, totals and the exchange button by
// touch, what goes to the exchange page, and what a return or an exchange
// elsewhere does.
#include "coins/ZAVOCoinsScreenTestFixture.h"
#include "coins/market/ZAVOGoldMarketTableCell.h"
#include "coins/market/ZAVOGoldMarketViewController.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"

#include "frame/base/ZAVOLoadingView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/coins/Gift.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::serviceError;

constexpr const char* kGiftsPath = "/rest/gift/list.json";

// Builds one gift as the service sends it. Without a price the key is left out altogether, which
// is a different case from a price of 0 or a negative one; the tests use all three.
Json gift(int64_t id, std::optional<int64_t> price, std::string taobaoUrl = "https://item.taobao.com/item.htm?id=1",
    std::string imgUrl = "http://127.0.0.1:1/gift.png")
{
    Json row = { { "giftId", id }, { "giftDesc", "礼物 " + std::to_string(id) }, { "imgUrl", imgUrl }, { "taobaoUrl", taobaoUrl } };
    if (price)
        row["price"] = *price;
    return row;
}

class ZAVOGoldMarketViewControllerTest : public ZAVOCoinsScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCoinsScreenTestFixture::SetUp();
        // The two screens the market can open; the tests look them up by these names through
        // lastMade().
        recordScreens({ "ZAVOReceiveAddressViewController", "ZAVOBaseWebViewController" });
    }
    // Opens the page by the router as the app does and lets the load finish. The result may be
    // null when another screen is on top, so callers assert it before use.
    std::shared_ptr<ZAVOGoldMarketViewController> openMarket()
    {
        router().goToGoldCoinMarketViewController();
        settleAll();
        return top<ZAVOGoldMarketViewController>();
    }
    // Lays the window out first, so the table has cells for its current rows. Ask again after each
    // change instead of keeping the cell, since a reload may give the row another one.
    std::shared_ptr<ZAVOGoldMarketTableCell> row(ZAVOGoldMarketViewController& page, int64_t index)
    {
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOGoldMarketTableCell>(page.tableView()->cellForRowAtIndexPath({ 0, index }));
    }
    // Flips the tick by touch, so a second call on the same row unticks it. The assertion leaves
    // only this helper, not the calling test.
    void tick(ZAVOGoldMarketViewController& page, int64_t index)
    {
        auto cell = row(page, index);
        ASSERT_TRUE(cell);
        tapView(*cell->selectButton());
        // The page updates the cell's button in a posted step, so the run loop must turn before
        // the tick can be checked.
        settle(0.1);
    }
    // The same colour checkExchangeButton() sets for an enabled button; it has to change together
    // with the page.
    static bool green(const ui::Button& button) { return button.backgroundColor() == ui::Color::rgb(72, 190, 106); }
    static bool grey(const ui::Button& button) { return button.backgroundColor() == ui::Color::rgb(153, 153, 153); }
    // Counts all requests since the server started, so tests that load more than once compare
    // against an earlier count.
    size_t requests(const char* path) const { return server.requests(path).size(); }
    // Gives the ids in the order the exchange page received them. A missing screen or argument
    // gives an empty list, which fails any comparison with expected ids.
    std::vector<int64_t> passedGiftIds() const
    {
        std::vector<int64_t> ids;
        auto screen = lastMade("ZAVOReceiveAddressViewController");
        if (!screen)
            return ids;
        auto gifts = screen->arguments().any<std::vector<std::shared_ptr<Gift>>>("giftArray");
        if (gifts)
            for (auto& g : *gifts)
                ids.push_back(g->giftId());
        return ids;
    }
};

TEST_F(ZAVOGoldMarketViewControllerTest, TicksCountAndTheButtonFollowsTheCoins)
{
    // The sample profile holds 1260 coins.
    server.route("GET", kGiftsPath, ok(Json::array({ gift(1, 500), gift(2, 760), gift(3, 0), gift(4, 0), gift(5, 1261) })));
    auto page = openMarket();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "金币商城");
    EXPECT_EQ(page->myCoinsLabel()->text(), "我的金币: 1260");
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(row(*page, 0)->height(), 100);
    struct Case {
        const char* name;
        std::vector<int64_t> rows;
        std::string count;
        std::string total;
        bool enabled;
    };
    // The cases stand around the edge of 1260 coins: 500 + 760 is exactly enough, 1261 is one too
    // many. Two gifts at price 0 can be ticked and are counted, yet their total of 0 keeps the
    // button off.
    const Case cases[] = {
        { "nothing ticked", {}, "0件商品，需要金币: ", "0", false },
        { "exactly the coins", { 0, 1 }, "2件商品，需要金币: ", "1260", true },
        { "one coin more", { 4 }, "1件商品，需要金币: ", "1261", false },
        { "prices summing to 0", { 2, 3 }, "2件商品，需要金币: ", "0", false },
        { "some", { 0 }, "1件商品，需要金币: ", "500", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int64_t r : c.rows)
            tick(*page, r);
        EXPECT_EQ(page->infoLabel()->text(), c.count);
        EXPECT_EQ(page->totalCoinsLabel()->text(), c.total);
        EXPECT_EQ(page->exchangeButton()->isEnabled(), c.enabled);
        EXPECT_TRUE(c.enabled ? green(*page->exchangeButton()) : grey(*page->exchangeButton()));
        // Unticks what the case ticked, so the next case starts from nothing; the tick is checked
        // on both sides of the tap.
        for (int64_t r : c.rows) {
            EXPECT_TRUE(row(*page, r)->selectButton()->isSelected());
            tick(*page, r);
            EXPECT_FALSE(row(*page, r)->selectButton()->isSelected());
        }
    }
    // A disabled button takes no tap.
    tapView(*page->exchangeButton());
    // All cases have unticked their rows by now, so the button is disabled and the tap must not
    // have made an exchange page.
    EXPECT_FALSE(lastMade("ZAVOReceiveAddressViewController"));
}

// Follows one set of ticks through the exchange page, a return, an exchange made elsewhere and a
// fresh appearance, comparing request counts to tell whether the page loaded.
TEST_F(ZAVOGoldMarketViewControllerTest, TheExchangeGetsTheTickedGiftsInTickingOrder)
{
    server.route("GET", kGiftsPath, ok(Json::array({ gift(11, 100), gift(12, 200), gift(13, 300), gift(14, 400) })));
    auto page = openMarket();
    ASSERT_TRUE(page);
    tick(*page, 2); // C
    tick(*page, 3); // ticked and unticked
    tick(*page, 0); // A
    tick(*page, 3);
    tick(*page, 1); // B
    // Rows 2, 0 and 1 remain ticked: 300 + 100 + 200. Row 3 was ticked and unticked, so its 400
    // must not count.
    EXPECT_EQ(page->totalCoinsLabel()->text(), "600");
    tapView(*page->exchangeButton());
    settleAll();
    // Ticking gave 13, 14, 11; taking 14 out leaves 13, 11, and 12 joins at the end. List order
    // would have been 11, 12, 13.
    EXPECT_EQ(passedGiftIds(), (std::vector<int64_t> { 13, 11, 12 }));
    EXPECT_EQ(topScreen()->className(), "ZAVOReceiveAddressViewController");

    // Back without an exchange: no reload, the ticks as they were.
    size_t gifts = requests(kGiftsPath), profiles = requests(kProfilePath);
    nav->popViewController(false);
    settleAll();
    // exchange() set the flag before the router call, so this appearance skips the load.
    EXPECT_EQ(requests(kGiftsPath), gifts);
    EXPECT_EQ(requests(kProfilePath), profiles);
    EXPECT_EQ(page->infoLabel()->text(), "3件商品，需要金币: ");
    EXPECT_TRUE(row(*page, 2)->selectButton()->isSelected());

    // The exchange went through elsewhere: fewer coins, no ticks, no request.
    me->setCoins(660);
    // Posted by the test in place of the exchange page, after lowering the account to 660, which
    // is 1260 less the 600 ticked.
    platform::NotificationCenter::defaultCenter().post(ZAVOReceiveAddressViewController::kCoinsChangedNotification);
    // The observer only posts its work to the main run loop, so the labels are still old until it
    // has turned.
    settle(0.1);
    EXPECT_EQ(page->myCoinsLabel()->text(), "我的金币: 660");
    EXPECT_EQ(page->infoLabel()->text(), "0件商品，需要金币: ");
    EXPECT_EQ(page->totalCoinsLabel()->text(), "0");
    EXPECT_FALSE(page->exchangeButton()->isEnabled());
    // Tells a real clearing from mere unticking, which would leave an empty list here.
    EXPECT_FALSE(page->selectedGiftsArray().has_value());
    for (int64_t r = 0; r < 4; ++r)
        EXPECT_FALSE(row(*page, r)->selectButton()->isSelected());
    EXPECT_EQ(requests(kGiftsPath), gifts);
    // A new appearance loads again and the ticks start empty.
    auto other = ui::ViewController::make<ZAVOBaseViewController>();
    // Pushed by the test and not by the market, so the market's flag stays false and coming back
    // counts as a new appearance.
    nav->pushViewController(other, false);
    settle(0.1);
    nav->popViewController(false);
    settleAll();
    EXPECT_EQ(requests(kGiftsPath), gifts + 1);
}

TEST_F(ZAVOGoldMarketViewControllerTest, RulesAndDetailPagesKeepTheTicks)
{
    // One row for each kind: a web page, no address, an address with another scheme, no price, and
    // a negative price.
    server.route("GET", kGiftsPath,
        ok(Json::array({ gift(21, 100), gift(22, 200, ""), gift(23, 300, "zavo://dl/welfare/list"), gift(24, std::nullopt),
            gift(25, -4) })));
    auto page = openMarket();
    ASSERT_TRUE(page);
    tick(*page, 0);
    size_t gifts = requests(kGiftsPath);

    tapView(*page->rightButton());
    settleAll();
    auto rules = lastMade("ZAVOBaseWebViewController");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->arguments().text("url").value_or(""), "http://127.0.0.1:8090/web/index.php?m=Mobile&a=gold&type=other");
    // The rules button passes no title, while a gift's picture passes the gift's description, as
    // checked below.
    EXPECT_FALSE(rules->arguments().text("title").has_value());
    nav->popViewController(false);
    settleAll();
    // An unchanged count shows that the return did not load, which would have cleared the tick on
    // row 0.
    EXPECT_EQ(requests(kGiftsPath), gifts);
    EXPECT_TRUE(row(*page, 0)->selectButton()->isSelected());

    // A gift's picture opens its detail page with its description.
    made.clear();
    tapView(*row(*page, 0)->giftButton());
    settleAll();
    ASSERT_TRUE(lastMade("ZAVOBaseWebViewController"));
    EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("title").value_or(""), "礼物 21");
    EXPECT_FALSE(row(*page, 0)->giftdetailButton()->isHidden());
    nav->popViewController(false);
    settleAll();
    EXPECT_EQ(requests(kGiftsPath), gifts);
    EXPECT_EQ(page->totalCoinsLabel()->text(), "100");

    // No detail page, or one that is no web address: nothing opens.
    made.clear();
    // Row 1 has no address at all, so its detail button is hidden; row 2 has one that is not a web
    // address. Both taps must end in openGiftDetail() without a new screen.
    EXPECT_TRUE(row(*page, 1)->giftdetailButton()->isHidden());
    tapView(*row(*page, 1)->giftButton());
    tapView(*row(*page, 2)->giftButton());
    settleAll();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(topScreen(), page);

    // Without a usable price a gift shows no tick and cannot be ticked.
    for (int64_t r : { 3, 4 }) {
        EXPECT_TRUE(row(*page, r)->selectButton()->isHidden());
        EXPECT_EQ(row(*page, r)->priceLabel()->text(), "");
        // Calls the page directly because a hidden button cannot be tapped; this shows that the
        // page itself refuses such a gift, whatever the cell displays.
        page->toggleSelectedButtonAtIndexPath({ 0, r });
    }
    // Still the one tick on row 0, so rows 3 and 4 added nothing.
    EXPECT_EQ(page->infoLabel()->text(), "1件商品，需要金币: ");
}

TEST_F(ZAVOGoldMarketViewControllerTest, FailuresLeaveThePageAsItWas)
{
    struct Case {
        const char* name;
        devservice::Reply profile;
        devservice::Reply gifts;
        std::string hud;
        bool giftsAsked;
    };
    // Each of the two requests fails and is cancelled in turn, and one balance is 4294967296,
    // which is 2 to the power 32 and so one past the largest unsigned 32-bit number. The gifts are
    // asked for only when the coins were usable, and an empty hud marks the cancelled cases, which
    // must stay silent.
    const Case cases[] = {
        { "coins fail", serviceError(-5), ok(Json::array({ gift(1, 5) })), "获取积分榜失败", false },
        { "coins cancelled", serviceError(-999), ok(Json::array({ gift(1, 5) })), "", false },
        { "coins past 32 bits", ok(Json { { "uid", kMe }, { "coins", 4294967296 } }), ok(Json::array({ gift(1, 5) })), "获取积分榜失败", false },
        { "gifts fail", ok(Json { { "uid", kMe }, { "coins", 800 } }), serviceError(-1002), "获取积分榜失败", true },
        { "gifts cancelled", ok(Json { { "uid", kMe }, { "coins", 800 } }), serviceError(-999), "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's HUD and its timers go first.
        settle(ui::HUD::kMaximumDisplayTime + 1);
        server.route("GET", kProfilePath, c.profile);
        server.route("GET", kGiftsPath, c.gifts);
        // Requests of earlier cases stay in the count, so each case looks only at its own
        // increase.
        size_t before = requests(kGiftsPath);
        // The replies may come while the page is still being pushed: the
        // page it covers leaves the message alone.
        router().goToGoldCoinMarketViewController();
        // Waits just for the replies and the transition; settling fully would let the message run
        // out before it is read.
        ASSERT_TRUE(loop().runUntil([&] { return delivered(); }));
        settle(ui::NavigationController::kTransitionDuration + 0.1);
        auto page = top<ZAVOGoldMarketViewController>();
        ASSERT_TRUE(page);
        EXPECT_EQ(requests(kGiftsPath), before + (c.giftsAsked ? 1 : 0));
        EXPECT_EQ(hudText(), c.hud);
        EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(page->infoLabel()->text(), "0件商品，需要金币: ");
        EXPECT_FALSE(page->exchangeButton()->isEnabled());
        // The failure view may not exist at all after a cancelled load, so the pointer is tested
        // before its visibility.
        const bool told = page->loadFailureView() && !page->loadFailureView()->isHidden();
        EXPECT_EQ(told, !c.hud.empty()) << "a failure is told where the gifts would be";
        settleAll();
        // Takes the market off the stack, so the next case opens it from the root again.
        nav->popToRootViewController(false);
        settle(0.1);
    }
}

// The list's area keeps telling the failure once the passing message has
// gone; "点击重试" loads again, and gifts shown stay on a failed reload.
TEST_F(ZAVOGoldMarketViewControllerTest, AFailedListIsToldAndRetryBringsTheGifts)
{
    server.route("GET", kGiftsPath, devservice::Reply(503, "text/plain", ""));
    auto page = openMarket();
    ASSERT_TRUE(page);
    EXPECT_EQ(hudText(), "") << "the passing message has gone";
    ASSERT_TRUE(page->loadFailureView());
    EXPECT_FALSE(page->loadFailureView()->isHidden());
    EXPECT_EQ(page->loadFailureView()->message(), "网络不给力");
    // loadFailed() passes the table's frame on, so the notice must cover exactly the area of the
    // missing gifts.
    EXPECT_EQ(page->loadFailureView()->frame(), page->tableView()->frame());
    expectScreenshot("gold-market-failed");

    server.route("GET", kGiftsPath, ok(Json::array({ gift(1, 500), gift(2, 760) })));
    // Goes through the retry action, which calls loadData() again; the service now answers with
    // two gifts, and their arrival hides the notice.
    tapView(*page->loadFailureView()->retryButton());
    settleAll();
    EXPECT_TRUE(page->loadFailureView()->isHidden());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);

    // A reload while the service refuses: the gifts stay, the message says it.
    server.route("GET", kGiftsPath, devservice::Reply(503, "text/plain", ""));
    page->loadData();
    // As in the failure cases, only delivery is awaited, so that the message is still up when it
    // is read.
    ASSERT_TRUE(loop().runUntil([&] { return delivered(); }));
    settle(0.1);
    EXPECT_EQ(hudText(), "获取积分榜失败");
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    // With gifts in the list loadFailed() stops after the message, so the notice hidden by the
    // retry stays hidden.
    EXPECT_TRUE(page->loadFailureView()->isHidden());
}

TEST_F(ZAVOGoldMarketViewControllerTest, OneLoadAtATime)
{
    // Holding back the gifts reply stops the load halfway, with the coins already in and m_loading
    // still true.
    server.hold("GET", kGiftsPath);
    router().goToGoldCoinMarketViewController();
    ASSERT_TRUE(waitSettling([this] { return requests(kGiftsPath) == 1; }));
    auto page = top<ZAVOGoldMarketViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isLoading());
    auto other = ui::ViewController::make<ZAVOBaseViewController>();
    nav->pushViewController(other, false);
    settle(0.1);
    nav->popViewController(false);
    settle(0.1);
    // The return was a plain new appearance and did call loadData(), but the running load turned
    // it away before a second profile request.
    EXPECT_EQ(requests(kProfilePath), 1u);
    server.releaseAll();
    settleAll();
    // Once the held reply is out, the single load finishes, lowers the flag and fills the list.
    EXPECT_EQ(requests(kGiftsPath), 1u);
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
}

TEST_F(ZAVOGoldMarketViewControllerTest, SampleGiftsWithTwoTicked)
{
    serveSampleHere(kGiftsPath, "rest/gift/list.json");
    auto page = openMarket();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 6);
    tick(*page, 0);
    tick(*page, 1);
    settleAll();
    EXPECT_EQ(page->infoLabel()->text(), "2件商品，需要金币: ");
    EXPECT_EQ(page->totalCoinsLabel()->text(), "800");
    EXPECT_TRUE(page->exchangeButton()->isEnabled());
    // No loading view is left and the image is no longer the default one, so the picture really
    // arrived before the screenshot.
    EXPECT_FALSE(row(*page, 0)->loadingView());
    EXPECT_NE(row(*page, 0)->giftButton()->currentImage(), ui::Image::imageNamed("兑换中心默认图片"));
    expectScreenshot("gold-market");
}

// Three ways a picture can go: no address, an address that brings no picture, and one that works.
TEST_F(ZAVOGoldMarketViewControllerTest, AGiftWithoutPictureKeepsTheDefaultOne)
{
    server.route("GET", kGiftsPath,
        ok(Json::array({ gift(31, 50, "", ""), gift(32, 60, "", server.url("images/none.png")),
            gift(33, 70, "", server.url("images/shop/gift1.png")) })));
    auto page = openMarket();
    ASSERT_TRUE(page);
    for (int64_t r : { 0, 1, 2 }) {
        SCOPED_TRACE(r);
        auto cell = row(*page, r);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->loadingView());
        // Rows 0 and 1 keep the default picture and row 2 must not; comparing the equality with r
        // < 2 checks both directions in one line.
        EXPECT_EQ(cell->giftButton()->currentImage() == ui::Image::imageNamed("兑换中心默认图片"), r < 2);
    }
}

// The router stops a guest before the page is made, so neither the market nor a gifts request may
// appear.
TEST_F(ZAVOGoldMarketViewControllerTest, AGuestGetsTheLoginPrompt)
{
    beGuest();
    router().goToGoldCoinMarketViewController();
    settle();
    EXPECT_FALSE(top<ZAVOGoldMarketViewController>());
    EXPECT_EQ(requests(kGiftsPath), 0u);
}

} // namespace
