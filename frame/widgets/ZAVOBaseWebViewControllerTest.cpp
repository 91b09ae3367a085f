#include "frame/widgets/ZAVOBaseWebViewController.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/net/TransferLimits.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/TaeSDK.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/ui/web/WebPage.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/system/SysConfig.h"
#include "testsupport/ProcessProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <signal.h>

namespace {

using platform::Json;

// Holds the navigation stack and the page under test. A test that opens several pages replaces
// `page` each time and pops the old one first, so that each case starts with root on top.
class ZAVOBaseWebViewControllerTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the steps below use the window, server and loop it provides.
        ZAVOFrameTestFixture::SetUp();
        // The page writes its mark into this registered default, which is shared by the whole
        // process. Clearing it here and again in TearDown keeps one test's mark out of the next
        // test's first request.
        platform::UserDefaults::standard().registerDefaults({ { "UserAgent", nullptr } });
        platform::sdk::WXApi::resetForTests();
        platform::sdk::WXApi::registerApp("wx0000000000000001");
        platform::sdk::QQApiInterface::resetForTests();
        ZAVOShareView::resetForTests();
        // The app's own addresses go to the start-up's handler, registered
        // with the rest of the frame as the app does.
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        // Tests start with the goods pattern set; its one group takes the digits, so
        // "/web/goods/2001.html" is offered to the callback as "2001". Tests that need another
        // pattern, or none, call setPattern themselves.
        setPattern("/web/goods/(\\d+)\\.html");
        root = ui::ViewController::make<ZAVOBaseViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        settle();
    }
    void TearDown() override
    {
        // These two settings are static and outlast the page. They are put back here rather than
        // in the tests that change them, since a failed ASSERT returns from the test body early
        // while TearDown still runs.
        ui::WebContentProcess::setHoldsFirstPageForTesting(false);
        ui::WebContentProcess::setLimitsForTesting(std::nullopt);
        // The references held by the fixture are dropped before the base's TearDown, so no page is
        // kept by them past the end of the test.
        page.reset();
        nav.reset();
        root.reset();
        ZAVOShareView::resetForTests();
        platform::UserDefaults::standard().registerDefaults({ { "UserAgent", nullptr } });
        ZAVOFrameTestFixture::TearDown();
    }
    // With nullopt the key is left out of the configuration, which is the absent pattern. That is
    // a different case from a pattern that is present but invalid or without a group.
    static void setPattern(const std::optional<std::string>& pattern)
    {
        Json config = Json::object();
        if (pattern)
            config["showDetailPatternInPage"] = *pattern;
        SysConfig::adoptConfiguration(config);
    }
    std::string article(int id, const std::string& host = "127.0.0.1")
    {
        return "http://" + host + ":" + std::to_string(server.port()) + "/web/article/" + std::to_string(id) + ".html";
    }
    // Opens a page as the router does and waits for it.
    void open(const std::string& url, std::optional<std::string> title = std::nullopt, bool intercept = true)
    {
        // The callback is set before the push because appearing starts the load, and the first
        // load is judged as later ones are. With `intercept` false the page has no callback and
        // interception is off altogether.
        page = ui::ViewController::make<ZAVOBaseWebViewController>(url, title);
        if (intercept)
            page->setShouldStartLoadWithRequestBlock([this](const std::string& text) { intercepted.push_back(text); });
        nav->pushViewController(page, false);
        waitForPage();
    }
    void waitForPage()
    {
        // A load that fails leaves no document, so this would run into its ten seconds; tests of
        // failures wait on something else. Where a page is already shown, the condition holds as
        // soon as nothing is loading, so the new load must have begun before the call. The ASSERT
        // returns from this helper only, not from the test.
        ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading() && page->webView()->document(); }, 10));
        settle();
    }
    bool offer(const std::string& url)
    {
        // Puts the question to the page directly, as the web view does before a load, without
        // loading anything. True means the web view may load the address. The page currently shown
        // decides whether the question comes from an own or a foreign host.
        return page->webViewShouldStartLoadWithRequest(*page->webView(), url, ui::WebViewNavigationType::LinkClicked);
    }
    void tapLink(const std::string& url)
    {
        // A link has a frame only once the page is laid out, and a tap is given in window
        // coordinates, hence the layout first and the conversion after.
        window->layoutIfNeeded();
        // Links are looked up by their resolved address: a page's href "/web/test/empty404.html"
        // is found under the full server address, not under the text in the markup.
        auto frame = page->webView()->frameOfLink(url);
        ASSERT_TRUE(frame) << url;
        auto at = page->webView()->convertRectTo(*frame, nullptr);
        window->tap({ at.midX(), at.midY() });
    }
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ZAVOBaseWebViewController> page;
    // What the interception callback was handed, in order. It grows over the whole test, so tests
    // that check it case by case clear it before each one.
    std::vector<std::string> intercepted;
};

// Runs the decision table of the page's link judgement. Each case opens a page on the host in
// `from`, offers it `address`, and checks the answer, the callback's texts and whether the app's
// welfare screen was asked for.
TEST_F(ZAVOBaseWebViewControllerTest, Interception)
{
    const std::string goods = server.url("web/goods/2001.html");
    struct Case {
        const char* name;
        std::optional<std::string> pattern;
        bool intercept;
        std::string from;
        std::string address;
        bool loads;
        std::vector<std::string> intercepted;
    };
    const std::vector<Case> cases {
        { "no callback: nothing is intercepted", std::nullopt, false, article(1001), "zavo://dl/welfare/list", true, {} },
        { "no callback: goods load", "/web/goods/(\\d+)\\.html", false, article(1001), goods, true, {} },
        { "own host: not the app's address, loaded", std::nullopt, true, article(1001), "zavo://other/thing", true, {} },
        { "own host: the welfare list opens in the app", std::nullopt, true, article(1001), "zavo://dl/welfare/list", false, {} },
        { "foreign host: refused", std::nullopt, true, article(1001, "localhost"), "zavo://dl/welfare/list", false, {} },
        { "fanli without a pattern", std::nullopt, true, article(1001), "fanli://item?id=5", false, { "fanli://item?id=5" } },
        { "goods captured", "/web/goods/(\\d+)\\.html", true, article(1001), goods, false, { "2001" } },
        { "last match wins", "/web/goods/(\\d+)\\.html", true, article(1001),
            "http://shop.example/web/goods/1.html?next=/web/goods/2.html", false, { "2" } },
        { "captured zavo address from a foreign page", "(zavo://.*)", true, article(1001, "localhost"),
            "http://x.example/?to=zavo://dl/welfare/list", false, {} },
        { "invalid pattern counts as absent", "/web/goods/(", true, article(1001), goods, true, {} },
        { "pattern without a group counts as absent", "/web/goods/", true, article(1001), goods, true, {} },
        { "plain page", "/web/goods/(\\d+)\\.html", true, article(1001), article(1002), true, {} },
    };
    for (const auto& c : cases) {
        // The page opens without a pattern, so the case's pattern cannot affect the opening.
        // Setting it afterwards works because the page reads the configured pattern at each
        // judgement and not once when it is made.
        setPattern(std::nullopt);
        open(c.from, std::nullopt, c.intercept);
        setPattern(c.pattern);
        // Cleared after the opening and right before the offer, so that what is found below comes
        // from the offer alone.
        intercepted.clear();
        ZAVOScreenRegistry::shared().clearRecord();
        EXPECT_EQ(offer(c.address), c.loads) << c.name;
        EXPECT_EQ(intercepted, c.intercepted) << c.name;
        // Read without running the loop in between: the hand-over to the app has happened by the
        // time the page has given its answer.
        bool welfare = ZAVOScreenRegistry::shared().lastRequest(ZAVOFeatureActions::kGoToMyWelfare) != nullptr;
        // The case's name is part of the check: a name containing "welfare" expects the screen to
        // be asked for, any other expects it not to be. Renaming a case can therefore change what
        // it tests.
        EXPECT_EQ(welfare, std::string(c.name).find("welfare") != std::string::npos) << c.name;
        nav->popViewController(false);
        settle();
    }
}

// Follows server redirects that end in an app address. It reaches the app when the hops before it
// are all on the app's own host; one foreign hop anywhere in the chain is enough for a refusal.
TEST_F(ZAVOBaseWebViewControllerTest, RedirectsIntoTheAppAreJudgedByTheAddressOfEveryHop)
{
    // "127.0.0.1" is the app's own host, "localhost" a foreign one; both
    // reach the stand-in.
    auto at = [&](const std::string& host, const std::string& path) {
        // server.url() leaves no choice of host, and here the host is what the cases differ in.
        return "http://" + host + ":" + std::to_string(server.port()) + path;
    };
    auto redirect = [&](const std::string& path, const std::string& to) {
        devservice::Reply moved(302, "text/html", "");
        moved.headers.emplace_back("Location", to);
        server.route("GET", path, moved);
    };
    redirect("/web/test/to-app", "zavo://dl/welfare/list");
    redirect("/web/test/via-foreign", at("localhost", "/web/test/to-app"));
    redirect("/web/test/via-own", at("127.0.0.1", "/web/test/to-app"));
    server.route("GET", "/web/test/links.html",
        devservice::Reply(200, "text/html",
            "<html><body><p><a href=\"" + at("localhost", "/web/test/to-app") + "\">别处</a></p><p><a href=\""
                + at("127.0.0.1", "/web/test/to-app") + "\">本站</a></p></body></html>"));
    struct Case {
        const char* name;
        std::string first;
        std::optional<std::string> link; // tapped on the first page
        bool reachesTheApp;
    };
    const std::vector<Case> cases {
        { "own first load redirected by its own host", at("127.0.0.1", "/web/test/to-app"), std::nullopt, true },
        { "foreign first load", at("localhost", "/web/test/to-app"), std::nullopt, false },
        { "own first load, then a foreign hop", at("127.0.0.1", "/web/test/via-foreign"), std::nullopt, false },
        { "foreign first load, then an own hop", at("localhost", "/web/test/via-own"), std::nullopt, false },
        { "own page linking to a foreign redirect", at("127.0.0.1", "/web/test/links.html"),
            at("localhost", "/web/test/to-app"), false },
        { "own page linking to its own redirect", at("127.0.0.1", "/web/test/links.html"),
            at("127.0.0.1", "/web/test/to-app"), true },
    };
    for (const auto& c : cases) {
        ZAVOScreenRegistry::shared().clearRecord();
        // Opened by hand rather than with open(), which waits for a document: a load that ends in
        // a hand-over or a refusal need not bring one. The wait below asks only that loading has
        // ended.
        page = ui::ViewController::make<ZAVOBaseWebViewController>(c.first, std::nullopt);
        page->setShouldStartLoadWithRequestBlock([this](const std::string& text) { intercepted.push_back(text); });
        nav->pushViewController(page, false);
        ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }, 10)) << c.name;
        settle();
        if (c.link) {
            tapLink(*c.link);
            ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }, 10)) << c.name;
            settle();
        }
        bool welfare = ZAVOScreenRegistry::shared().lastRequest(ZAVOFeatureActions::kGoToMyWelfare) != nullptr;
        EXPECT_EQ(welfare, c.reachesTheApp) << c.name;
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOBaseWebViewControllerTest, TheRoutersWebRouteOpensIt)
{
    // The router fetches the server configuration before it opens the page;
    // the sample's market address names the demo's port, which here is this
    // test's service stand-in (else the goods would be asked of whatever
    // listens on that port of the machine, and its answer would come at any
    // moment).
    std::ifstream sample(sampleData() / "rest/admin/sys/config.json");
    std::string config((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    for (size_t at; (at = config.find("127.0.0.1:8090")) != std::string::npos;)
        config.replace(at, 14, "127.0.0.1:" + std::to_string(server.port()));
    server.route("GET", "/rest/admin/sys/config.json", devservice::Reply::json(config));
    // The kit's log is emptied so that the count of exactly one opening further down starts from
    // zero.
    platform::sdk::TaeSDK::log().clear();
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    // The router is a single instance shared by the process. It is reset, given this test's
    // navigation controller to push onto, and reset again at the end so that it does not carry
    // that controller into another test.
    ZAVOViewControllerTransManage::resetForTests();
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    router.setTopViewController(nav);
    router.gotoWebViewControllerWithUrl(article(1001), std::nullopt);
    ASSERT_TRUE(loop().runUntil([&] { return std::dynamic_pointer_cast<ZAVOBaseWebViewController>(nav->topViewController()) != nullptr; }, 10));
    // The cast needs no check, as the wait above ended on the same type. `page` must be set before
    // waitForPage, which reads it.
    page = std::static_pointer_cast<ZAVOBaseWebViewController>(nav->topViewController());
    waitForPage();
    EXPECT_EQ(page->titleView()->title(), "孕早期饮食指南");
    ASSERT_TRUE(page->shouldStartLoadWithRequestBlock()) << "the router installs its goods handler";

    // The goods link of the sample page goes to the router, not the web view:
    // the router fetches the goods and first offers a guest the login. Its
    // handling ends with that offer on top, whenever the reply comes.
    tapLink(server.url("web/goods/2001.html"));
    std::shared_ptr<ui::AlertController> loginOffer;
    ASSERT_TRUE(loop().runUntil([&] {
        loginOffer = std::dynamic_pointer_cast<ui::AlertController>(nav->presentedViewController());
        return loginOffer != nullptr;
    }, 10));
    EXPECT_EQ(loginOffer->alertTitle(), std::optional<std::string>("登录禾禾育儿"));
    EXPECT_EQ(server.requestCount("/web/goods/2001.html"), 0u);
    // "以后再说": the goods open in the Taobao kit, which the user closes.
    settle();
    // The button is found by its title, so the order of the offer's actions does not matter.
    for (auto& action : loginOffer->actions())
        if (action->title() == "以后再说")
            tapView(*loginOffer->buttonForAction(*action), 0);
    settle();
    // Either of the kit's two calls counts as opening the goods, but together they must come to
    // exactly one; a second opening would make the sum 2 and the wait would fail.
    ASSERT_TRUE(loop().runUntil([&] {
        auto& kit = platform::sdk::TaeSDK::log();
        return kit.count("showTaoKeItemDetail") + kit.count("showItemDetail") == 1;
    }, 10));
    settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);

    // The welfare link goes to the app.
    tapLink("zavo://dl/welfare/list");
    settle();
    EXPECT_NE(ZAVOScreenRegistry::shared().lastRequest(ZAVOFeatureActions::kGoToMyWelfare), nullptr);
    // The hand-over does not move the web view: it still shows the article the link was tapped on.
    EXPECT_EQ(page->webView()->currentURL(), article(1001));
    ZAVOViewControllerTransManage::resetForTests();
}

TEST_F(ZAVOBaseWebViewControllerTest, HistoryAndCloseByTapping)
{
    open(article(1001));
    EXPECT_EQ(page->titleView()->title(), "孕早期饮食指南");
    EXPECT_FALSE(page->activityIndicatorView()->isAnimating());

    // The goods link goes to the callback and is not loaded.
    tapLink(server.url("web/goods/2001.html"));
    settle();
    EXPECT_EQ(intercepted, (std::vector<std::string> { "2001" }));
    EXPECT_EQ(server.requestCount("/web/goods/2001.html"), 0u);

    tapLink(article(1002));
    waitForPage();
    EXPECT_EQ(page->titleView()->title(), "孕中期运动小贴士");
    // Having history is not enough for "关闭"; moving forward by a link does not bring it, the first
    // tap of back does.
    EXPECT_EQ(page->closeButton(), nullptr);

    // The first tap of back steps back and brings "关闭".
    tapView(*page->titleView()->leftButton(), 0);
    // Waits for the address as well as for the end of loading. waitForPage would not do here,
    // because the second article is a finished page and could satisfy it before the step back had
    // begun.
    ASSERT_TRUE(loop().runUntil([&] { return page->webView()->currentURL() == article(1001) && !page->webView()->isLoading(); }, 10));
    ASSERT_NE(page->closeButton(), nullptr);
    EXPECT_EQ(page->closeButton()->titleLabel()->text(), "关闭");
    EXPECT_DOUBLE_EQ(page->closeButton()->left(), page->titleView()->leftButton()->right());
    EXPECT_EQ(page->webView()->currentURL(), article(1001));
    EXPECT_EQ(page->titleView()->title(), "孕早期饮食指南");
    EXPECT_EQ(nav->topViewController(), page);

    // Forward again, "关闭" leaves from there.
    tapLink(article(1002));
    waitForPage();
    EXPECT_EQ(page->webView()->currentURL(), article(1002));
    // The history now holds the first article and the second, so back would only return to the
    // first. "关闭" goes to root in one tap, whatever is left to step back through.
    tapView(*page->closeButton(), 0);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
}

// After a form's 提交 the first 返回 shows the form again and the next
// leaves the page: each tap of back is one step, none only brings "关闭".
TEST_F(ZAVOBaseWebViewControllerTest, AfterAFormsSubmitEachBackTapIsOneStep)
{
    const std::string form = "<html><head><title>申请试用</title></head><body><form action=\"/web/test/apply\" method=\"post\">"
                             "<input name=\"reason\" value=\"想试试\"><input type=\"submit\" value=\"提交\"></form></body></html>";
    server.route("GET", "/web/test/apply.html", devservice::Reply(200, "text/html", form));
    server.route("POST", "/web/test/apply",
        devservice::Reply(200, "text/html", "<html><head><title>申请成功</title></head><body>已提交</body></html>"));
    open(server.url("web/test/apply.html"));
    // The controls are counted in page order: 0 is the text input, 1 the submit button. The check
    // keeps controlView(1) below from naming something else.
    ASSERT_EQ(page->webView()->document()->controls().size(), 2u);
    tapView(*page->webView()->controlView(1), 0);
    // The form page is still shown right after the tap and would satisfy waitForPage, so the
    // arrival of the POST is awaited first.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount("/web/test/apply") == 1; }, 10));
    waitForPage();
    ASSERT_EQ(page->titleView()->title(), "申请成功");

    tapView(*page->titleView()->leftButton(), 0);
    EXPECT_TRUE(loop().runUntil([&] { return page->titleView()->title() == "申请试用" && !page->webView()->isLoading(); }, 10))
        << "the first back shows the form";
    EXPECT_EQ(nav->topViewController(), page);

    tapView(*page->titleView()->leftButton(), 0);
    settle(0.5);
    EXPECT_EQ(nav->topViewController(), root) << "the second leaves";
}

TEST_F(ZAVOBaseWebViewControllerTest, FixedTitleAndUserAgentMark)
{
    // The article has a title of its own; the one given when the page is made takes precedence
    // over it.
    open(article(1001), std::string("育儿知识"));
    EXPECT_EQ(page->titleView()->title(), "育儿知识");

    const std::string mark = " zavo360/" + ZAVOSystemSettingRead::shortVersionString().value_or("") + " (zavo360-ios)";
    EXPECT_EQ(ZAVOBaseWebViewController::userAgentMark(), mark);
    // The header is read from the request the server received, which shows that the mark was in
    // place before the first load went out and not just set afterwards.
    std::string seen = server.lastRequest("/web/article/1001.html")->header("User-Agent");
    EXPECT_EQ(seen, std::string(ui::WebView::kDefaultUserAgent) + mark);

    ZAVOBaseWebViewController::showUserAgent(true, *page->webView());
    ZAVOBaseWebViewController::showUserAgent(true, *page->webView());
    EXPECT_EQ(ui::WebView::userAgent(), std::string(ui::WebView::kDefaultUserAgent) + mark) << "the mark once";
    // Taking the mark away has to remove its leading space too: the comparison is with the bare
    // default, so a leftover blank would fail.
    ZAVOBaseWebViewController::showUserAgent(false, *page->webView());
    EXPECT_EQ(ui::WebView::userAgent(), ui::WebView::kDefaultUserAgent);
}

TEST_F(ZAVOBaseWebViewControllerTest, ShareCallbacks)
{
    open(article(1001));
    page->showShareView();
    // The sheet is one shared object. showShareView gives it this page's callbacks, which are then
    // called directly instead of tapping the sheet's buttons.
    auto sheet = ZAVOShareView::sharedView();
    settle();

    // WeChat: the title, the page's address and the scene.
    sheet->friendsBlock()();
    auto* sent = platform::sdk::WXApi::log().last("sendReq");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->arguments["title"], "孕早期饮食指南");
    EXPECT_EQ(sent->arguments["webpageUrl"], article(1001));
    EXPECT_EQ(sent->arguments["scene"], 1);
    EXPECT_EQ(sent->arguments["thumbImage"], "sharelogo");

    // A long title: its first 100 units as the description, without
    // splitting the character that straddles the cut.
    std::string longTitle = "孕";
    for (int i = 0; i < 80; ++i)
        longTitle += "😀";
    // Changed after the sheet was shown: the callback reads the title bar when it is called, not
    // when the sheet opens. The share title type set further down is likewise read at the call.
    page->titleView()->setTitle(longTitle);
    sheet->weixinBlock()();
    sent = platform::sdk::WXApi::log().last("sendReq");
    EXPECT_EQ(sent->arguments["title"], longTitle);
    EXPECT_EQ(platform::utf16Length(sent->arguments["description"].get<std::string>()), 99u) << "no half character";
    page->setShareTitleType(1);
    sheet->weixinBlock()();
    EXPECT_EQ(platform::sdk::WXApi::log().last("sendReq")->arguments["title"], "来自禾禾育儿的分享");

    // Without WeChat an alert says so.
    platform::sdk::WXApi::script().installed = false;
    sheet->weixinBlock()();
    settle();
    // The alert may be presented by the navigation controller or by the page itself, and both are
    // accepted. The same presenter must dismiss it below, so that nothing covers the page for the
    // rest of the test.
    auto presenter = nav->presentedViewController() ? std::shared_ptr<ui::ViewController>(nav) : std::shared_ptr<ui::ViewController>(page);
    auto alert = std::dynamic_pointer_cast<ui::AlertController>(presenter->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "请安装最新的微信客户端");
    EXPECT_EQ(alert->actions().size(), 1u);
    presenter->dismissViewController(false);
    settle();

    // QQ: a failure shows its text, none "分享失败"; success shows nothing.
    platform::sdk::QQApiInterface::script().sendResult = 0;
    sheet->QQBlock()();
    EXPECT_EQ(hudText(), "");
    platform::sdk::QQApiInterface::script().sendResult = 1;
    sheet->QQSpaceBlock()();
    EXPECT_NE(hudText(), "");

    // Weibo without a login: the client's message.
    sheet->weiboBlock()();
    // A short wait only: the share with a login below depends on this message still being on show
    // when it starts.
    settle(0.1);
    EXPECT_EQ(hudText(), ZAVOWeiboHTTPClient::notLoggedInError().localizedDescription());

    // Weibo with a login, shared again while that message is still read:
    // "发送中..." waits for it, and "分享成功" takes its place (the sending
    // form it answers never shows after it); the post is the share title
    // and the page's address.
    platform::Configuration::shared().setOverride(ZAVOWeiboHTTPClient::kWeiboApiBaseKey, server.url("weibo/"));
    ZAVOWeiboHTTPClient::resetSharedClient();
    platform::UserDefaults::standard().setObject(ZAVOWeiboHTTPClient::kUserInfoKey,
        Json { { "uid", "5012345678" }, { "access_token", "weibo-token" } });
    server.route("POST", "/weibo/2/statuses/upload_url_text.json", devservice::Reply::json("{}"));
    sheet->weiboBlock()();
    EXPECT_EQ(hudText(), ZAVOWeiboHTTPClient::notLoggedInError().localizedDescription());
    ASSERT_TRUE(loop().runUntil([&] { return hudText() == "分享成功"; }, 10));
    // The post is the title followed directly by the address, with no separator between them.
    EXPECT_EQ(server.lastRequest("/weibo/2/statuses/upload_url_text.json")->param("status"),
        "来自禾禾育儿的分享" + article(1001));
    // Waits out the message's own display time and half a second more. The next share expects
    // "发送中..." at once, which needs an empty HUD.
    settle(ui::HUD::displayDuration("分享成功") + 0.5);
    EXPECT_EQ(hudText(), "");
    // With nothing to read, "发送中..." shows while the post is under way.
    server.route("POST", "/weibo/2/statuses/upload_url_text.json", devservice::Reply(500, "application/json", "{}"));
    sheet->weiboBlock()();
    EXPECT_EQ(hudText(), "发送中...");
    ASSERT_TRUE(loop().runUntil([&] { return hudText() != "发送中..."; }, 10));
    EXPECT_NE(hudText(), "分享成功");
    EXPECT_NE(hudText(), "");

    // The sheet keeps the callbacks; once the page is gone they do nothing.
    nav->popViewController(false);
    page.reset();
    settle();
    size_t sends = platform::sdk::WXApi::log().count("sendReq");
    // WeChat is made available again before the callback runs; otherwise the unchanged count could
    // be put down to the missing client instead of the missing page.
    platform::sdk::WXApi::script().installed = true;
    sheet->weixinBlock()();
    EXPECT_EQ(platform::sdk::WXApi::log().count("sendReq"), sends);
}

// A short sheet over deep nesting whose styling would hold the main loop
// for minutes: a descendant selector whose left end matches nothing, tried
// on every choice of ancestors.
std::string costlyPage()
{
    // For the innermost div the last part of the selector is that div itself, and the other six
    // can be placed among its 99 ancestors in about 1.1 billion ways. Nothing has the class
    // "never", so no choice ends the search early.
    std::string html = "<style>.never div div div div div div div { color: red }</style>";
    // The divs are left open, so each one nests inside the one before it; closed ones would be
    // siblings and cheap to style.
    for (int i = 0; i < 100; ++i)
        html += "<div>";
    return html + "深";
}

// A page that cannot be styled within its bound is told as a failed load,
// and 返回 leaves it at once.
TEST_F(ZAVOBaseWebViewControllerTest, APageTooCostlyToStyleIsToldAndBackLeavesIt)
{
    server.route("GET", "/web/test/costly.html", devservice::Reply(200, "text/html", costlyPage()));
    page = ui::ViewController::make<ZAVOBaseWebViewController>(server.url("web/test/costly.html"), std::string("活动"));
    nav->pushViewController(page, false);
    // The failure view is what ends this wait, as no document will come. The bound is the one for
    // heavy work because the styling has to run into its limit first.
    ASSERT_TRUE(loop().runUntil([&] { return page->failureView() && !page->failureView()->isHidden(); }, kHeavyWorkSeconds));
    settle();
    EXPECT_EQ(page->failureView()->message(), "页面加载失败");
    // Giving up on the styling leaves nothing half done behind: there is no document, and with no
    // history either the one tap of back leaves the page.
    EXPECT_EQ(page->webView()->document(), nullptr);
    EXPECT_FALSE(page->activityIndicatorView()->isAnimating());
    tapView(*page->titleView()->leftButton(), 0);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
}

// A page in work is laid out in a process of its own: the spinner turns,
// 返回 leaves at once (within a frame, while the process lays out the page
// it was handed), and the page's process goes with the page.
TEST_F(ZAVOBaseWebViewControllerTest, APageInWorkLeavesBackAtOnceAndItsProcessGoesWithIt)
{
    // The process never answers in time for its deadline to end it here.
    ui::WebContentProcess::Limits limits;
    limits.answerSeconds = 1e6;
    ui::WebContentProcess::setLimitsForTesting(limits);
    // Both settings are made before the push, since the page's process is started by the load that
    // the push sets off.
    ui::WebContentProcess::setHoldsFirstPageForTesting(true);
    page = ui::ViewController::make<ZAVOBaseWebViewController>(article(1001), std::string("活动"));
    nav->pushViewController(page, false);
    ASSERT_TRUE(loop().runUntil([&] {
        pid_t process = page->webView()->contentProcessId();
        // A process id of 0 means that there is no process yet; the first half of the condition
        // keeps the probe from being asked about it.
        return process != 0 && testsupport::ProcessProbe::holdsItsPage(process);
    }, kHeavyWorkSeconds)) << "the page reached its process";
    settle(0.1);
    EXPECT_TRUE(page->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(page->webView()->isLoading());
    EXPECT_EQ(ui::WebContentProcess::liveCount(), 1u);
    // Nothing of 返回 or the page's end waits for the process (a watchdog
    // ends the process should either wait for its answer after all, and
    // says so).
    const pid_t held = page->webView()->contentProcessId();
    std::mutex lock;
    std::condition_variable changed;
    bool returned = false, waited = false;
    // From here to the join use EXPECT and not ASSERT: an ASSERT would return from the test with
    // the thread still joinable, and destroying such a thread ends the program.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        // With a predicate, wait_for returns false only if the time ran out and `returned` is
        // still false. `waited` is set before the kill, so the test learns that it was freed by
        // force and did not get through by itself.
        if (!changed.wait_for(hold, std::chrono::duration<double>(kHeavyWorkSeconds), [&] { return returned; })) {
            waited = true;
            ::kill(held, SIGKILL);
        }
    });
    tapView(*page->titleView()->leftButton(), 0);
    // One frame is all the time given. The process is still holding its page, so root can be on
    // top by now only if leaving did not wait for it.
    settle(ui::Animator::kFrameInterval);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(page->webView()->document(), nullptr) << "popped before the page was laid out";
    // Once the transition let the page go, its process is gone.
    page.reset();
    {
        // Set under the lock, so that the watchdog cannot check the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard<std::mutex> hold(lock);
        returned = true;
    }
    changed.notify_all();
    // After the join the watchdog can no longer write `waited`, so it is read below without the
    // lock.
    watchdog.join();
    EXPECT_FALSE(waited) << "the page's end waited for its process";
    settle();
    EXPECT_EQ(ui::WebContentProcess::liveCount(), 0u);
}

// A page whose process ends under it (out of memory, crashed, killed) is a
// failed load: 页面加载失败 with 点击重试, and the retry shows the page.
TEST_F(ZAVOBaseWebViewControllerTest, APageWhoseProcessIsKilledIsAFailedLoadAndRetryShowsIt)
{
    ui::WebContentProcess::setHoldsFirstPageForTesting(true);
    page = ui::ViewController::make<ZAVOBaseWebViewController>(article(1001), std::string("活动"));
    nav->pushViewController(page, false);
    ASSERT_TRUE(loop().runUntil([&] { return page->webView()->contentProcessId() != 0; }, 10));
    // The hold is lifted before the process is killed, so that the one started by the retry is
    // free to lay out its page.
    ui::WebContentProcess::setHoldsFirstPageForTesting(false);
    ASSERT_EQ(::kill(page->webView()->contentProcessId(), SIGKILL), 0);
    ASSERT_TRUE(loop().runUntil([&] { return page->failureView() && !page->failureView()->isHidden(); }, 10));
    settle(0.1);
    EXPECT_EQ(page->failureView()->message(), "页面加载失败");
    EXPECT_EQ(page->failureView()->retryButton()->currentTitle(), "点击重试");
    EXPECT_FALSE(page->activityIndicatorView()->isAnimating());
    tapView(*page->failureView()->retryButton(), 0);
    waitForPage();
    // The title bar shows the given title whether or not the page came, so it cannot tell that the
    // retry worked. The document's own title, asked of the page below, does.
    EXPECT_EQ(page->titleView()->title(), "活动");
    EXPECT_TRUE(page->failureView()->isHidden());
    EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "孕早期饮食指南");
}

TEST_F(ZAVOBaseWebViewControllerTest, FailedLoadStopsTheSpinnerTellsWhyAndRetryLoadsAgain)
{
    const std::string good = "<html><head><title>恢复了</title></head><body><p>活动详情</p></body></html>";
    // Nothing comes within a second: the transfer's low-speed floor ends it.
    platform::Configuration::shared().setOverride(platform::net::TransferLimits::kLowSpeedSecondsKey, "1");
    // Requests for this address are kept without an answer until releaseAll, so with the limit
    // above the load ends by time-out after about a second.
    server.hold("GET", "/web/test/silent.html");
    struct Case {
        const char* name;
        std::string url;
        std::optional<devservice::Reply> reply; // served at the address; the retry then finds a good page
        std::optional<std::string> message;     // none: the reply's own page shows
    };
    // The message tells two kinds of failure apart: "网络不给力" when no answer came (refused, unknown
    // host, time-out), "页面加载失败" when the reply or the address gives no page that can be shown.
    // Port 1 stands for a refused connection, and names under ".invalid" are reserved and do not
    // resolve.
    const std::vector<Case> cases {
        { "404 without a page", server.url("web/test/a.html"), devservice::Reply(404, "text/html", ""), "页面加载失败" },
        { "500 with plain text", server.url("web/test/b.html"), devservice::Reply(500, "text/plain", "oops"), "页面加载失败" },
        { "200 that is not a page", server.url("web/test/c.html"), devservice::Reply(200, "application/json", "{}"), "页面加载失败" },
        { "404 with a page of its own", server.url("web/test/d.html"),
            devservice::Reply(404, "text/html", "<title>找不到了</title><p>页面不存在</p>"), std::nullopt },
        { "refused connection", "http://127.0.0.1:1/web/x.html", std::nullopt, "网络不给力" },
        { "no such host", "http://zavo-test.invalid/web/x.html", std::nullopt, "网络不给力" },
        { "time-out", server.url("web/test/silent.html"), std::nullopt, "网络不给力" },
        { "not a web address", "ftp://127.0.0.1/x.html", std::nullopt, "页面加载失败" },
        { "a page too costly to style", server.url("web/test/e.html"), devservice::Reply(200, "text/html", costlyPage()),
            "页面加载失败" },
    };
    for (const auto& c : cases) {
        if (c.reply)
            server.route("GET", platform::Url(c.url).path(), *c.reply);
        page = ui::ViewController::make<ZAVOBaseWebViewController>(c.url, std::string("活动"));
        nav->pushViewController(page, false);
        // Gives the page time to appear and start its load; before that isLoading() could be false
        // and the wait below would end at once.
        settle(0.1);
        ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }, 20)) << c.name;
        settle(0.1);
        EXPECT_FALSE(page->activityIndicatorView()->isAnimating()) << c.name;
        EXPECT_EQ(page->titleView()->title(), "活动") << c.name << ": the given title stays";
        // An error reply with a page of its own counts as a page shown: no failure view, no HUD
        // and nothing to retry. The case pops its page itself because `continue` skips the end of
        // the loop.
        if (!c.message) {
            EXPECT_NE(page->webView()->document(), nullptr) << c.name;
            EXPECT_TRUE(!page->failureView() || page->failureView()->isHidden()) << c.name;
            EXPECT_EQ(hudText(), "") << c.name;
            nav->popViewController(false);
            settle();
            continue;
        }
        ASSERT_NE(page->failureView(), nullptr) << c.name;
        EXPECT_FALSE(page->failureView()->isHidden()) << c.name;
        EXPECT_EQ(page->failureView()->message(), *c.message) << c.name;
        EXPECT_EQ(page->failureView()->frame(), page->webView()->frame()) << c.name << ": over the page area";
        EXPECT_EQ(page->webView()->document(), nullptr) << c.name;

        // "点击重试" loads the address again. The opening's first load was
        // cancelled by the second as the page appeared; whether and when
        // its request reached the server is the network thread's affair,
        // so the retry is told by the page that only a new request can
        // bring, not by a count of requests.
        if (c.reply)
            server.route("GET", platform::Url(c.url).path(), devservice::Reply(200, "text/html", good));
        tapView(*page->failureView()->retryButton(), 0);
        if (c.reply) {
            ASSERT_TRUE(loop().runUntil([&] { return page->webView()->document() != nullptr; }, 10)) << c.name;
            settle(0.1);
            EXPECT_EQ(page->webView()->stringByEvaluatingJavaScriptFromString("document.title"), "恢复了") << c.name;
            EXPECT_TRUE(page->failureView()->isHidden()) << c.name;
            EXPECT_FALSE(page->activityIndicatorView()->isAnimating()) << c.name;
        } else {
            ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }, 20)) << c.name;
            settle(0.1);
            // The view is hidden while the retry loads and must come back with its message when
            // that fails too.
            EXPECT_FALSE(page->failureView()->isHidden()) << c.name << ": failed again, told again";
            EXPECT_EQ(page->failureView()->message(), *c.message) << c.name;
        }
        nav->popViewController(false);
        settle();
    }
    // Lets go of the requests still held, and then removes the one-second limit, which would
    // otherwise apply to the transfers of later tests.
    server.releaseAll();
    platform::Configuration::shared().clearOverrides();
}

TEST_F(ZAVOBaseWebViewControllerTest, FailedLoadThatWasCancelledShowsNothing)
{
    server.hold("GET", "/web/test/slow.html");
    // A newer load replaces one still under way.
    open(article(1001));
    page->webView()->loadRequest(server.url("web/test/slow.html"));
    // Only when the server has the request is the first load really under way; without this wait
    // the second load might replace one that had not been sent.
    ASSERT_TRUE(server.waitForHeld(1));
    page->webView()->loadRequest(article(1002));
    // The held reply is released after the newer load has started, so a late answer to the old one
    // gets its chance to disturb the page. The checks below show that it does not.
    server.releaseAll();
    waitForPage();
    settle();
    EXPECT_EQ(page->webView()->currentURL(), article(1002));
    EXPECT_EQ(page->failureView(), nullptr);
    EXPECT_EQ(hudText(), "");
    EXPECT_FALSE(page->activityIndicatorView()->isAnimating());

    // The user leaves while the page loads.
    server.hold("GET", "/web/test/slow.html");
    page = ui::ViewController::make<ZAVOBaseWebViewController>(server.url("web/test/slow.html"), std::string("活动"));
    nav->pushViewController(page, false);
    ASSERT_TRUE(server.waitForHeld(1));
    // A weak reference, to see without keeping the page alive that the load in progress does not
    // keep it alive either.
    std::weak_ptr<ZAVOBaseWebViewController> left = page;
    nav->popViewController(false);
    page.reset();
    server.releaseAll();
    settle();
    EXPECT_EQ(left.lock(), nullptr);
    EXPECT_EQ(hudText(), "");
}

TEST_F(ZAVOBaseWebViewControllerTest, FailedLoadOfALinkKeepsThePageShown)
{
    server.route("GET", "/web/test/empty404.html", devservice::Reply(404, "text/html", ""));
    server.route("GET", "/web/test/links.html",
        devservice::Reply(200, "text/html",
            "<html><head><title>活动列表</title></head><body><p><a href=\"/web/test/empty404.html\">坏链接</a></p>"
            "<p><a href=\"http://127.0.0.1:1/x.html\">连不上</a></p></body></html>"));
    open(server.url("web/test/links.html"));
    EXPECT_EQ(page->titleView()->title(), "活动列表");
    struct Case {
        std::string link;
        const char* message;
    };
    for (const auto& c : { Case { server.url("web/test/empty404.html"), "页面加载失败" }, Case { "http://127.0.0.1:1/x.html", "网络不给力" } }) {
        tapLink(c.link);
        // Waits for the message itself, since the HUD goes after a while and a later look might
        // find it empty.
        ASSERT_TRUE(loop().runUntil([&] { return hudText() == c.message; }, 20)) << c.link << ": " << hudText();
        EXPECT_FALSE(page->activityIndicatorView()->isAnimating()) << c.link;
        // The current address stays that of the page shown and does not become that of the link
        // that failed, so a share or a relative link still refers to what the user sees.
        EXPECT_EQ(page->webView()->currentURL(), server.url("web/test/links.html")) << c.link;
        EXPECT_NE(page->webView()->document(), nullptr) << c.link;
        EXPECT_EQ(page->failureView(), nullptr) << c.link << ": the page stays";
        EXPECT_EQ(page->titleView()->title(), "活动列表") << c.link;
        settle(5); // the HUD goes
    }
}

TEST_F(ZAVOBaseWebViewControllerTest, TheTitleIsThePagesTitleOnOneLine)
{
    struct Case {
        std::string title;
        std::optional<std::string> given;
        std::string shown;
    };
    // In the first title the line break, the tab and the runs of blanks each become one space and
    // the ends are trimmed. An empty document title leaves the bar empty, with no substitute text.
    // A given title wins over the document's.
    const std::vector<Case> cases {
        { "  孕期\n  饮食\t指南 ", std::nullopt, "孕期 饮食 指南" },
        { "", std::nullopt, "" },
        { "页面标题", std::string("活动"), "活动" },
    };
    int n = 0;
    for (const auto& c : cases) {
        std::string path = "web/test/title" + std::to_string(++n) + ".html";
        server.route("GET", "/" + path,
            devservice::Reply(200, "text/html", "<html><head><title>" + c.title + "</title></head><body><p>内容</p></body></html>"));
        open(server.url(path), c.given);
        EXPECT_EQ(page->titleView()->title(), c.shown) << c.title;
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOBaseWebViewControllerTest, FormSubmitsAreInterceptedAndJudgedAsLinksAre)
{
    // "127.0.0.1" is the app's own host, "localhost" a foreign one.
    auto formPage = [&](const std::string& action, const std::string& method) {
        return "<html><head><title>表单</title></head><body><form action=\"" + action + "\" method=\"" + method
            + "\"><input name=\"id\" value=\"7\"><input type=\"submit\" value=\"提交\"></form></body></html>";
    };
    devservice::Reply toApp(302, "text/html", "");
    toApp.headers.emplace_back("Location", "zavo://dl/welfare/list");
    server.route("POST", "/web/test/to-app", toApp);
    struct Case {
        // The host is that of the page the form is on. The form's action is relative, so the
        // submit goes to the same host, and this decides between the two POST cases.
        const char* name;
        std::string host;
        std::string action;
        std::string method;
        std::vector<std::string> intercepted;
        bool reachesTheApp;
    };
    // The GET form adds its field to the address, giving "/web/goods/2001.html?id=7". The pattern
    // is searched for within the address, so the query does not hinder it and the callback gets
    // "2001".
    const std::vector<Case> cases {
        { "a goods address goes to the callback", "127.0.0.1", "/web/goods/2001.html", "get", { "2001" }, false },
        { "a POST redirected into the app from an own page", "127.0.0.1", "/web/test/to-app", "post", {}, true },
        { "the same from a foreign page", "localhost", "/web/test/to-app", "post", {}, false },
    };
    for (const auto& c : cases) {
        server.route("GET", "/web/test/form.html", devservice::Reply(200, "text/html", formPage(c.action, c.method)));
        ZAVOScreenRegistry::shared().clearRecord();
        intercepted.clear();
        open("http://" + c.host + ":" + std::to_string(server.port()) + "/web/test/form.html");
        const auto& controls = page->webView()->document()->controls();
        ASSERT_EQ(controls.size(), 2u) << c.name;
        tapView(*page->webView()->controlView(1), 0);
        // A submit that is turned away ends without a new document, so the end of loading is
        // awaited, and the form page's title below shows that the page was left as it was.
        ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading(); }, 10)) << c.name;
        settle();
        EXPECT_EQ(intercepted, c.intercepted) << c.name;
        bool welfare = ZAVOScreenRegistry::shared().lastRequest(ZAVOFeatureActions::kGoToMyWelfare) != nullptr;
        EXPECT_EQ(welfare, c.reachesTheApp) << c.name;
        EXPECT_EQ(server.requestCount("/web/goods/2001.html"), 0u) << c.name;
        EXPECT_EQ(page->titleView()->title(), "表单") << c.name << ": the form page stays";
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOBaseWebViewControllerTest, TheUsersSignInNeverLeavesInAnOwnPagesAddress)
{
    const std::string own = server.url("site/try/7.html");
    struct Case {
        std::string url;
        std::string leaves;
    };
    // Items are compared by their whole decoded name: "%75id" reads as "uid" and goes, as does a
    // bare "token", while "TOKEN" and "uidx" are other names and stay. An escaped "&" or "="
    // inside a value does not split the item. The remaining items keep their order and the
    // fragment is kept; empty items are dropped, and the "?" goes when nothing is left after it.
    const Case cases[] = {
        { own + "?uid=1234&token=t&tryItemId=7", own + "?tryItemId=7" },
        { own + "?from=app&uid=1234&token=a%26b%3Dc%20d&tryItemId=7#apply", own + "?from=app&tryItemId=7#apply" },
        { own + "?uid=1234&token=t", own },
        { own + "?%75id=1&TOKEN=x&uidx=2&token", own + "?TOKEN=x&uidx=2" },
        { own + "?tryItemId=7&&", own + "?tryItemId=7" },
        { own, own },
        // Not one of the app's pages: its address is its own business.
        { "http://example.com/a.html?uid=1&token=t", "http://example.com/a.html?uid=1&token=t" },
        { "zavo://welfare?token=t", "zavo://welfare?token=t" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOBaseWebViewController::addressLeavingTheApp(c.url), c.leaves) << c.url;
}

TEST_F(ZAVOBaseWebViewControllerTest, FailedLoadScreenshot)
{
    server.route("GET", "/web/test/gone.html", devservice::Reply(404, "text/html", ""));
    page = ui::ViewController::make<ZAVOBaseWebViewController>(server.url("web/test/gone.html"), std::string("免费试用"));
    nav->pushViewController(page, false);
    // Waits for the failure view to be visible, and the settle after it lets the screen come to
    // rest before it is compared.
    ASSERT_TRUE(loop().runUntil([&] { return page->failureView() && !page->failureView()->isHidden(); }, 10));
    settle();
    expectScreenshot("web-page-failed");
}

TEST_F(ZAVOBaseWebViewControllerTest, SamplePageScreenshot)
{
    open(article(1001));
    // The banner must have been asked for before the next wait means anything: until then no
    // transfer is outstanding and the count would already be 0. Together the two waits have the
    // image delivered before the screenshot is taken.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount("/images/banner1.png") > 0; }, 10));
    loop().runUntil([&] { return platform::net::HttpOperation::undeliveredCount() == 0; }, 10);
    settle();
    expectScreenshot("web-page");
}

} // namespace
