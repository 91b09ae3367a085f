// The commodity page as a user meets it: opened by the route with a
// commodity's id, filled from the service stand-in, booked, shared and
// asked about its deposit.
#include "frame/core/ZAVOFeatureActions.h"
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/commodity/ZAVOCommodityDetailViewController.h"

#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/system/SysConfig.h"

namespace {

using platform::Json;
using entitytest::ok;
using platform::sdk::QQApiInterface;
using platform::sdk::WXApi;

// The stubbed route, the held route and the request counts all use this one path, so what a test
// serves and what it counts cannot drift apart.
constexpr const char* kDetailPath = "/rest/commodity/detail.json";

class ZAVOCommodityDetailViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        platform::sdk::resetStandInsForTests();
        ZAVOShareView::resetForTests();
        // These are the two screens that the booking button can lead to. Tests look a screen up
        // with lastMade and read its arguments instead of driving the real form.
        recordScreens({ "ZAVOMakeCommodityOrderViewController", "ZAVOLoginViewController" });
        // QQ is installed and logged in, so the sheet offers its targets.
        platform::UserDefaults::standard().setString(ZAVOQQHTTPClient::kTokenKey, "qq-token");
        platform::UserDefaults::standard().setString(ZAVOQQHTTPClient::kOpenIdKey, "qq-open-id");
        // The prefix ends in a slash because the expected share link is the prefix followed
        // directly by the commodity's id.
        setPrefix("http://127.0.0.1:8090/web/commodity/");
    }
    // The singletons are cleared before the base fixture goes down, so a sheet or login prompt
    // left open by one test cannot be found by the next.
    void TearDown() override
    {
        ZAVOShareView::resetForTests();
        ZAVOPromptLoginView::dismiss();
        platform::sdk::resetStandInsForTests();
        ZAVOShopScreenTestFixture::TearDown();
    }
    // Truncating first leaves one SysConfig row, so a second call within a test replaces the
    // prefix instead of adding a rival row. Call it before opening the page that shall share with
    // the new prefix.
    static void setPrefix(const std::string& prefix)
    {
        auto& context = platform::store::Context::defaultContext();
        context.truncate<SysConfig>();
        context.importFromObject<SysConfig>(Json { { "commodityDetailPrefix", prefix } });
    }
    static Json photo(const std::string& id, const std::string& url)
    {
        return { { "attId", id }, { "fileUrl", url }, { "width", 240 }, { "height", 240 }, { "type", 0 } };
    }
    // Amounts are whole hundredths of a yuan: 12800 is shown as 128.00, 9900 as 99.00 and the
    // deposit of 5000 as 50.00. Only the sold-out flag and the description vary between tests; the
    // id C2005 and the name are repeated literally in the expectations.
    Json commodity(bool sellOut = false, const std::string& desc = "恒温独立泳池，含游泳后抚触和洗澡。")
    {
        return { { "commodityId", "C2005" }, { "commodityName", "婴儿游泳 单次体验" }, { "price", 12800 },
            { "discountPrice", 9900 }, { "payAmount", 5000 }, { "sellOut", sellOut }, { "commodityTag", 1 },
            { "commodityDesc", desc },
            { "mainAtts",
                { photo("cm-1", server.url("images/shop/commodity1.png")), photo("cm-2", server.url("images/shop/commodity2.png")),
                    photo("cm-3", server.url("images/shop/commodity3.png")) } },
            { "descAtts", Json::array() },
            { "vendor", { { "vendorId", "V1003" }, { "uid", 20103 }, { "shopName", "贝贝乐婴儿游泳馆" }, { "type", 1 },
                            { "distance", 860.2 }, { "fansCount", 205 } } } };
    }
    // Goes through the feature registry as a tap elsewhere in the app would, then waits for the
    // load to end before taking the top screen. The result is null when the top screen is of
    // another class, so callers assert it first. Route the reply before calling this, because the
    // page asks as soon as it loads.
    std::shared_ptr<ZAVOCommodityDetailViewController> openDetail(const std::string& id = "C2005")
    {
        registry().perform(ZAVOFeatureActions::kGotoCommodityDetail, { { "commodityId", id } });
        settleAll();
        return std::dynamic_pointer_cast<ZAVOCommodityDetailViewController>(topScreen());
    }
    // The half second lets whatever the button brings up, the share sheet or a guest's login
    // prompt, finish appearing before the test looks.
    void tapMore(ZAVOCommodityDetailViewController& page)
    {
        tapView(*page.titleView()->rightButton());
        settle(0.5);
    }
    // Returns void because a fatal gtest assertion may only stand in a void function. When the
    // target is missing, the assertion leaves this helper but not the calling test.
    void tapTarget(ZAVOCommodityDetailViewController& page, const std::string& title)
    {
        tapMore(page);
        auto button = ZAVOShareView::sharedView()->targetButton(title);
        ASSERT_TRUE(button) << title;
        // Layout has to run before centreOf, since the tap is sent to a point in the window and a
        // stale frame would give the wrong point.
        window->layoutForDisplay();
        window->tap(centreOf(*button));
        settle(0.5);
    }
    static std::string title(const ui::Button& button) { return button.currentTitle(); }
};

TEST_F(ZAVOCommodityDetailViewControllerTest, ThePageShowsTheCommodityInYuan)
{
    server.route("GET", kDetailPath, ok(commodity()));
    auto page = openDetail();
    ASSERT_TRUE(page);
    auto sent = server.lastRequest(kDetailPath);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->param("commodityId"), "C2005");
    EXPECT_EQ(page->titleView()->title(), "商品详情");
    EXPECT_EQ(page->titleLabel()->text(), "婴儿游泳 单次体验");
    // The badge carries the currency sign, while the struck list price below is the bare figure.
    EXPECT_EQ(title(*page->discountPriceButton()), "￥99.00");
    EXPECT_EQ(page->priceLabel()->text(), "128.00");
    ASSERT_TRUE(page->priceLabel()->attributedText());
    // Comparing with a filled optional makes a missing strikethrough attribute fail just as a
    // false one does.
    EXPECT_EQ(page->priceLabel()->attributedText()->attributesAt(0).strikethrough, std::optional<bool>(true));
    EXPECT_EQ(page->appointmentLabel()->text(), "预约定金:");
    EXPECT_EQ(page->appointmentPriceLabel()->text(), "￥50.00");
    EXPECT_EQ(page->imageCycleScrollView()->imagesArray().size(), 3u);
    EXPECT_EQ(page->imageCycleScrollView()->height(), page->view()->width()) << "as high as the screen is wide";
    EXPECT_DOUBLE_EQ(page->commodityTitlePriceView()->top(), page->imageCycleScrollView()->bottom());
    ASSERT_TRUE(page->commodityDescView());
    // The extra 49 is the height of the booking bar. Without it the end of the description could
    // not be scrolled clear of the bar lying over the bottom of the page.
    EXPECT_DOUBLE_EQ(page->scrollView()->contentSize().height, page->commodityDescView()->bottom() + 49);
    EXPECT_DOUBLE_EQ(page->appointmentToolBar()->bottom(), page->view()->height());
    EXPECT_DOUBLE_EQ(page->appointmentNowButton()->width(), 140);
    expectScreenshot("commodity-detail");
}

TEST_F(ZAVOCommodityDetailViewControllerTest, TheTitleBarFillsInAsThePhotosScrollAwayAndTheBookingBarIsOpaque)
{
    // The 600 characters make the description tall, so there is page enough to scroll beneath the
    // title bar.
    server.route("GET", kDetailPath, ok(commodity(false, std::string(600, 'x'))));
    auto page = openDetail();
    ASSERT_TRUE(page);
    auto& background = page->titleView()->backGroundImgView();
    // At first the background is not in the view tree at all, rather than present with an alpha of
    // zero. The loop below therefore asserts the superview before it reads the alpha.
    EXPECT_FALSE(background->superview()) << "clear over the photos at first";
    // The photos are as high as the screen is wide (375); the bar ends at 64.
    const double under = page->imageCycleScrollView()->height() - page->titleView()->frame().maxY();
    // With photos 375 high and a bar ending at 64, the fade runs over 375 - 64 = 311 points. An
    // offset of 155.5 gives an alpha of 0.5, 311 gives 1, and 611 stays at 1 because the fade is
    // capped.
    const std::pair<double, double> steps[] = { { under / 2, 0.5 }, { under, 1 }, { under + 300, 1 }, { 0, 1 } };
    for (auto [offset, alpha] : steps) {
        SCOPED_TRACE(offset);
        // Only the offset is set; the page has to hear of it through its scroll delegate, so this
        // also covers the relay between the scroll view and scrollViewDidScroll.
        page->scrollView()->setContentOffset({ 0, offset });
        ASSERT_TRUE(background->superview());
        EXPECT_DOUBLE_EQ(background->alpha(), alpha);
    }
    // The name and the vendor pass under an opaque bar.
    page->scrollView()->setContentOffset({ 0, page->commodityTitlePriceView()->top() });
    EXPECT_DOUBLE_EQ(background->alpha(), 1);
    EXPECT_FALSE(page->appointmentToolBar()->isTranslucent()) << "the description never shows through the deposit";
    expectScreenshot("shop-commodity-detail-scrolled");
}

TEST_F(ZAVOCommodityDetailViewControllerTest, BookingOpensTheOrderFormUnlessSoldOut)
{
    // The first three fields set the scene and the button's title; form and login say which screen
    // the tap must bring. At most one of them is true, and a sold-out commodity brings neither.
    struct Case {
        bool sellOut;
        bool guest;
        const char* buttonTitle;
        bool form, login;
    };
    // The sold-out row runs signed in, so what keeps the order form away there is the commodity's
    // state and not a missing login.
    const Case cases[] = {
        { false, false, "立即预约", true, false },
        { false, true, "立即预约", false, true },
        { true, false, "已售罄", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttonTitle + std::string(c.guest ? " guest" : ""));
        if (c.guest)
            beGuest();
        else
            signIn(kMe);
        // The first case records an order form. Without clearing, lastMade would find that form
        // again in the guest and sold-out cases.
        made.clear();
        server.route("GET", kDetailPath, ok(commodity(c.sellOut)));
        auto page = openDetail();
        ASSERT_TRUE(page);
        auto& book = *page->appointmentNowButton();
        EXPECT_EQ(title(book), c.buttonTitle);
        // Both sides are booleans, so this checks two things at once: a sold-out button is grey,
        // and a bookable one is not.
        EXPECT_EQ(book.backgroundColor() == ui::Color::rgb(221, 221, 221), c.sellOut);
        tapView(book);
        settle();
        auto form = lastMade("ZAVOMakeCommodityOrderViewController");
        EXPECT_EQ(bool(form), c.form);
        if (form) {
            EXPECT_EQ(form->arguments().text("commodityId"), std::optional<std::string>("C2005"));
        }
        EXPECT_EQ(ZAVOPromptLoginView::isShowing(), c.login);
        // The prompt is shared by the whole app, so it is dismissed here and the page popped;
        // otherwise the next case would start with this case's prompt or page still up.
        ZAVOPromptLoginView::dismiss();
        nav->popToRootViewController(false);
        settle();
    }
}

// With the service slow, the page waiting for its commodity (on opening and
// after "点击重试") shows nothing of one and offers nothing: no name or
// vendor, no deposit bar, no "更多"; a tap where "立即预约" stands opens no
// order form. Once the commodity comes it shows whole and books.
TEST_F(ZAVOCommodityDetailViewControllerTest, DetailActionsHiddenWhileItLoads)
{
    // Returns the names of the parts not hidden, so a failed comparison prints which part was
    // wrongly shown or missing. It reads each view's own hidden flag, not that of its parents.
    const auto offered = [](ZAVOCommodityDetailViewController& page) {
        std::vector<std::string> parts;
        const std::pair<const char*, const ui::View*> shown[] = {
            { "name and vendor", page.commodityTitlePriceView().get() },
            { "deposit bar", page.appointmentToolBar().get() },
            { "更多", page.titleView()->rightButton().get() },
        };
        for (const auto& [name, view] : shown)
            if (!view->isHidden())
                parts.push_back(name);
        return parts;
    };
    const std::vector<std::string> none;
    const std::vector<std::string> all { "name and vendor", "deposit bar", "更多" };
    // Taps the point in the window where the button lies instead of the button itself, so the hit
    // goes to whatever really takes touches there. The record is cleared first, so the result
    // speaks of this tap alone.
    const auto bookWhereTheButtonStands = [this](ZAVOCommodityDetailViewController& page) {
        made.clear();
        window->layoutForDisplay();
        window->tap(centreOf(*page.appointmentNowButton()));
        settle(0.5);
        return bool(lastMade("ZAVOMakeCommodityOrderViewController"));
    };

    server.route("GET", kDetailPath, ok(commodity()));
    server.hold("GET", kDetailPath);
    // The route is performed directly here because openDetail would call settleAll, which waits
    // for things to come to rest while the reply is being held.
    registry().perform(ZAVOFeatureActions::kGotoCommodityDetail, { { "commodityId", std::string("C2005") } });
    // Waiting until the server holds the request proves that the page has asked and is still
    // without an answer, which is the state examined below.
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOCommodityDetailViewController>(topScreen());
    ASSERT_TRUE(page);
    // The loading form shows that a load is really under way, so the empty list below is not just
    // a page that never began.
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_EQ(offered(*page), none) << "while the commodity loads";
    EXPECT_FALSE(bookWhereTheButtonStands(*page)) << "nothing booked before the commodity came";
    server.releaseAll();
    settleAll();
    ASSERT_TRUE(page->commodity());
    EXPECT_EQ(offered(*page), all);
    EXPECT_TRUE(bookWhereTheButtonStands(*page));
    nav->popToRootViewController(false);
    settle();

    // A failed first load, then a retry on a slow service.
    server.route("GET", kDetailPath, devservice::Reply(503, "text/plain", ""));
    page = openDetail();
    ASSERT_TRUE(page);
    ASSERT_TRUE(shownFailure(*page));
    // The good reply and the hold must both be in place before the retry is tapped, since the tap
    // sends the request.
    server.route("GET", kDetailPath, ok(commodity()));
    server.hold("GET", kDetailPath);
    tapView(*shownFailure(*page)->retryButton());
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    settle(0.5);
    // The failure leaves when the retry starts, not when it succeeds. The parts must therefore be
    // hidden themselves, because no cover lies over them any more.
    EXPECT_FALSE(shownFailure(*page));
    EXPECT_EQ(hudText(), "加载中");
    EXPECT_EQ(offered(*page), none) << "while the retry loads";
    EXPECT_FALSE(bookWhereTheButtonStands(*page)) << "nothing booked while the retry loads";
    server.releaseAll();
    settleAll();
    EXPECT_EQ(offered(*page), all);
    EXPECT_EQ(page->appointmentPriceLabel()->text(), "￥50.00");
}

// With no id the page still opens, but the detail path is never requested, the booking button
// makes no form and the share sheet stays down.
TEST_F(ZAVOCommodityDetailViewControllerTest, WithoutAnIdNothingIsAskedBookedOrShared)
{
    // No id: nothing asked, nothing booked, nothing to share.
    auto empty = openDetail("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(server.requestCount(kDetailPath), 0u);
    tapView(*empty->appointmentNowButton());
    EXPECT_FALSE(lastMade("ZAVOMakeCommodityOrderViewController"));
    tapMore(*empty);
    // The sheet is a shared view, so it may exist in a window without being open. It counts as
    // open only when its content also starts above 667, the bottom edge of the screen.
    EXPECT_FALSE(ZAVOShareView::sharedView()->superview() && ZAVOShareView::sharedView()->contentVew()->top() < 667);
}

// While the service refuses, the page is the failure with "点击重试": no
// deposit without a figure and no booking (a tap where "立即预约" lies books
// nothing); a retry that fails tells it again, and one once the service
// serves shows the commodity and books it.
TEST_F(ZAVOCommodityDetailViewControllerTest, RefusedTheFailureCoversThePageAndRetryBringsTheCommodityOnceServed)
{
    server.route("GET", kDetailPath, devservice::Reply(503, "text/plain", ""));
    auto page = openDetail();
    ASSERT_TRUE(page);
    // This pointer serves only up to the first retry. A retry takes the failure off the page and a
    // new failure brings one back, so later steps ask shownFailure again.
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");
    // The cover starts under the title bar at 64 and is 603 high, reaching 64 + 603 = 667, the
    // bottom of the screen. It thus lies over the booking bar but leaves the title bar free.
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 64, 375, 603 }));
    tapView(*page->appointmentNowButton());
    EXPECT_FALSE(lastMade("ZAVOMakeCommodityOrderViewController")) << "nothing to book on a failure";

    tapView(*failure->retryButton());
    settleAll();
    // One request came from opening the page and one from the retry, so a single tap asks exactly
    // once.
    EXPECT_EQ(server.requestCount(kDetailPath), 2u);
    ASSERT_TRUE(shownFailure(*page)) << "a retry that fails tells it again";

    server.route("GET", kDetailPath, ok(commodity()));
    tapView(*shownFailure(*page)->retryButton());
    settleAll();
    EXPECT_FALSE(shownFailure(*page));
    ASSERT_TRUE(page->commodity());
    EXPECT_EQ(page->appointmentPriceLabel()->text(), "￥50.00");
    tapView(*page->appointmentNowButton());
    EXPECT_TRUE(lastMade("ZAVOMakeCommodityOrderViewController"));
}

TEST_F(ZAVOCommodityDetailViewControllerTest, AGuestsShareButtonAsksForTheLogin)
{
    server.route("GET", kDetailPath, ok(commodity()));
    auto page = openDetail();
    ASSERT_TRUE(page);
    // The user becomes a guest after the page has opened, so the login must be checked when the
    // button is tapped and not remembered from the load.
    beGuest();
    tapMore(*page);
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(QQApiInterface::log().calls().size(), 0u);
}

TEST_F(ZAVOCommodityDetailViewControllerTest, QQTargetsShareByTypeAndTellAFailure)
{
    server.route("GET", kDetailPath, ok(commodity()));
    auto page = openDetail();
    ASSERT_TRUE(page);
    struct Case {
        const char* target;
        std::optional<int> result;
        const char* hud;
        const char* call;
    };
    const Case cases[] = {
        { "QQ", QQApiInterface::kSendSuccess, "", "sendReq" },
        { "QQ空间", QQApiInterface::kSendSuccess, "", "SendReqToQZone" },
        { "QQ", QQApiInterface::kQQNotInstalled, "您的手机没有安装QQ", "sendReq" },
        { "QQ", QQApiInterface::kQQNotSupportApiWithErrorShow, "分享失败", "sendReq" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.hud);
        // The log is cleared and the answer scripted before the tap, because the tap does the
        // sending. The count below then covers this case only.
        QQApiInterface::log().clear();
        QQApiInterface::script().sendResult = c.result;
        tapTarget(*page, c.target);
        EXPECT_EQ(hudText(), c.hud);
        // The two counts add up to one, and the lookup below finds the expected call, so together
        // they show that the right method was used and the other was not.
        EXPECT_EQ(QQApiInterface::log().count("sendReq") + QQApiInterface::log().count("SendReqToQZone"), 1u);
        auto* call = QQApiInterface::log().last(c.call);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->arguments.value("url", ""), "http://127.0.0.1:8090/web/commodity/C2005");
        EXPECT_EQ(call->arguments.value("title", ""), "婴儿游泳 单次体验");
        // The wait gives this case's message time to go, so the next case does not read it as its
        // own.
        settle(3);
    }
}

TEST_F(ZAVOCommodityDetailViewControllerTest, WeChatGetsTheFirstHundredCharacters)
{
    // In UTF-8 this is 98 * 3 + 4 = 298 bytes, yet it counts as 98 + 2 = 100 UTF-16 units. A limit
    // counted in bytes or in code points would fail the cases below.
    const std::string hundred = [] {
        std::string text;
        for (int i = 0; i < 98; ++i)
            text += "游";
        return text + "😀"; // a pair of surrogates: 100 units in all
    }();
    struct Case {
        std::string desc;
        std::string prefix;
        int scene;
        std::string shared;
        std::string link;
    };
    // Exactly 100 units pass whole, and 101 lose the last character. In the third row the emoji
    // takes units 100 and 101, so a cut at 100 would halve it; the whole emoji goes, its 4 bytes
    // dropped by substr, and 99 units remain. The last two rows want media tags removed whichever
    // case their opening word has, and the trailing space trimmed.
    const Case cases[] = {
        { hundred, "http://127.0.0.1:8090/web/commodity/", 0, hundred, "http://127.0.0.1:8090/web/commodity/C2005" },
        { hundred + "泳", "http://127.0.0.1:8090/web/commodity/", 1, hundred, "http://127.0.0.1:8090/web/commodity/C2005" },
        { "游" + hundred, "", 0, "游" + hundred.substr(0, hundred.size() - 4), "" }, // the pair is not split
        // The media tags of the description are not text a chat can show.
        { "独立套房，一日六餐。{#ZAVO class=image value=cd-C2003/ZAVO#}", "", 0, "独立套房，一日六餐。", "" },
        { "{#zavo class=image value=cd-C2001/ZAVO#}前{#ZAVO class=video value=abcde/ZAVO#}后 ", "", 1, "前后", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // The prefix and the reply are set before the page opens, so each case gets a fresh page
        // built from its own data.
        setPrefix(c.prefix);
        server.route("GET", kDetailPath, ok(commodity(false, c.desc)));
        auto page = openDetail();
        ASSERT_TRUE(page);
        tapTarget(*page, c.scene == 0 ? "微信" : "朋友圈");
        auto* sent = WXApi::log().last("sendReq");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->arguments["title"], ZAVOCommodityDetailViewController::kShareTitle);
        EXPECT_EQ(sent->arguments["description"], c.shared);
        EXPECT_EQ(sent->arguments["scene"], c.scene);
        EXPECT_EQ(sent->arguments["webpageUrl"], c.link);
        EXPECT_EQ(sent->arguments["thumbImage"], "sharelogo");
        nav->popToRootViewController(false);
        settle(2);
    }
}

TEST_F(ZAVOCommodityDetailViewControllerTest, WithoutWeChatAnAlert)
{
    server.route("GET", kDetailPath, ok(commodity()));
    auto page = openDetail();
    ASSERT_TRUE(page);
    // The sheet is opened and closed once while WeChat counts as installed, and the app is taken
    // away only afterwards. The target must still be offered then, so its absence is met on the
    // tap.
    tapMore(*page);
    ZAVOShareView::dismiss();
    settle(0.5);
    WXApi::script().installed = false;
    tapTarget(*page, "朋友圈");
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "请安装最新的微信客户端");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "确定");
    // The alert takes the place of the share: nothing may be handed to WeChat when it is not
    // installed.
    EXPECT_EQ(WXApi::log().count("sendReq"), 0u);
}

TEST_F(ZAVOCommodityDetailViewControllerTest, TheHelpButtonOpensTheDepositPage)
{
    server.route("GET", kDetailPath, ok(commodity()));
    auto page = openDetail();
    ASSERT_TRUE(page);
    tapView(*page->explainButton());
    settleAll();
    auto web = lastMade("ZAVOBaseWebViewController");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->arguments().text("title"), std::optional<std::string>("什么是预约金?"));
    // The expected address is the site's root followed by kDefaultDepositExplainPath, the path
    // used when the configuration names none.
    EXPECT_EQ(web->arguments().text("url"),
        std::optional<std::string>("http://127.0.0.1:8090/web/h5/activity/1/3dc493da-00d0-45f7-9d43-07c93956e766.html"));
}

TEST_F(ZAVOCommodityDetailViewControllerTest, AFailureShowsItsErrorAndTheNetworkReloads)
{
    server.route("GET", kDetailPath, entitytest::serviceError(-1032));
    // Performed without openDetail, whose settleAll could outlast the error message; here the text
    // is read just after the reply has been delivered.
    registry().perform(ZAVOFeatureActions::kGotoCommodityDetail, { { "commodityId", std::string("C2005") } });
    waitDelivered();
    settle(0.1);
    EXPECT_EQ(hudText(), "验证码错误");
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOCommodityDetailViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->commodity());
    EXPECT_EQ(title(*page->appointmentNowButton()), "立即预约");

    // A reply that is no object is a failure too.
    server.route("GET", kDetailPath, ok(Json::array()));
    server.clearRequests();
    page->refresh();
    settleAll();
    EXPECT_FALSE(page->commodity());

    // A sold-out commodity is served this time, so the changed button title proves the page was
    // filled from the new reply.
    server.route("GET", kDetailPath, ok(commodity(true)));
    // Earlier requests are forgotten, so the count of one below belongs to the network
    // notification alone and also rules out a double reload.
    server.clearRequests();
    platform::NotificationCenter::defaultCenter().post(ZAVONetWorkManage::kNetWorkChangeNotification, nullptr,
        Json { { ZAVONetWorkManage::kNetWorkStatueKey, "ReachableViaWiFi" } });
    settleAll();
    EXPECT_EQ(server.requestCount(kDetailPath), 1u);
    ASSERT_TRUE(page->commodity());
    EXPECT_EQ(title(*page->appointmentNowButton()), "已售罄");
    expectScreenshot("commodity-detail-sold-out");
}

} // namespace
