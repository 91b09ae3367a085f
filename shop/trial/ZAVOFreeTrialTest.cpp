// Free trials as a user meets them: the trial list by state, its pages and
// its web addresses; the user's applications; where the trial navigation
// leads. Replies from the service stand-in, taps through the window.
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/trial/ZAVOAccountWelfareTableCell.h"
#include "shop/trial/ZAVOAccountWelfareTableView.h"
#include "shop/trial/ZAVOFreeUseTableView.h"
#include "shop/trial/ZAVOFreeUseViewController.h"
#include "shop/trial/ZAVOFreeUserTableCell.h"
#include "shop/trial/ZAVOTryItemAction.h"

#include "frame/startup/ZAVOFrameRegistration.h"
#include "frame/startup/ZAVOSystemHandle.h"
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebView.h"
#include "service/shop/TryItem.h"
#include "service/shop/TryOrder.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "tools/devservice/ServiceMemory.h"

#include <algorithm>

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::paramsOf;

constexpr const char* kItemsPath = "/rest/try/item/list.json";
constexpr const char* kOrdersPath = "/rest/try/order/list.json";
// The manual clock stands in 2023.
constexpr const char* kPast = "2016-11-30 23:59:59";
// Against that clock a trial ending at kPast is over, one starting at kFuture has not begun, and
// one ending at kFuture is still running.
constexpr const char* kFuture = "2030-06-01 00:00:00";

// Builds one row of the trial list reply. A tryOrderId of 0 means the user has not applied, any
// other value in these tests that they have. A missing date leaves its key out of the row instead
// of sending null or an empty text. The detail address is on the host that the credentials test
// below treats as our own, so opening it adds uid and token.
Json trial(int64_t id, std::optional<std::string> start, std::optional<std::string> end, int64_t order, int64_t num = 20)
{
    Json row = { { "tryItemId", id }, { "tryDesc", "试用 " + std::to_string(id) }, { "num", num },
        { "picUrl", "http://127.0.0.1:1/trial.png" }, { "detailUrl", "http://127.0.0.1:8090/site/try/" + std::to_string(id) + ".html" },
        { "tryOrderId", order } };
    if (start)
        row["startTime"] = *start;
    if (end)
        row["endTime"] = *end;
    return row;
}

class ZAVOFreeTrialTest : public ZAVOShopScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOShopScreenTestFixture::SetUp();
        // Web pages are recorded instead of loaded, so a test can read the address and title each
        // was opened with. Tests that need a real page call ZAVOFrameRegistration::registerAll
        // afterwards to put it back.
        recordScreens({ "ZAVOBaseWebViewController" });
    }
    // Goes through the navigation and lets the list's request finish. The cast gives null when
    // some other screen is on top, so callers assert the result before using it.
    std::shared_ptr<ZAVOFreeUseViewController> openTrials()
    {
        ZAVOTryItemAction::gotoFreeUseList();
        settleAll();
        return std::dynamic_pointer_cast<ZAVOFreeUseViewController>(topScreen());
    }
    std::shared_ptr<ZAVOFreeUserTableCell> trialRow(ZAVOFreeUseViewController& page, int64_t row)
    {
        // The layout pass comes first so that the rows of the latest reload have cells to hand
        // out. The result is null when the row has no cell.
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOFreeUserTableCell>(
            page.tableView()->tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    // The trial's page opened from the list, and that list.
    struct TrialForm {
        std::shared_ptr<ZAVOFreeUseViewController> list;
        // Stays null on any failure, while list and title may already be set, so a test has to
        // assert the page before it touches the other two.
        std::shared_ptr<ZAVOBaseWebViewController> page;
        std::string title; // the trial's, its page's too
    };
    // Against the stand-in that remembers, with the real web page: 福利社's
    // "免费试用" tile, then "免费申请" on the first row wholly on screen that
    // offers it, its page loaded (no page when something failed).
    TrialForm openTrialForm()
    {
        // The service has to be in place before the list opens, because opening it sends the first
        // request. The registration after it replaces the web page recorder from SetUp() with the
        // real controller.
        installRememberingService();
        ZAVOFrameRegistration::registerAll(registry());
        TrialForm form;
        registry().perform("ZAVOTryItemAction.gotoFreeUseList");
        settleAll();
        form.list = std::dynamic_pointer_cast<ZAVOFreeUseViewController>(topScreen());
        if (!form.list) {
            ADD_FAILURE() << "no trial list";
            return form;
        }
        window->layoutForDisplay();
        // The empty title check keeps the first match, as later rows would otherwise overwrite it.
        // Converting to a null view gives window coordinates, and a row whose bottom lies below
        // the window is passed over because its button might be out of reach of a tap.
        for (auto& shown : form.list->tableView()->tableview()->visibleCells())
            if (auto cell = std::dynamic_pointer_cast<ZAVOFreeUserTableCell>(shown); form.title.empty() && cell
                && cell->freeUseButton()->currentTitle() == "免费申请" && cell->convertRectTo(cell->bounds(), nullptr).maxY() <= window->bounds().height())
                form.title = cell->titleLabel()->text();
        if (form.title.empty()) {
            ADD_FAILURE() << "no trial open for applying on screen";
            return form;
        }
        tapView(*rowTitled(*form.list, form.title)->freeUseButton());
        std::shared_ptr<ZAVOBaseWebViewController> page;
        // The first wait stores the controller as soon as it is on top, and only then does the
        // second half dereference it, so the order of the two conditions matters. The document
        // title expected is the trial's own, not the "试用详情" of the title bar.
        if (!waitSettling([&] { return (page = std::dynamic_pointer_cast<ZAVOBaseWebViewController>(topScreen())) != nullptr; })
            || !pageShowing(*page->webView(), form.title)) {
            ADD_FAILURE() << "the trial's page did not show";
            return form;
        }
        settleAll();
        form.page = page;
        return form;
    }
    // The row of the list on screen with this title.
    std::shared_ptr<ZAVOFreeUserTableCell> rowTitled(ZAVOFreeUseViewController& list, const std::string& title)
    {
        // Only cells on screen are searched, so null can also mean that the row exists but is
        // scrolled away.
        window->layoutForDisplay();
        for (auto& shown : list.tableView()->tableview()->visibleCells())
            if (auto cell = std::dynamic_pointer_cast<ZAVOFreeUserTableCell>(shown); cell && cell->titleLabel()->text() == title)
                return cell;
        return nullptr;
    }
    // Waits for the page with this document title, loaded.
    bool pageShowing(ui::WebView& web, const std::string& documentTitle)
    {
        // Both halves are needed. Before a new load starts the view is idle but still has the old
        // title, and during a load the new title can be there before the page is complete.
        return waitSettling([&] {
            return !web.isLoading() && web.stringByEvaluatingJavaScriptFromString("document.title") == documentTitle;
        });
    }
    // The widget of the page's first control of that kind (and name, unless empty).
    static std::shared_ptr<ui::View> formControl(ui::WebView& web, const std::string& name, ui::WebFormControl::Kind kind)
    {
        // Controls and their widgets share one index, so the search walks the full list and keeps
        // the position of the match. An empty name takes the first control of the kind, which is
        // how the tests find the submit button. Null means the page has no such control.
        const auto& controls = web.document()->controls();
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].kind == kind && (name.empty() || controls[i].name == name))
                return web.controlView(i);
        return nullptr;
    }
    // The part of the window the keyboard leaves.
    double aboveTheKeyboard() const
    {
        // In window coordinates, like the positions it is compared with. It changes when the
        // keyboard comes or goes, so read it again after each step that may move the keyboard.
        return ui::Keyboard::shared().isVisible() ? ui::Keyboard::shownFrame().minY() : window->bounds().height();
    }
    // Scrolled into sight (above the keyboard) as a user drags the page, then tapped.
    void tapInSight(const ui::View& view)
    {
        // At most ten drags, so a control that cannot be brought into sight does not hang the
        // test. The tap below is made in any case, and the caller's next assertion then shows
        // whether it arrived.
        for (int drags = 0; drags < 10; ++drags) {
            window->layoutForDisplay();
            const double bottom = aboveTheKeyboard();
            const ui::Rect at = view.convertRectTo(view.bounds(), nullptr);
            // The control has to lie below the title bar, which ends at 64, and at least 10 points
            // above the keyboard or the window's bottom.
            if (at.minY() >= 64 && at.maxY() <= bottom - 10)
                break;
            const ui::Point from { window->bounds().width() - 5, bottom - 40 };
            // Aims to bring the control's top to 120, but moves no further than the finger has
            // room for. With a bottom of 667 and a control at 900, the 780 wanted becomes 507,
            // taking the finger from 627 up to 120; the next round does the rest. The bottom must
            // be at least 160, since std::clamp needs its lower bound not to exceed the upper one.
            const double dy = std::clamp(at.minY() - 120, -(bottom - 160), bottom - 160);
            window->drag(from, { from.x, from.y - dy }, 8, 0.5);
            // Lets the scrolling come to rest, so that the next round measures a final position.
            settle(1);
        }
        tapView(view);
    }
    // The web pages opened so far: (address, title).
    std::vector<std::pair<std::string, std::string>> webPages() const
    {
        // Reads the arguments each screen was made with, in the order they were made, so back() is
        // the latest page. A missing argument reads as an empty text.
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& screen : made)
            if (screen->className() == "ZAVOBaseWebViewController")
                out.push_back({ screen->arguments().text("url").value_or(""), screen->arguments().text("title").value_or("") });
        return out;
    }
};

TEST_F(ZAVOFreeTrialTest, RowsShowTheirStateAndOpenTheirPage)
{
    server.route("GET", kItemsPath, ok(Json::array({
                                        trial(1, "2016-10-01 00:00:00", kPast, 77),         // ended although applied
                                        trial(2, kFuture, "2031-01-01 00:00:00", 0),         // not started
                                        trial(3, "2020-01-01 00:00:00", kFuture, 88),        // applied
                                        trial(4, "2020-02-01 00:00:00", kFuture, 0, -3),     // open, no pieces
                                        trial(5, std::nullopt, std::nullopt, 0),             // no dates: open
                                    })));
    auto page = openTrials();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "免费试用");
    // The list request has to name the app, and the value arrives as text because it is a query
    // parameter.
    EXPECT_EQ(paramsOf(*server.lastRequest(kItemsPath)).value("appId", ""), "1");
    // Latest start first; no start sorts last.
    struct Case {
        int64_t row;
        std::string title;
        std::string button;
        bool opens;
    };
    // The starts, latest first, are 2030 for trial 2, February 2020 for trial 4, January 2020 for
    // trial 3 and 2016 for trial 1, with undated trial 5 at the end. Trial 1 has order 77 and
    // still reads "已结束", so having ended outranks having applied.
    const Case cases[] = { { 0, "试用 2", "未开始", false }, { 1, "试用 4", "免费申请", true }, { 2, "试用 3", "已申请", false },
        { 3, "试用 1", "已结束", false }, { 4, "试用 5", "免费申请", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto cell = trialRow(*page, c.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->height(), 115);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->freeUseButton()->currentTitle(), c.button);
        // A button that opens nothing is in the secondary style, its title legible on the lilac.
        if (!c.opens) {
            EXPECT_EQ(cell->freeUseButton()->titleColorForState(ui::ControlState::Normal),
                UIButtonZAVOAdditions::secondaryTitleColor());
        }
        // The pages of earlier rows stay in the record, so the check is on the difference: one
        // more for a button that opens, none for the others.
        size_t pages = webPages().size();
        tapView(*cell->freeUseButton());
        settleAll();
        EXPECT_EQ(webPages().size(), pages + (c.opens ? 1 : 0)) << "the button";
        // Brings the list back on top for the next row. Where the button opened nothing the list
        // is already there and this changes nothing.
        nav->popToViewController(page.get(), false);
        settle();
    }
    // Trial 4 was sent with -3 pieces, and a negative count shows as 0 instead of with its sign.
    EXPECT_EQ(trialRow(*page, 1)->countLabel()->text(), "提供0份");
    EXPECT_EQ(trialRow(*page, 0)->countLabel()->text(), "提供20份");
    expectScreenshot("free-trials");

    // The row opens the page in every state, with the user and the trial.
    tapView(*trialRow(*page, 0));
    settleAll();
    ASSERT_FALSE(webPages().empty());
    // Trial 2 has not started and its button opens nothing, yet its row does. The parameters come
    // in a fixed order, uid, token, then tryItemId, and the comparison is on the whole address.
    EXPECT_EQ(webPages().back().first, "http://127.0.0.1:8090/site/try/2.html?uid=103001&token=0123456789abcdef0123456789abcdef&tryItemId=2");
    EXPECT_EQ(webPages().back().second, "试用详情");
}

// A trial's page and the new-user gift's page load with the user's uid and
// token (the trial form needs them); what the user shares of them carries
// neither, to WeChat, QQ, Qzone or Weibo.
TEST_F(ZAVOFreeTrialTest, ASharedTrialPageCarriesNoneOfTheUsersSignIn)
{
    // The real web page in place of the recorder; QQ installed and logged
    // in, WeChat installed; a Weibo login once the sheet offered Qzone.
    ZAVOFrameRegistration::registerAll(registry());
    // The WeChat count further down is a running total, so it relies on a log that starts empty.
    platform::sdk::resetStandInsForTests();
    ZAVOShareView::resetForTests();
    auto& settings = platform::UserDefaults::standard();
    settings.setString(ZAVOQQHTTPClient::kTokenKey, "qq-token");
    settings.setString(ZAVOQQHTTPClient::kOpenIdKey, "qq-open-id");
    // The address is overridden before the shared client is reset, so that the client made
    // afterwards uses the local server.
    platform::Configuration::shared().setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, server.url("weibo/"));
    ZAVOWeiboHTTPClient::resetSharedClient();
    constexpr const char* kWeiboPath = "/weibo/2/statuses/upload_url_text.json";
    server.route("POST", kWeiboPath, devservice::Reply::json("{}"));
    for (const char* path : { "/site/try/7.html", "/site/gift.html" })
        server.route("GET", path, devservice::Reply(200, "text/html; charset=utf-8", "<html><head><title>福利</title></head><body><p>试用</p></body></html>"));
    const std::string token = "token=0123456789abcdef0123456789abcdef";

    struct Case {
        const char* title;
        std::function<void()> open;
        const char* path;
        std::string shared;
    };
    // One address has no query and the other already has one. What is shared keeps tryItemId=7 and
    // from=app, so only the sign-in is left out and not the query as a whole.
    const std::string trialPage = server.url("site/try/7.html");
    const std::string giftPage = server.url("site/gift.html?from=app");
    const Case cases[] = {
        { "试用详情", [&] { ZAVOTryItemAction::gotoFreeUseDetail(trialPage, 7); }, "/site/try/7.html", trialPage + "?tryItemId=7" },
        { "新手礼包", [&] { ZAVOTryItemAction::gotoGreenHandGiftDetail(giftPage); }, "/site/gift.html", giftPage },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        c.open();
        std::shared_ptr<ZAVOBaseWebViewController> page;
        // Waits until the screen is on top, its request has reached the server and loading has
        // ended. The page is captured by reference, so the checks below use the one found last.
        ASSERT_TRUE(waitSettling([&] {
            page = std::dynamic_pointer_cast<ZAVOBaseWebViewController>(topScreen());
            return page && server.lastRequest(c.path) && !page->webView()->isLoading();
        }));
        EXPECT_EQ(page->titleView()->title(), c.title);
        // The page itself loads with the user.
        EXPECT_EQ(server.lastRequest(c.path)->param("uid"), "103001");
        EXPECT_NE(page->url().find(token), std::string::npos);

        // The sheet is opened anew for each target, with a pause after each tap so that it has
        // settled before the next one.
        for (const char* target : { "微信", "朋友圈", "QQ", "QQ空间" }) {
            SCOPED_TRACE(target);
            tapView(*page->shareButton());
            settle(0.5);
            auto button = ZAVOShareView::sharedView()->targetButton(target);
            ASSERT_TRUE(button);
            tapView(*button);
            settle(0.5);
        }
        auto* wechat = platform::sdk::WXApi::log().last("sendReq");
        ASSERT_TRUE(wechat);
        EXPECT_EQ(wechat->arguments["webpageUrl"], c.shared);
        // "微信" and "朋友圈" both go out as sendReq and the log runs on from case to case. The pointer
        // difference is the case's index, so the total is 2 after the first case and 4 after the
        // second.
        EXPECT_EQ(platform::sdk::WXApi::log().count("sendReq"), size_t(2 * (&c - cases + 1)));
        // "QQ" is logged as sendReq and "QQ空间" as SendReqToQZone, so both have to be looked at to
        // cover the two targets.
        for (const char* call : { "sendReq", "SendReqToQZone" }) {
            auto* qq = platform::sdk::QQApiInterface::log().last(call);
            ASSERT_TRUE(qq) << call;
            EXPECT_EQ(qq->arguments["url"], c.shared) << call;
        }
        // Weibo, which the sheet does not offer, would post the same.
        settings.setObject(ZAVOWeiboHTTPClient::kUserInfoKey, Json { { "uid", "5012345678" }, { "access_token", "weibo-token" } });
        // With no button to tap, the sheet's block is called directly. It needs the Weibo login
        // stored just above.
        ZAVOShareView::sharedView()->weiboBlock()();
        ASSERT_TRUE(loop().runUntil([&] { return server.lastRequest(kWeiboPath) && delivered(); }));
        std::string status = server.lastRequest(kWeiboPath)->param("status");
        EXPECT_TRUE(status.ends_with(c.shared)) << status;
        // Searches for the bare word, so the parameter's name may not appear either, whatever its
        // value.
        EXPECT_EQ(status.find("token"), std::string::npos);
        // Both cases post to the same Weibo path. Without this the second case's wait would be
        // satisfied by the first one's request and check the wrong status.
        server.clearRequests();
        settleAll();
        nav->popToRootViewController(false);
        settle();
    }
    // The share view and the SDK logs are shared by the whole process, so they are put back for
    // the tests that follow.
    ZAVOShareView::resetForTests();
    platform::sdk::resetStandInsForTests();
}

TEST_F(ZAVOFreeTrialTest, AnEmptyFirstPageKeepsTheRowsAndTwentyRowsOfferAnotherPage)
{
    Json twenty = Json::array();
    // The day runs from 1 to 9 and starts over, which keeps the "0" in front of it valid: i = 8
    // gives 2020-01-09 and i = 9 gives 2020-01-01 again.
    for (int i = 0; i < 20; ++i)
        twenty.push_back(trial(100 + i, "2020-01-0" + std::to_string(i % 9 + 1) + " 00:00:00", kFuture, 0));
    // The replies are used in turn: a full first page, a second page of one row, then an empty
    // first page for the reload.
    server.route("GET", kItemsPath,
        std::vector<devservice::Reply> { ok(twenty), ok(Json::array({ trial(200, "2019-01-01 00:00:00", kFuture, 0) })),
            ok(Json::array()) });
    auto page = openTrials();
    ASSERT_TRUE(page);
    auto& table = *page->tableView()->tableview();
    EXPECT_EQ(table.numberOfRowsInSection(0), 20);
    // Twenty rows fill a page, so the list offers to load more. Pulling up then asks for page 2,
    // and its single row makes 21.
    ASSERT_TRUE(loadMoreShowing(table));
    pullUp(table);
    settleAll();
    EXPECT_EQ(paramsOf(*server.lastRequest(kItemsPath)).value("curPage", ""), "2");
    EXPECT_EQ(table.numberOfRowsInSection(0), 21);
    // Every appearance reloads: an empty first page keeps what shows.
    auto other = ui::ViewController::make<ZAVOBaseViewController>();
    nav->pushViewController(other, false);
    settle(0.1);
    nav->popViewController(false);
    settleAll();
    // Shows that the reload really was sent. Without this check the 21 rows below would prove
    // nothing, as they would also be there if no request had been made.
    EXPECT_EQ(paramsOf(*server.lastRequest(kItemsPath)).value("curPage", ""), "1");
    EXPECT_EQ(table.numberOfRowsInSection(0), 21);
}

TEST_F(ZAVOFreeTrialTest, CredentialsGoOnlyToOurOwnWebAddresses)
{
    auto& settings = platform::UserDefaults::standard();
    settings.setObject("uid", Json("1234"));
    settings.setObject("token", Json("t"));
    struct Case {
        const char* name;
        std::string url;
        int64_t id;
        std::string expected;
    };
    const std::string own = "http://127.0.0.1:8090/site/try/56.html";
    // An id of -1 stands for none and adds no parameter, while 0 is sent like any other.
    // 4294967352 is 2^32 + 56, so cutting it to 32 bits would give 56. The host starting with
    // "evil" has our address in the middle of its name, which a plain substring test would accept.
    // Other hosts still get tryItemId, but neither uid nor token.
    const Case cases[] = {
        { "no query", own, 56, own + "?uid=1234&token=t&tryItemId=56" },
        { "with query", own + "?from=app", 56, own + "?from=app&uid=1234&token=t&tryItemId=56" },
        { "id 0", own, 0, own + "?uid=1234&token=t&tryItemId=0" },
        { "gift: no id", own, -1, own + "?uid=1234&token=t" },
        { "a 64-bit id whole", own, 4294967352, own + "?uid=1234&token=t&tryItemId=4294967352" },
        { "foreign host", "https://example.org/try/56.html", 56, "https://example.org/try/56.html?tryItemId=56" },
        { "a host that only ends like ours", "http://evil127.0.0.1.example.org/x", 5, "http://evil127.0.0.1.example.org/x?tryItemId=5" },
        { "not a web address", "zavo://dl/x", 7, "zavo://dl/x?tryItemId=7" },
        { "foreign gift", "https://example.org/gift", -1, "https://example.org/gift" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOTryItemAction::UrlAppendParameter(c.url, c.id), c.expected) << c.name;

    // The value has to be escaped, since a raw "&" would end the token and start another
    // parameter. The space becomes %20 here, not "+".
    settings.setObject("token", Json("a&b=c d"));
    EXPECT_EQ(ZAVOTryItemAction::UrlAppendParameter(own, 1), own + "?uid=1234&token=a%26b%3Dc%20d&tryItemId=1");
    // A missing uid is left out entirely instead of being sent empty, and the "?" moves on to the
    // token.
    settings.removeObjectForKey("uid");
    EXPECT_EQ(ZAVOTryItemAction::UrlAppendParameter(own, 1), own + "?token=a%26b%3Dc%20d&tryItemId=1");
}

TEST_F(ZAVOFreeTrialTest, TheNavigationOpensListsGiftAndMyWelfare)
{
    ZAVOTryItemAction::gotoGreenHandGiftDetail("http://127.0.0.1:8090/site/try/newgift.html");
    settleAll();
    ASSERT_FALSE(webPages().empty());
    EXPECT_EQ(webPages().back().second, "新手礼包");
    // The gift belongs to no trial, so its address must not carry an id.
    EXPECT_EQ(webPages().back().first.find("tryItemId"), std::string::npos);
    nav->popToRootViewController(false);

    // The named actions other parts use.
    registry().perform("ZAVOTryItemAction.gotoFreeUseList");
    settleAll();
    auto list = topScreen();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->className(), "ZAVOFreeUseViewController");
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());
    registry().perform("ZAVOTryItemAction.gotoFreeUseDetail",
        ZAVOScreenArguments().set("url", std::string("http://127.0.0.1:8090/site/try/9.html")).set("tryItemId", int64_t(9)));
    settleAll();
    EXPECT_EQ(webPages().back().second, "试用详情");
    EXPECT_NE(webPages().back().first.find("tryItemId=9"), std::string::npos);
    nav->popToRootViewController(false);

    // My welfare is the welfare part's page: not built yet, also from the link.
    registry().clearRecord();
    // Clearing the record first and then recording this one screen means that lastMade() below can
    // only find the page the link has opened.
    recordScreens({ "ZAVOMyWelfareViewController" });
    ZAVOSystemHandle::zavoURLSchemeHandle("zavo://dl/welfare/list");
    settle();
    auto welfare = lastMade("ZAVOMyWelfareViewController");
    ASSERT_TRUE(welfare);
    EXPECT_TRUE(welfare->hidesBottomBarWhenPushed());
    EXPECT_EQ(topScreen(), welfare);
}

TEST_F(ZAVOFreeTrialTest, ApplicationsListOldestFirstWithTheirStatus)
{
    auto order = [](int64_t id, int status, std::optional<std::string> created) {
        Json row = { { "tryOrderId", id }, { "uid", kMe }, { "status", status }, { "tryDesc", "申请 " + std::to_string(id) },
            { "picUrl", "http://127.0.0.1:1/trial.png" } };
        if (created)
            row["createTime"] = *created;
        return row;
    };
    // The rows are sent out of order to show that the list sorts them itself. It goes by id, not
    // date: order 4 was created in November and still follows order 3 from December.
    server.route("GET", kOrdersPath, ok(Json::array({ order(9, 7, "2017-01-04 10:30:00"), order(3, 1, "2016-12-06 08:30:00"),
                                         order(5, 0, std::nullopt), order(1, 3, "2016-10-12 20:15:00"),
                                         order(4, 2, "2016-11-18 12:00:00") })));
    // Made by name through the registry, with its frame as an argument, the way a host gets it
    // without knowing the class.
    auto list = std::dynamic_pointer_cast<ZAVOAccountWelfareTableView>(
        registry().makeView("ZAVOAccountWelfareTableView", ZAVOScreenArguments().setAny("frame", ui::Rect { 0, 64, 375, 603 })));
    ASSERT_TRUE(list);
    window->addSubview(list);
    list->refreshWithShowLoading(true);
    settleAll();
    auto& table = *list->tableview();
    ASSERT_EQ(table.numberOfRowsInSection(0), 5);
    struct Case {
        int64_t row;
        std::string desc;
        std::string status;
        ui::Color color;
        std::string date;
    };
    const ui::Color red = ui::Color::rgb(255, 76, 76), violet = ui::Color::rgb(125, 114, 139);
    // Status 7 is not a known one and leaves the label blank in red. It comes straight after the
    // order under review, so a text left behind by the reused cell would show here. In the same
    // way, order 5 has no date and follows a row that has one.
    const Case cases[] = { { 0, "申请 1", "完成", violet, "2016-10-12" }, { 1, "申请 3", "审核通过", violet, "2016-12-06" },
        { 2, "申请 4", "不通过", violet, "2016-11-18" }, { 3, "申请 5", "审核中...", red, "" },
        { 4, "申请 9", "", red, "2017-01-04" } };
    // One cell given every row in turn, as reuse does: no status stays behind.
    auto cell = std::make_shared<ZAVOAccountWelfareTableCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        cell->setModel(list->fetchedResultsController()->objectAtIndexPath({ 0, size_t(c.row) }));
        cell->refresh();
        EXPECT_EQ(cell->descLabel()->text(), c.desc);
        EXPECT_EQ(cell->statueLabel()->text(), c.status);
        EXPECT_EQ(cell->statueLabel()->textColor(), c.color);
        EXPECT_EQ(cell->timeLabel()->text(), c.date);
    }
    expectScreenshot("trial-applications");
    // Counts the screens made before the tap, so that the check after it sees even one that was
    // opened and closed again.
    size_t screens = made.size();
    window->layoutForDisplay();
    tapView(*table.cellForRowAtIndexPath({ 0, 1 }));
    EXPECT_EQ(made.size(), screens) << "a tap opens nothing";
    EXPECT_EQ(topScreen()->className(), "ZAVOBaseViewController");
}

// The whole journey against the stand-in that remembers: the trial's page
// shows its form, the form goes to the service, and the list and the user's
// applications show the application on the way back.
TEST_F(ZAVOFreeTrialTest, AFreeTrialAppliedForThroughItsPagesFormShowsAsAppliedAndInMyTrials)
{
    constexpr const char* kApplyPath = "/rest/try/order/apply.json";
    auto form = openTrialForm();
    ASSERT_TRUE(form.page);
    auto& list = form.list;
    auto& page = form.page;
    const std::string& title = form.title;
    auto& web = *page->webView();
    auto showing = [&](const std::string& documentTitle) { return pageShowing(web, documentTitle); };
    EXPECT_EQ(page->titleView()->title(), "试用详情");
    const std::string detail = web.currentURL();
    const size_t idAt = detail.find("tryItemId=");
    ASSERT_NE(idAt, std::string::npos) << detail;
    // The name and its "=" are 10 characters long. Taking everything after them works because
    // tryItemId is the last parameter of the address.
    const std::string itemId = detail.substr(idAt + 10);

    auto reason = formControl(web, "reason", ui::WebFormControl::Kind::Text);
    auto submit = formControl(web, "", ui::WebFormControl::Kind::Submit);
    ASSERT_TRUE(reason && submit);
    expectScreenshot("free-trial-form");
    tapInSight(*reason);
    // The text is inserted into the field directly, so this check is what shows that the tap gave
    // it the focus.
    ASSERT_EQ(ui::View::currentFirstResponder(), reason);
    reason->insertText("想给宝宝试试 A+B");
    tapInSight(*submit);

    ASSERT_TRUE(showing("申请已提交")) << web.stringByEvaluatingJavaScriptFromString("document.title");
    EXPECT_EQ(page->titleView()->title(), "试用详情") << "the given title stays";
    EXPECT_FALSE(page->failureView() && !page->failureView()->isHidden());
    auto sent = server.lastRequest(kApplyPath);
    ASSERT_TRUE(sent) << "the form's action is the stand-in's own address";
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->header("Origin"), server.ownAddress()) << "the trial page's own origin, which the service takes";
    // The uid and token the page was opened with: the login the stand-in issued.
    EXPECT_EQ(sent->body, "uid=103001&token=" + platform::UserDefaults::standard().stringForKey("token") + "&tryItemId=" + itemId
            + "&reason=%E6%83%B3%E7%BB%99%E5%AE%9D%E5%AE%9D%E8%AF%95%E8%AF%95+A%2BB");
    expectScreenshot("free-trial-applied");

    // Back: the form page again from history, not sent twice; then closed.
    tapView(*page->titleView()->leftButton());
    ASSERT_TRUE(page->closeButton());
    tapView(*page->titleView()->leftButton());
    ASSERT_TRUE(showing(title));
    // Going back through the history must not post the form again, which would apply a second
    // time.
    EXPECT_EQ(server.requestCount(kApplyPath), 1u);
    tapView(*page->closeButton());
    settleAll();
    ASSERT_EQ(topScreen(), list);
    // Looked up by title instead of by position, because the list may have reloaded when it came
    // back.
    auto applied = rowTitled(*list, title);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->freeUseButton()->currentTitle(), "已申请");
    expectScreenshot("free-trials-after-applying");

    // 我的试用: the application, under review.
    auto mine = std::dynamic_pointer_cast<ZAVOAccountWelfareTableView>(
        registry().makeView("ZAVOAccountWelfareTableView", ZAVOScreenArguments().setAny("frame", ui::Rect { 0, 64, 375, 603 })));
    ASSERT_TRUE(mine);
    window->addSubview(mine);
    mine->refreshWithShowLoading(true);
    settleAll();
    auto cell = std::make_shared<ZAVOAccountWelfareTableCell>();
    int listed = 0;
    // One cell outside the table is given each object in turn, so rows that are not on screen are
    // read too. Counting the matches tells a missing application, 0, from a doubled one, 2.
    for (int64_t i = 0; i < mine->tableview()->numberOfRowsInSection(0); ++i) {
        cell->setModel(mine->fetchedResultsController()->objectAtIndexPath({ 0, size_t(i) }));
        cell->refresh();
        if (cell->descLabel()->text() == title) {
            ++listed;
            EXPECT_EQ(cell->statueLabel()->text(), "审核中...");
        }
    }
    EXPECT_EQ(listed, 1);
    mine->removeFromSuperview();
}

// The trial's form as she fills it in: the keyboard that comes for her
// reason leaves "立即申请" in sight above it, and a tap on the page beside
// the field puts the keyboard away.
TEST_F(ZAVOFreeTrialTest, TrialFormKeepsItsButtonAboveTheKeyboardAndATapBesideEndsEditing)
{
    auto form = openTrialForm();
    ASSERT_TRUE(form.page);
    auto& web = *form.page->webView();
    auto reason = formControl(web, "reason", ui::WebFormControl::Kind::Text);
    auto submit = formControl(web, "", ui::WebFormControl::Kind::Submit);
    ASSERT_TRUE(reason && submit);
    tapInSight(*reason);
    ASSERT_EQ(ui::View::currentFirstResponder(), reason);
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    // Lets the keyboard and the page come to rest before anything is measured; positions read
    // while they move would make the checks below unreliable.
    settle(0.5);
    window->layoutForDisplay();
    // Gives window coordinates, the same ones aboveTheKeyboard() answers in, so the two can be
    // compared.
    const auto inWindow = [](const ui::View& view) { return view.convertRectTo(view.bounds(), nullptr); };
    EXPECT_LE(inWindow(*reason).maxY(), aboveTheKeyboard()) << "the field above the keyboard";
    EXPECT_LE(inWindow(*submit).maxY(), aboveTheKeyboard()) << "立即申请 above the keyboard";
    EXPECT_GE(inWindow(*reason).minY(), 64) << "the field under the title bar";

    // A tap on the page's margin beside the field.
    const ui::Rect field = inWindow(*reason);
    // Four points from the left edge is beside the field, and using its middle height keeps the
    // tap on the same line and above the keyboard.
    window->tap({ 4, field.midY() });
    settle(0.5);
    EXPECT_NE(ui::View::currentFirstResponder(), reason);
    EXPECT_FALSE(ui::Keyboard::shared().isVisible()) << "the keyboard put away";
    EXPECT_EQ(topScreen(), form.page) << "the tap opened nothing";
}

} // namespace
