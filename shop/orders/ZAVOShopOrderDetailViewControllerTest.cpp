// The service-order detail as a user meets it: opened by the router from a
// list, filled from the service stand-in's replies, scrolled, left and come
// back to, and its one next step tapped.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/orders/ZAVOShopOrderDetailViewController.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/controls/HUD.h"
#include "service/shop/Vendor.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

// Runs the order page against routed replies. Tests set a reply for kOrderDetailPath, open the
// page through the router, let it settle, then read the views it exposes. The route has to be in
// place first, because the page asks as soon as it appears. Loops pop the page after each case, so
// that every case starts on a new page with nothing kept from the one before. Tests that watch a
// load in progress hold the reply and release it themselves.
class ZAVOShopOrderDetailViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    // A detail reply: the order of `status`, its commodity and vendor.
    static Json detail(int status, const std::string& authCode = "H4J7L2N9Q3S6", int64_t amount = 990)
    {
        // Amounts are in fen: the default 990 reads as ￥9.90 on the page. The order id and
        // creation time are fixed here, and other tests check them as text, so a change here must
        // be matched there.
        Json order = orderRow("SO900", status, "2016-12-10 21:05:00", amount);
        order["authCode"] = authCode;
        return { { "shopOrder", order },
            { "commodity", { { "commodityId", "C2003" }, { "commodityName", "28天月子套房" }, { "price", 500 },
                               { "discountPrice", 250 }, { "payAmount", 990 }, { "vendorId", "V1002" } } },
            { "vendor", { { "vendorId", "V1002" }, { "shopName", "西湖月子会所" } } } };
    }
    // Null when the top screen is of another class, hence the ASSERT_TRUE(page) after each call.
    // The id goes only to the router; the order shown is whatever the route replies, which is
    // SO900 for detail() whatever id was asked for.
    std::shared_ptr<ZAVOShopOrderDetailViewController> openDetail(const std::string& orderId = "SO900")
    {
        router().goToShopOrderDetailViewControllerWithShopOrderId(orderId);
        settleAll();
        return std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    }
    static std::vector<std::string> groups(ZAVOShopOrderDetailViewController& page)
    {
        return { page.passWord1Label()->text(), page.passWord2Label()->text(), page.passWord3Label()->text() };
    }
    // A null button counts as not shown, since the pay button does not exist until an unpaid order
    // needs it. Only the button's own hidden flag is read, so one scrolled out of view still
    // counts as shown.
    static bool shown(const std::shared_ptr<ui::Button>& button) { return button && !button->isHidden(); }
};

// Walks the states through one table, so that the password, the next step and the order lines are
// checked together for each.
TEST_F(ZAVOShopOrderDetailViewControllerTest, EachStateShowsItsPasswordActionAndOrderLines)
{
    struct Case {
        int status;
        bool groupsShown, pay, refund, lines;
    };
    // Status 0 is the unpaid order: no password, no lines, only the pay step. Status 1 alone
    // offers the refund. The other three show the password and the lines but offer no next step.
    const Case cases[] = {
        { 0, false, true, false, false },
        { 1, true, false, true, true },
        { 2, true, false, false, true },
        { -1, true, false, false, true },
        { -2, true, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        server.route("GET", kOrderDetailPath, ok(detail(c.status)));
        auto page = openDetail();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), "订单详情");
        const std::vector<std::string> expected = c.groupsShown ? std::vector<std::string> { "H4J7", "L2N9", "Q3S6" }
                                                                : std::vector<std::string> { "", "", "" };
        // The three labels exist for an unpaid order too, with empty texts; groups() reads them
        // without a null check.
        EXPECT_EQ(groups(*page), expected);
        EXPECT_EQ(shown(page->gotoPayButton()), c.pay);
        EXPECT_EQ(shown(page->applyRefundButton()), c.refund);
        auto info = page->shopOrderInfoView();
        // The order lines are withdrawn by giving their block no height. The block keeps its
        // place, one kBlockGap (5) below the vendor, in both cases.
        EXPECT_EQ(info->height() > 0, c.lines);
        EXPECT_DOUBLE_EQ(info->top(), page->venderInfoView()->bottom() + 5);
        // The page scrolls to the end of the order lines, or just below the
        // vendor for an unpaid order.
        EXPECT_DOUBLE_EQ(page->scrollView()->contentSize().height, c.lines ? info->bottom() : page->venderInfoView()->bottom() + 5);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, ThePasswordShowsItsFirstTwelveCharactersOnly)
{
    // Exactly 12 characters split into 4, 4 and 4; of 16, the last four are dropped. With 11 the
    // code is too short to fill the groups, and all three show zeros instead of a part of it.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        { "ABCD2345WXYZ", { "ABCD", "2345", "WXYZ" } },
        { "ABCD2345WXYZ9876", { "ABCD", "2345", "WXYZ" } },
        { "ABCD2345WXY", { "0000", "0000", "0000" } },
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        server.route("GET", kOrderDetailPath, ok(detail(1, code)));
        auto page = openDetail();
        ASSERT_TRUE(page);
        EXPECT_EQ(groups(*page), expected);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, MoneyShowsInYuanFromFen)
{
    // Fen are divided by 100 and always show two decimals: 990 gives 9.90, 500 gives 5.00 and 250
    // gives 2.50.
    server.route("GET", kOrderDetailPath, ok(detail(1)));
    auto page = openDetail();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->orderTotalPriceLabel()->text(), "支付预约金：￥9.90");
    ASSERT_TRUE(page->priceLabel()->attributedText());
    EXPECT_EQ(page->priceLabel()->text(), "5.00");
    // The full price is struck through, as the discount price is shown beside it. It carries no ￥
    // in its text, while the discount button does.
    EXPECT_EQ(page->priceLabel()->attributedText()->attributesAt(0).strikethrough, std::optional<bool>(true));
    EXPECT_EQ(page->discountPriceButton()->currentTitle(), "￥2.50");
    EXPECT_EQ(page->orderIdLabel()->text(), "订单号：SO900");
    EXPECT_EQ(page->orderBuyCountLabel()->text(), "数量：2");
    // The title is longer than the commodityName in detail(), so it is not taken from that field
    // alone.
    EXPECT_EQ(page->commodityTitleLabel()->text(), "28天月子套房 · 含月子餐");
    expectScreenshot("shop-order-detail-paid");
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, TheBuyersPhoneIsMaskedAsTheOrderFormShowsIt)
{
    // The first three and last four digits stay, and the four between become stars. An empty
    // number leaves the caption alone, without any stars.
    const std::pair<const char*, const char*> cases[] = {
        { "13812345678", "购买手机号：138****5678" },
        { "", "购买手机号：" },
    };
    // Inside the loop `shown` is the expected text and hides the fixture's helper of the same
    // name.
    for (auto [phone, shown] : cases) {
        SCOPED_TRACE(phone);
        Json reply = detail(1);
        reply["shopOrder"]["phoneNumber"] = phone;
        server.route("GET", kOrderDetailPath, ok(reply));
        auto page = openDetail();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->orderPhoneLabel()->text(), shown);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, TheLoadedPictureAlsoBecomesTheBackdrop)
{
    const std::pair<std::string, bool> cases[] = {
        { server.url("images/shop/commodity3.png"), true },
        { server.url("images/shop/none.png"), false },
    };
    for (const auto& [url, loads] : cases) {
        SCOPED_TRACE(url);
        Json reply = detail(1);
        // The picture's address is read from the order, not from the commodity in the same reply.
        reply["shopOrder"]["commodityPic"] = url;
        server.route("GET", kOrderDetailPath, ok(reply));
        auto page = openDetail();
        ASSERT_TRUE(page);
        auto placeholder = ui::Image::imageNamed("图片默认");
        auto picture = page->commodityImgView()->image();
        ASSERT_TRUE(picture);
        // The placeholder stays in the view when the load fails, so the image is never null; only
        // comparing it with the named placeholder tells the two cases apart.
        EXPECT_EQ(picture != placeholder, loads);
        EXPECT_EQ(page->commodityBackImgView()->image() == picture, loads) << "the same picture, not blurred";
        // The page has no accessor for its loading view, so it is looked for by class name among
        // the picture's children.
        bool loadingShown = false;
        for (auto& child : page->commodityImgView()->subviews())
            loadingShown |= child->className() == "ZAVOLoadingView";
        EXPECT_EQ(loadingShown, !loads) << "a picture that never came leaves the loading view";
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, TheCreationTimeTakesTheLocalesForm)
{
    // 2016-12-10 21:05 in Shanghai.
    platform::Date date(1481375100);
    // The instant is 13:05 UTC, eight hours behind Shanghai. The template only names the fields;
    // their order, separators and day period come from the locale. The English form has a narrow
    // no-break space (U+202F) before PM, which an ordinary space would not match.
    const std::pair<const char*, const char*> cases[] = {
        { "zh_CN", "创建时间：2016/12/10 下午09:05" },
        { "en_US", "创建时间：12/10/2016, 09:05\u202fPM" },
    };
    for (auto [locale, expected] : cases) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(ZAVOShopOrderDetailViewController::createTimeText(date, locale), expected);
    }
    // An order without a creation time still gets its caption, with nothing after it.
    EXPECT_EQ(ZAVOShopOrderDetailViewController::createTimeText(std::nullopt, "zh_CN"), "创建时间：");
    server.route("GET", kOrderDetailPath, ok(detail(2)));
    auto page = openDetail();
    ASSERT_TRUE(page);
    // The label shows the creation time, whatever its accessor is called. The reply's "2016-12-10
    // 21:05:00" has to be read as the same instant as `date` for the texts to agree.
    EXPECT_EQ(page->orderPaidTimeLabel()->text(), ZAVOShopOrderDetailViewController::createTimeText(date, "zh_CN"));
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, TheTitleBarFadesInWithTheScrollAndKeepsItsLastAlpha)
{
    server.route("GET", kOrderDetailPath, ok(detail(1)));
    auto page = openDetail();
    ASSERT_TRUE(page);
    auto& background = page->titleView()->backGroundImgView();
    // Opaque once the commodity block (230) has gone under the bar (64).
    const double under = 230 - page->titleView()->frame().maxY();
    ASSERT_DOUBLE_EQ(under, 166);
    // The order of the steps matters. Alpha is the offset over 166, so 83 gives 0.5, and it stops
    // at 1 from 166 on. Offsets of 0 and -60 leave the alpha as it was, which shows only because
    // an opaque step came before them.
    const std::pair<double, double> steps[] = { { 83, 0.5 }, { 166, 1 }, { 400, 1 }, { 0, 1 }, { -60, 1 } };
    for (auto [offset, alpha] : steps) {
        SCOPED_TRACE(offset);
        page->scrollView()->setContentOffset({ 0, offset });
        EXPECT_DOUBLE_EQ(background->alpha(), alpha);
    }
    // Whatever lies below the commodity block passes under an opaque bar.
    page->scrollView()->setContentOffset({ 0, page->venderInfoView()->top() - 20 });
    EXPECT_DOUBLE_EQ(background->alpha(), 1);
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, EveryAppearanceAsksAgainAndAFailureKeepsThePage)
{
    server.route("GET", kOrderDetailPath, ok(detail(1)));
    // The reply is held so that the loading HUD can be read while the request is still open. That
    // is also why the router is called directly: openDetail() would settle first.
    server.hold("GET", kOrderDetailPath);
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO900");
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 1u);
    EXPECT_EQ(paramsOf(*server.lastRequest(kOrderDetailPath))["orderId"], "SO900");

    // This error stays routed for the rest of the test, so it answers both the second page and the
    // first page's new request on return.
    server.route("GET", kOrderDetailPath, entitytest::serviceError(-1));
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO901");
    settleAll();
    // Held only after the second page has had its answer, so the one request caught is the one
    // made by coming back.
    server.hold("GET", kOrderDetailPath);
    nav->popViewController(false);
    settle(0.2);
    ASSERT_EQ(topScreen(), page);
    ASSERT_TRUE(server.waitForHeld(1)) << "coming back asks again";
    server.releaseAll();
    settleAll();
    // One request for SO900, one for SO901, and one more for SO900 on return.
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 3u);
    EXPECT_EQ(groups(*page), (std::vector<std::string> { "H4J7", "L2N9", "Q3S6" })) << "a failed load keeps the page";
    EXPECT_TRUE(shown(page->applyRefundButton()));
}

// Nothing of an order shows before one has come: not while the order loads
// (a slow service shows the loading form over the dark band), not after a
// first load that failed (the failure covers the page), and what the reply
// brings then shows whole.
TEST_F(ZAVOShopOrderDetailViewControllerTest, NoPartOfAnOrderShowsWhileItLoadsOrAfterAFailedFirstLoad)
{
    // The labels, button and picture may still be null here and then count as not shown.
    // passwordView() and shopOrderInfoView() build their block on first use, so they must be
    // hidden even if this call is what made them.
    const auto partsShown = [](ZAVOShopOrderDetailViewController& page) {
        std::vector<std::string> shownParts;
        const std::pair<const char*, const ui::View*> parts[] = {
            { "name", page.commodityTitleLabel().get() },
            { "price", page.priceLabel().get() },
            { "deposit", page.discountPriceButton().get() },
            { "picture", page.commodityImgView().get() },
            { "code", page.passwordView().get() },
            { "order lines", page.shopOrderInfoView().get() },
        };
        for (const auto& [name, view] : parts)
            if (view && !view->isHidden())
                shownParts.push_back(name);
        return shownParts;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> all { "name", "price", "deposit", "picture", "code", "order lines" };

    server.route("GET", kOrderDetailPath, ok(detail(1)));
    server.hold("GET", kOrderDetailPath);
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO900");
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    // Half a second with the reply still held gives anything that would show too early the time to
    // do so.
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(partsShown(*page), none) << "while the order loads";
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    settleAll();
    EXPECT_EQ(partsShown(*page), all);
    EXPECT_EQ(groups(*page), (std::vector<std::string> { "H4J7", "L2N9", "Q3S6" }));
    nav->popViewController(false);
    settle();
    // The first page has made a vendor summary; without clearing the list, the check that the
    // failed page made none could not hold.
    vendorSummaries.clear();

    server.route("GET", kOrderDetailPath, entitytest::serviceError(-1));
    // A new page is needed here, as one that had already loaded would keep its order through the
    // failure.
    page = openDetail("SO-none");
    ASSERT_TRUE(page);
    EXPECT_EQ(partsShown(*page), none) << "after a failed first load";
    EXPECT_FALSE(shown(page->gotoPayButton()));
    EXPECT_FALSE(shown(page->applyRefundButton()));
    EXPECT_TRUE(vendorSummaries.empty());
    ASSERT_TRUE(shownFailure(*page));
    // The failure starts below the title bar (64) and ends at 64 + 603 = 667, leaving the bar
    // uncovered.
    EXPECT_EQ(shownFailure(*page)->frame(), (ui::Rect { 0, 64, 375, 603 }));
}

// While the service refuses, the page is the failure with "点击重试"; a
// retry that fails tells it again, and a pull once the service serves shows
// the order with its next step.
TEST_F(ZAVOShopOrderDetailViewControllerTest, RefusedTheFailureShowsAndRetryAndPullBringTheOrderOnceServed)
{
    server.route("GET", kOrderDetailPath, devservice::Reply(503, "text/plain", ""));
    auto page = openDetail();
    ASSERT_TRUE(page);
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");

    tapView(*failure->retryButton());
    settleAll();
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 2u);
    ASSERT_TRUE(shownFailure(*page)) << "a retry that fails tells it again";

    server.route("GET", kOrderDetailPath, ok(detail(1)));
    // The failure is looked up again instead of using the pointer taken before the retry. The new
    // route has to be set before the pull, which asks at once.
    pullFailure(*shownFailure(*page));
    settleAll();
    EXPECT_EQ(server.requestCount(kOrderDetailPath), 3u);
    EXPECT_FALSE(shownFailure(*page));
    EXPECT_EQ(groups(*page), (std::vector<std::string> { "H4J7", "L2N9", "Q3S6" }));
    EXPECT_TRUE(shown(page->applyRefundButton()));
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, TheVendorSummaryIsMadeOnceWithTheVendor)
{
    server.route("GET", kOrderDetailPath, ok(detail(2)));
    auto page = openDetail();
    ASSERT_TRUE(page);
    // The summary is made by name with the vendor among its arguments, so the recorded arguments
    // show which vendor it was given.
    ASSERT_EQ(vendorSummaries.size(), 1u);
    auto vendor = vendorSummaries[0].object<Vendor>("vendor");
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor->vendorId(), "V1002");
    EXPECT_EQ(page->venderInfoView()->height(), 40.5 + 90);
    // The second load brings the same vendor again, and the summary already in place has to serve
    // for it.
    page->refresh();
    settleAll();
    EXPECT_EQ(vendorSummaries.size(), 1u);
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, TheNextStepOpensThePayOrTheRefundPage)
{
    server.route("GET", kOrderDetailPath, ok(detail(0)));
    auto page = openDetail();
    ASSERT_TRUE(page && page->gotoPayButton());
    tapView(*page->gotoPayButton());
    settle();
    auto pay = lastMade("ZAVOPayForTheCommodityOrderViewController");
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->arguments().text("orderId"), std::optional<std::string>("SO900"));
    EXPECT_EQ(topScreen(), pay);
    EXPECT_TRUE(pay->hidesBottomBarWhenPushed());
    nav->popViewController(false);
    // Coming back makes the page ask again. That load has to finish on the unpaid reply before the
    // route changes, or the two states could mix.
    settleAll();

    server.route("GET", kOrderDetailPath, ok(detail(1)));
    page->refresh();
    settleAll();
    ASSERT_TRUE(shown(page->applyRefundButton()));
    // The pay button was made for the unpaid state and still exists, so it has to be hidden now,
    // not merely absent.
    EXPECT_FALSE(shown(page->gotoPayButton()));
    // Scrolled to the end so that the refund button is within view for the tap.
    page->scrollView()->setContentOffset(page->scrollView()->maximumContentOffset());
    settle();
    tapView(*page->applyRefundButton());
    settle();
    auto refund = nav->presentedViewController();
    ASSERT_TRUE(refund);
    EXPECT_EQ(refund->className(), "ZAVORefundCommodityOrderViewController");
    EXPECT_EQ(topScreen(), page) << "presented, not pushed";
}

TEST_F(ZAVOShopOrderDetailViewControllerTest, AnUnpaidOrderIsDrawn)
{
    // No route is set in this test, so the order is the one the server itself holds under this id,
    // not one made by detail().
    signIn(kMe);
    router().goToShopOrderDetailViewControllerWithShopOrderId("SO1612150001");
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOShopOrderDetailViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_TRUE(shown(page->gotoPayButton()));
    expectScreenshot("shop-order-detail-unpaid");
}

} // namespace
