// The order form as a user meets it: opened for a stored commodity, the
// quantity changed with minus and plus, the phone bound, and the order
// confirmed against the service stand-in.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"

#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/ShownTextsTestSupport.h"
#include "service/shop/Commodity.h"
#include "service/shop/ZAVOShopMoney.h"

#include <algorithm>

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

// The tests count requests on this path to show that nothing was sent, so it has to be the path
// the form posts to; with a stale one the checks for 0 requests would pass without proving
// anything.
constexpr const char* kCreatePath = "/rest/shopOrder/create.json";
constexpr const char* kPhonePath = "/rest/shopOrder/defaultPhoneNumber";

class ZAVOMakeCommodityOrderViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    // Stores the commodity and routes the phone before the push, because the form asks for the
    // phone as it appears. It returns only after everything has settled with the phone answered,
    // so tests that need a held or failing phone request repeat these steps themselves and set the
    // hold or the failure before pushing.
    std::shared_ptr<ZAVOMakeCommodityOrderViewController> openForm(int64_t payAmount = 990,
        const std::string& phone = "13812345678")
    {
        auto commodity = context().insert<Commodity>();
        commodity->setCommodityId("C2007");
        commodity->setCommodityName("亲子音乐早教课 · 体验课");
        commodity->setPayAmount(payAmount);
        server.route("POST", kPhonePath, ok(Json(phone)));
        auto form = ui::ViewController::make<ZAVOMakeCommodityOrderViewController>();
        form->setCommodityId("C2007");
        form->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(form, false);
        settleAll();
        return form;
    }
    // The service's answer to a successful create: an order row for the same commodity the form
    // was opened with. Its id, "SO-new", is what the pay page is later expected to receive.
    Json createdOrder() const
    {
        Json order = orderRow("SO-new", 0, "2016-12-15 11:00:00");
        order["commodityId"] = "C2007";
        return order;
    }
    // Counts all the pay pages made so far rather than looking at the top screen, so a second page
    // opened by a repeated tap would show up as 2.
    size_t payPagesMade() const
    {
        size_t n = 0;
        for (auto& screen : made)
            n += screen->className() == "ZAVOPayForTheCommodityOrderViewController";
        return n;
    }
};

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, TheQuantityChangesTheSubtotalAndNeverGoesBelowZero)
{
    auto form = openForm();
    EXPECT_EQ(form->titleView()->title(), "提交订单");
    EXPECT_EQ(form->commodityNameLabel()->text(), "亲子音乐早教课 · 体验课");
    EXPECT_EQ(form->commodityPriceLabel()->text(), "￥9.90");
    EXPECT_EQ(form->countLabel()->text(), "1");
    EXPECT_EQ(form->commodityPriceCountLabel()->text(), "￥9.90");
    expectScreenshot("shop-make-order");
    // The rows run in order on one form, each giving the state after its tap: 1 goes to 2, 1, 0, 0
    // and 1. The fourth row taps minus at 0, and the fifth shows that this tap was not remembered:
    // the count is unsigned, so a wrap below 0 would show here as a huge number.
    const std::pair<std::shared_ptr<ui::Button>, std::pair<const char*, const char*>> steps[] = {
        { form->addButton(), { "2", "￥19.80" } },
        { form->subButton(), { "1", "￥9.90" } },
        { form->subButton(), { "0", "￥0.00" } },
        { form->subButton(), { "0", "￥0.00" } },
        { form->addButton(), { "1", "￥9.90" } },
    };
    for (const auto& [button, expected] : steps) {
        tapView(*button);
        EXPECT_EQ(form->countLabel()->text(), expected.first);
        EXPECT_EQ(form->commodityPriceCountLabel()->text(), expected.second);
    }
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, PlusStopsWhereTheSubtotalWouldOverflow)
{
    // INT64_MAX / 2 is 4611686018427387903. Twice that is 9223372036854775806, one below
    // INT64_MAX, so a quantity of 2 still fits and 3 does not.
    auto form = openForm(INT64_MAX / 2);
    tapView(*form->addButton());
    EXPECT_EQ(form->count(), 2u);
    tapView(*form->addButton());
    EXPECT_EQ(form->count(), 2u);
    // The subtotal has to stay the exact product for 2; the expected value is itself computed
    // without overflow.
    EXPECT_EQ(form->totalPrice(), (INT64_MAX / 2) * 2);
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, ThePhoneShowsMaskedOnlyForAnOrderPhone)
{
    // The first number keeps its first three and last four digits. The others miss one condition
    // each: too short, eleven digits but beginning with 2, and no number at all.
    const std::pair<const char*, const char*> cases[] = {
        { "13812345678", "138****5678" },
        { "12345", "" },
        { "23812345678", "" },
        { "", "" },
    };
    for (auto [phone, shown] : cases) {
        SCOPED_TRACE(phone);
        // The static helper is checked first and the label of an opened form after it, so both
        // have to follow the same rule for what counts as an order phone.
        EXPECT_EQ(ZAVOMakeCommodityOrderViewController::maskedPhoneNumber(phone), shown);
        auto form = openForm(990, phone);
        EXPECT_EQ(form->phoneNumberLabel()->text(), shown);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, ConfirmingChecksThePhoneThenTheQuantity)
{
    // One row per way of being unable to order: the phone the service gives, whether the quantity
    // is first taken down to 0, the message expected, and whether the binding page must follow it.
    struct Case {
        const char* phone;
        bool zero;
        const char* message;
        bool binds;
    };
    // The second row lacks both the phone and the quantity and expects the phone message, which
    // fixes the order of the two checks.
    const Case cases[] = {
        { "", false, ZAVOMakeCommodityOrderViewController::kNoPhoneMessage, true },
        { "", true, ZAVOMakeCommodityOrderViewController::kNoPhoneMessage, true },
        { "13812345678", true, ZAVOMakeCommodityOrderViewController::kNoCountMessage, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + (c.zero ? " at 0" : ""));
        // The recorded bindings outlive a single row, so they are cleared for the count and
        // bindings[0] below to belong to this row alone.
        bindings.clear();
        auto form = openForm(990, c.phone);
        if (c.zero)
            tapView(*form->subButton());
        tapView(*form->sureButton());
        settle();
        auto alert = styledAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->subtitleLabel()->text(), c.message);
        // The alert is closed before the binding page is looked for, as a user would have to do
        // before going on.
        closeAlert();
        EXPECT_EQ(bindings.size(), c.binds ? 1u : 0u);
        if (c.binds) {
            EXPECT_EQ(bindings[0].integer("bindType"), std::optional<int64_t>(3));
            // The form passes a callback along with the type, through which the binding page can
            // hand back the new number.
            EXPECT_TRUE(bindings[0].any<CallBackPhone>("CallBackPhone"));
            EXPECT_EQ(topScreen()->className(), "ZAVOBindPhoneViewController");
            nav->popViewController(false);
            settleAll();
        }
        // Request counts add up over the whole test, so this also covers the rows before it.
        EXPECT_EQ(server.requestCount(kCreatePath), 0u);
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, TheFullNumberIsSentAndTheOrderOpensItsPayPage)
{
    server.route("POST", kCreatePath, ok(createdOrder()));
    auto form = openForm();
    // One tap on plus makes the quantity 2, so the request below cannot pass by sending the
    // initial 1.
    tapView(*form->addButton());
    tapView(*form->sureButton());
    settleAll();
    auto sent = server.lastRequest(kCreatePath);
    ASSERT_TRUE(sent);
    // The whole parameter set is compared, so an extra or missing parameter fails too. The
    // quantity travels as text, and the phone goes out in full although the label shows it masked.
    EXPECT_EQ(paramsOf(*sent),
        (Json { { "commodityId", "C2007" }, { "commodityCount", "2" }, { "phoneNumber", "13812345678" } }));
    auto pay = lastMade("ZAVOPayForTheCommodityOrderViewController");
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->arguments().text("orderId"), std::optional<std::string>("SO-new"));
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "the form stays under the pay page";
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, ADoubleTapMakesOneOrder)
{
    server.route("POST", kCreatePath, ok(createdOrder()));
    auto form = openForm();
    // Holding the reply keeps the create running for as long as the test needs to tap again.
    server.hold("POST", kCreatePath);
    tapView(*form->sureButton());
    tapView(*form->sureButton());
    // The first two taps come before the request is known to have reached the service, the third
    // while it is certainly waiting there, so both moments are covered.
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(hudText(), "加载中");
    tapView(*form->sureButton());
    server.releaseAll();
    settleAll();
    // Counted only after the reply was released and everything settled, so a second create that
    // had merely been queued would be seen as well.
    EXPECT_EQ(server.requestCount(kCreatePath), 1u);
    EXPECT_EQ(payPagesMade(), 1u);
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, ARefusedOrderShowsWhyAndFreesTheButton)
{
    // The replies are used in turn: the first create is refused with -1068, the second succeeds.
    server.route("POST", kCreatePath, std::vector<devservice::Reply> { entitytest::serviceError(-1068), ok(createdOrder()) });
    auto form = openForm();
    tapView(*form->sureButton());
    ASSERT_TRUE(waitSettling([] { return hudText() == "服务商品库存不足"; }));
    EXPECT_EQ(payPagesMade(), 0u);
    // The message is taken away first, so the second tap meets the plain form.
    ui::HUD::dismiss();
    settle();
    tapView(*form->sureButton());
    settleAll();
    EXPECT_EQ(server.requestCount(kCreatePath), 2u);
    EXPECT_EQ(payPagesMade(), 1u);
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, BackFromBindingShowsTheServicesNumber)
{
    // An empty answer is still an answer: the form knows there is no phone and stays usable,
    // unlike after a failed request.
    auto form = openForm(990, "");
    EXPECT_EQ(form->phoneNumberLabel()->text(), "");
    tapView(*form->phoneView());
    ASSERT_EQ(bindings.size(), 1u);
    auto callback = bindings[0].any<CallBackPhone>("CallBackPhone");
    // The callback is run while the binding page is still on top, so the masked number below comes
    // from the callback and not from a new request.
    ASSERT_TRUE(callback);
    (*callback)("13900001111");
    EXPECT_EQ(form->phoneNumberLabel()->text(), "139****1111");
    // The service now gives a number other than the callback's. The label can end on 139****2222
    // only if the form asked again when it reappeared; 139****1111 would mean it kept the
    // callback's number.
    server.route("POST", kPhonePath, ok(Json("13900002222")));
    size_t asked = server.requestCount(kPhonePath);
    nav->popViewController(false);
    settleAll();
    EXPECT_EQ(server.requestCount(kPhonePath), asked + 1);
    EXPECT_EQ(form->phoneNumberLabel()->text(), "139****2222");
}

// The order form's failure offline: the commodity is stored but the phone
// does not come. The form is covered by the failure with "点击重试" (nothing
// of it offered), never told "您尚未绑定手机号码"; the retry once the service
// answers shows the form with her number.
TEST_F(ZAVOMakeCommodityOrderViewControllerTest, TheOrderFormsFailureOfflineIsToldWithARetry)
{
    auto commodity = context().insert<Commodity>();
    commodity->setCommodityId("C2007");
    commodity->setCommodityName("亲子音乐早教课 · 体验课");
    commodity->setPayAmount(990);
    // The failure is routed before the push, so the very first phone request fails and no number
    // has ever been known.
    server.route("POST", kPhonePath, devservice::Reply(503, "text/plain", ""));
    auto form = ui::ViewController::make<ZAVOMakeCommodityOrderViewController>();
    form->setCommodityId("C2007");
    form->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(form, false);
    settleAll();

    // This is a plain pointer into the form's views, so it is used only up to the tap on retry,
    // after which the failure is gone.
    auto* failure = shownFailure(*form);
    ASSERT_TRUE(failure) << "a number that did not come is told as a failure";
    EXPECT_EQ(failure->message(), "网络不给力");
    // 64 + 603 = 667: the failure reaches from under the title bar to the bottom of the screen.
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 64, 375, 603 })) << "the form is covered";
    // The button's bounds are converted to window coordinates, since its own frame would be
    // relative to the failure view and could not be compared with 64 and 667.
    ui::Rect retry = failure->retryButton()->convertRectTo(failure->retryButton()->bounds(), nullptr);
    EXPECT_GE(retry.minY(), 64);
    EXPECT_LE(retry.maxY(), 667) << "点击重试 whole on screen";
    // Nothing of the form answers: 确认下单 lies under the failure, and
    // asked directly it says nothing about her account.
    form->makeOrder();
    // Gives an alert or a message time to appear; checked at once, their absence would prove
    // little.
    settle(0.5);
    EXPECT_TRUE(bindings.empty());
    EXPECT_NE(hudText(), ZAVOMakeCommodityOrderViewController::kNoPhoneMessage);
    // The no-phone message is normally shown in an alert and not in the HUD, so the texts on the
    // whole window are searched too.
    auto texts = ui::shownTexts(*window);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), ZAVOMakeCommodityOrderViewController::kNoPhoneMessage), texts.end());
    EXPECT_EQ(server.requestCount(kCreatePath), 0u);

    server.route("POST", kPhonePath, ok(Json("13812345678")));
    size_t asked = server.requestCount(kPhonePath);
    tapView(*failure->retryButton());
    settleAll();
    EXPECT_EQ(server.requestCount(kPhonePath), asked + 1);
    EXPECT_FALSE(shownFailure(*form));
    EXPECT_EQ(form->phoneNumberLabel()->text(), "138****5678");
    EXPECT_EQ(hudText(), "");

    // Known once, a later failure keeps the number and only says so.
    server.route("POST", kPhonePath, devservice::Reply(503, "text/plain", ""));
    // Opening the binding page and popping it makes the form appear again, which is what starts
    // the second phone request, this time a failing one.
    tapView(*form->phoneView());
    ASSERT_EQ(bindings.size(), 1u);
    nav->popViewController(false);
    settleAll();
    EXPECT_FALSE(shownFailure(*form));
    EXPECT_EQ(form->phoneNumberLabel()->text(), "138****5678");
}

// With the service slow, the form getting her phone says so with the
// loading form and does not look ready: "确认下单" is dimmed and a tap on it
// neither orders nor tells her she has no phone. Her number, once it comes,
// shows and the button comes alive.
TEST_F(ZAVOMakeCommodityOrderViewControllerTest, OrderFormShowsItsLoadingSign)
{
    auto commodity = context().insert<Commodity>();
    commodity->setCommodityId("C2007");
    commodity->setCommodityName("亲子音乐早教课 · 体验课");
    commodity->setPayAmount(990);
    server.route("POST", kPhonePath, ok(Json("13812345678")));
    // Held before the push, so that the request made on the first appearance is the one that
    // waits.
    server.hold("POST", kPhonePath);
    auto form = ui::ViewController::make<ZAVOMakeCommodityOrderViewController>();
    form->setCommodityId("C2007");
    form->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(form, false);
    // Waits until the request has really reached the service; the extra half second then lets the
    // loading form show.
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    settle(0.5);
    EXPECT_EQ(hudText(), "加载中") << "getting her phone";
    EXPECT_EQ(form->phoneNumberLabel()->text(), "");
    EXPECT_FALSE(form->sureButton()->isEnabled());
    EXPECT_LT(form->sureButton()->alpha(), 1) << "确认下单 looks ready while her phone is not known";
    // The tap is made although the button is disabled, to show that it does nothing and not merely
    // that it looks dimmed.
    tapView(*form->sureButton());
    settle(0.5);
    EXPECT_EQ(server.requestCount(kCreatePath), 0u);
    auto texts = ui::shownTexts(*window);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), ZAVOMakeCommodityOrderViewController::kNoPhoneMessage), texts.end());

    server.releaseAll();
    settleAll();
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(form->phoneNumberLabel()->text(), "138****5678");
    EXPECT_TRUE(form->sureButton()->isEnabled());
    EXPECT_EQ(form->sureButton()->alpha(), 1);

    // Known once, a later appearance asks again without the loading form.
    server.hold("POST", kPhonePath);
    tapView(*form->phoneView());
    settle(1);
    nav->popViewController(false);
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    settle(0.5);
    // The request is still held at this point, so the form is living on the number it already
    // knew.
    EXPECT_EQ(hudText(), "");
    EXPECT_TRUE(form->sureButton()->isEnabled());
    server.releaseAll();
    settleAll();
}

TEST_F(ZAVOMakeCommodityOrderViewControllerTest, AFormWithoutItsCommodityLoadsIt)
{
    server.route("POST", kPhonePath, ok(Json("13812345678")));
    // The form is made through the registry with its id as an argument, the way a link opens it,
    // and no commodity is stored beforehand.
    auto form = std::dynamic_pointer_cast<ZAVOMakeCommodityOrderViewController>(
        registry().makeScreen("ZAVOMakeCommodityOrderViewController", { { "commodityId", std::string("C2007") } }));
    ASSERT_TRUE(form);
    // Only the commodity is held while the phone may answer, so the commodity alone is what keeps
    // the button inert.
    server.hold("GET", "/rest/commodity/detail.json");
    nav->pushViewController(form, false);
    settle();
    tapView(*form->sureButton());
    EXPECT_EQ(server.requestCount(kCreatePath), 0u) << "inert until the commodity is known";
    server.releaseAll();
    settleAll();
    ASSERT_TRUE(form->commodity());
    // The label is compared with the loaded commodity's own amount, so the test does not depend on
    // the price the service's sample carries.
    EXPECT_EQ(form->commodityPriceLabel()->text(), "￥" + ZAVOShopMoney::yuanText(form->commodity()->payAmount()));
}

// Against the remembering stand-in the form offers the signed-in buyer's
// own phone: the demo user's account phone, the samples' buyer hers.
TEST_F(ZAVOMakeCommodityOrderViewControllerTest, TheFormOffersTheBuyersOwnPhone)
{
    auto accounts = installRememberingService();
    struct Case {
        int32_t uid;
        const char* shown;
    };
    // The two numbers end differently, so a form showing one fixed phone would fail for one of the
    // buyers.
    const Case cases[] = { { 100231, "138****8000" }, { kMe, "138****5678" } };
    for (const Case& c : cases) {
        signIn(c.uid);
        // The token is issued by the service's own sessions for this uid, so the phone request is
        // answered for the buyer of this row and not for the one before.
        platform::UserDefaults::standard().setString("token", accounts->sessions()->issue(c.uid));
        auto form = ui::ViewController::make<ZAVOMakeCommodityOrderViewController>();
        form->setCommodityId("C2005");
        form->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(form, false);
        settleAll();
        EXPECT_EQ(form->phoneNumberLabel()->text(), c.shown) << c.uid;
        nav->popViewController(false);
        settleAll();
    }
}

} // namespace
