#include "app/AppLauncher.h"

#include "app/AppRegistration.h"
#include "app/WidgetGalleryViewController.h"
#include "coins/account/ZAVOCashCoinsViewController.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"
#include "community/ZAVOBoardTalentListViewController.h"
#include "community/board/ZAVOBoardTopicListViewController.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOAlertView.h"
#include "frame/widgets/ZAVOBaseWebViewController.h"
#include "frame/widgets/ZAVOCityPickerView.h"
#include "frame/widgets/ZAVOEnterView.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "frame/widgets/ZAVOToolsActionSmallView.h"
#include "frame/widgets/ZAVOVerticalSelectView.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "platform/render/Renderer.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/controls/StyledAlertView.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/web/WebPage.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/shop/ShopOrder.h"
#include "shop/orders/ZAVOMakeCommodityOrderViewController.h"
#include "shop/orders/ZAVORefundCommodityOrderViewController.h"
#include "shop/pay/ZAVOPayForTheCommodityOrderViewController.h"
#include "testsupport/ProgramRun.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>

namespace {

class AppLauncherTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        resetFrame();
        AppRegistration::registerAll();
    }
    void TearDown() override
    {
        resetFrame();
        ZAVOWidgetTestFixture::TearDown();
    }
    static void resetFrame()
    {
        ZAVOPromptLoginView::resetForTests();
        ZAVOTabBarManage::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
    }
    // The navigation controller of the tab bar's selected tab.
    static std::shared_ptr<ui::NavigationController> selectedTab()
    {
        return std::dynamic_pointer_cast<ui::NavigationController>(
            ZAVOTabBarManage::sharedInstance().mainViewController()->selectedViewController());
    }
    ui::Size screenSize() const override { return { 375, 667 }; }
    void show(const AppLauncher::Opened& opened)
    {
        window->setRootViewController(opened.root);
        loop().runUntilIdle();
    }
    // How many pixels of the window's picture are not the page's grey or
    // white: enough says the screen is drawn, not blank.
    int inked()
    {
        auto image = render::Renderer::renderWindow(*window, 1);
        int n = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                auto p = image->pixelAt(x, y);
                n += !(p.r == p.g && p.g == p.b && p.r >= 240);
            }
        return n;
    }
};

TEST(AppLauncherOptions, CommandLines)
{
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "zavo");
        return AppLauncher::parse(static_cast<int>(args.size()), args.data());
    };
    auto o = parse({ "--open", "WidgetGalleryViewController?x=1", "--screenshot", "/tmp/g.png" });
    ASSERT_TRUE(o);
    EXPECT_EQ(o->open, "WidgetGalleryViewController?x=1");
    EXPECT_EQ(o->screenshot, "/tmp/g.png");
    EXPECT_TRUE(parse({}));
    EXPECT_FALSE(parse({ "--open" }));
    EXPECT_FALSE(parse({ "--screenshot" }));
    EXPECT_FALSE(parse({ "--zoom", "9" }));
    EXPECT_FALSE(parse({ "--what" }));
}

TEST_F(AppLauncherTest, OpensRegisteredScreensAndViewsOnTheSelectedTab)
{
    std::string message;
    auto gallery = AppLauncher::open("WidgetGalleryViewController", message);
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->root, ZAVOTabBarManage::sharedInstance().mainViewController());
    auto navigation = selectedTab();
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(navigation->topViewController(), gallery->screen);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "over the tab's own screen";
    EXPECT_TRUE(gallery->screen->hidesBottomBarWhenPushed());
    EXPECT_EQ(gallery->screen->className(), "WidgetGalleryViewController");
    show(*gallery);
    EXPECT_TRUE(ZAVOTabBarManage::sharedInstance().mainViewController()->tabBar().isHidden());

    // On another selected tab.
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(3);
    auto again = AppLauncher::open("WidgetGalleryViewController", message);
    ASSERT_TRUE(again);
    EXPECT_EQ(ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(3)->topViewController(), again->screen);

    // A view is shown in a plain host screen, with its arguments.
    auto sheet = AppLauncher::open("ZAVOselectItemView?selectTitle=%E9%80%89%E6%8B%A9&singleSelect=1", message);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(selectedTab()->topViewController(), sheet->screen);
    auto* request = ZAVOScreenRegistry::shared().lastRequest("ZAVOselectItemView");
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->arguments.text("selectTitle"), "选择");
    EXPECT_EQ(request->arguments.flag("singleSelect"), true);

    // A screen that fills the window is the root itself; arguments are
    // decoded texts, a malformed escape leaves its value out.
    ZAVOScreenArguments seen;
    ZAVOScreenRegistry::shared().registerScreen("WholeWindowScreen",
        [&](const ZAVOScreenArguments& args) {
            seen = args;
            return ui::ViewController::make();
        },
        { true });
    auto whole = AppLauncher::open("WholeWindowScreen?title=%E9%97%AE%E7%AD%94&boardId=17&bad=%E9%9", message);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->root, whole->screen);
    EXPECT_EQ(seen.text("title"), "问答");
    EXPECT_EQ(seen.integer("boardId"), 17);
    EXPECT_FALSE(seen.has("bad"));
}

TEST_F(AppLauncherTest, OpensTheWebPageWithItsAddressAndTitle)
{
    server.serveFiles(sampleData());
    std::string address = server.url("web/article/1001.html");
    std::string encoded;
    for (char c : address)
        encoded += (c == ':' ? std::string("%3A") : c == '/' ? std::string("%2F") : std::string(1, c));
    std::string message;
    auto opened = AppLauncher::open("ZAVOBaseWebViewController?url=" + encoded + "&titleString=%E6%96%87%E7%AB%A0", message);
    ASSERT_TRUE(opened) << message;
    show(*opened);
    auto page = std::dynamic_pointer_cast<ZAVOBaseWebViewController>(opened->screen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), address);
    ASSERT_TRUE(loop().runUntil([&] { return page->webView()->document() && !page->webView()->isLoading(); }, 10));
    EXPECT_TRUE(AppLauncher::waitUntilQuiet(5));
    settle();
    EXPECT_EQ(page->titleView()->title(), "文章");
    EXPECT_EQ(page->webView()->document()->title(), "孕早期饮食指南");
    EXPECT_GT(inked(), 40000) << "the page is drawn";
}

TEST_F(AppLauncherTest, UnknownOrMalformedNamesAreRefused)
{
    for (const char* target : { "NoSuchScreen", "../etc/passwd", "Widget-Gallery", "问答", "", "?x=1", "Widget GalleryViewController" }) {
        SCOPED_TRACE(target);
        std::string message;
        EXPECT_FALSE(AppLauncher::open(target, message));
        std::string name = std::string(target).substr(0, std::string(target).find('?'));
        EXPECT_EQ(message, "zavo: no screen named " + name);
    }
    ZAVOScreenRegistry::shared().registerScreen("EmptyFactory", [](const ZAVOScreenArguments&) { return nullptr; });
    std::string message;
    EXPECT_FALSE(AppLauncher::open("EmptyFactory", message));
    EXPECT_EQ(message, "zavo: EmptyFactory made nothing");
}

TEST_F(AppLauncherTest, TheScreenshotWaitsForRequestsInFlightButNotForever)
{
    platform::net::HttpClient client(server.baseUrl());
    server.route("GET", "/slow", devservice::Reply(200, "application/json", "{}", 0.3));
    bool answered = false;
    client.GET("slow", platform::Json::object(), [&](auto&, auto&) { answered = true; }, [&](auto&, auto&) { answered = true; });
    EXPECT_TRUE(AppLauncher::waitUntilQuiet(5));
    EXPECT_TRUE(answered);

    server.route("GET", "/held", devservice::Reply::json("{}"));
    server.hold("GET", "/held");
    answered = false;
    client.GET("held", platform::Json::object(), [&](auto&, auto&) { answered = true; }, [&](auto&, auto&) { answered = true; });
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(AppLauncher::waitUntilQuiet(0.5));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 0.45);
    EXPECT_LT(waited, 3);
    EXPECT_FALSE(answered);
    server.releaseAll();
    EXPECT_TRUE(AppLauncher::waitUntilQuiet(5));
    EXPECT_TRUE(answered);
}

TEST_F(AppLauncherTest, TheScreenshotEndsTransitionsButDrawsALongShowWhereItStands)
{
    // A view that zooms for five seconds and then leaves, as the launch
    // advertisement does: the picture is taken while it shows.
    ZAVOScreenRegistry::shared().registerView("LongShowView", [](const ZAVOScreenArguments&) {
        auto shown = ui::View::make<ui::View>(ui::Rect { 0, 0, 375, 600 });
        shown->setBackgroundColor(ui::Color::rgb(250, 120, 160));
        ui::BasicAnimation zoom;
        zoom.property = ui::AnimatedProperty::Scale;
        zoom.from = { 1.0, 1.0 };
        zoom.to = { 1.1, 1.1 };
        zoom.duration = 2.5;
        zoom.autoreverses = true;
        std::weak_ptr<ui::View> weak = shown;
        ui::Animator::add(shown, "show", zoom, [weak](bool) {
            if (auto view = weak.lock())
                view->removeFromSuperview();
        });
        return shown;
    });
    std::string message;
    auto opened = AppLauncher::open("LongShowView", message);
    ASSERT_TRUE(opened) << message;
    show(*opened);
    auto host = opened->screen->view();
    ASSERT_FALSE(host->subviews().empty());
    auto shown = host->subviews().back();
    // A fade of a second beside it is a transition: it ends first.
    auto faded = ui::View::make<ui::View>(ui::Rect { 0, 0, 50, 50 });
    host->addSubview(faded);
    bool ended = false;
    ui::Animator::animate(1.0, [&] { faded->setAlpha(0); }, [&](bool) { ended = true; });

    AppLauncher::waitUntilQuiet(5);
    EXPECT_EQ(shown->window(), window.get()) << "still on screen when drawn";
    EXPECT_GT(inked(), 375 * 500) << "drawn, not blank";
    EXPECT_TRUE(ended);
    EXPECT_EQ(faded->alpha(), 0);
}

TEST_F(AppLauncherTest, TheGalleryDrawsEveryWidgetAndItsButtonsOpenTheirLayers)
{
    server.serveFiles(sampleData());
    std::string message;
    auto opened = AppLauncher::open(AppLauncher::kGalleryScreen, message);
    ASSERT_TRUE(opened);
    show(*opened);
    auto gallery = std::static_pointer_cast<WidgetGalleryViewController>(opened->screen);
    ASSERT_TRUE(loop().runUntil([] { return ui::ImageLoader::shared().pendingCount() == 0; }, 10));
    settle();
    // The banners came from the stand-in.
    auto& first = gallery->carousel()->imagViewsDic().at("0");
    EXPECT_EQ(first->image()->pixelWidth(), 750);

    std::filesystem::path shot = platform::Folders::tmp() / "gallery.png";
    ASSERT_TRUE(render::Renderer::writeWindowPNG(*window, shot));
    EXPECT_GT(std::filesystem::file_size(shot), 20000u);
    int page = inked();
    EXPECT_GT(page, 60000);

    // The link goes to the router's web page by name (not built yet).
    ASSERT_EQ(gallery->linkLabel()->links().size(), 1u);

    tapView(*gallery->sheetButton());
    settle();
    std::shared_ptr<ZAVOselectItemView> sheet;
    for (auto& v : window->subviews())
        if (auto s = std::dynamic_pointer_cast<ZAVOselectItemView>(v))
            sheet = s;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->pageCount(), 2);
    EXPECT_NEAR(sheet->contentView()->bottom(), window->height(), 0.01);
    EXPECT_GT(inked(), page / 2);
    tapView(*sheet->cancelButton());
    settle();
    EXPECT_EQ(sheet->superview(), nullptr);

    // The city picker slides up over the page and goes on "取消".
    tapView(*gallery->cityButton());
    settle();
    std::shared_ptr<ZAVOCityPickerView> picker;
    for (auto& v : window->subviews())
        if (auto p = std::dynamic_pointer_cast<ZAVOCityPickerView>(v))
            picker = p;
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->isPickerHidden());
    EXPECT_EQ(picker->titleForRow(0, 0), "北京市");
    EXPECT_TRUE(render::Renderer::writeWindowPNG(*window, platform::Folders::tmp() / "gallery-picker.png"));
    EXPECT_GT(inked(), page);
    tapView(*picker->cancelButton());
    settle();
    EXPECT_EQ(picker->superview(), nullptr);

    // The entry box over a blurred copy of the page.
    tapView(*gallery->entryButton());
    settle();
    std::shared_ptr<ZAVOEnterView> entry;
    for (auto& v : window->subviews())
        if (auto e = std::dynamic_pointer_cast<ZAVOEnterView>(v))
            entry = e;
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->backImgView()->image(), nullptr);
    // The blurred backdrop comes from a worker.
    ASSERT_TRUE(loop().runUntil([] { return UIImageGrayImage::pendingBlurCount() == 0; }));
    EXPECT_EQ(entry->contentTextView()->text(), "请输入帖子标题");
    EXPECT_TRUE(render::Renderer::writeWindowPNG(*window, platform::Folders::tmp() / "gallery-entry.png"));
    // The keyboard band, mostly white keys, covers the lower part of the
    // blurred page while the entry box has the focus.
    EXPECT_GT(inked(), page / 2);
    tapView(*entry->cancelButton());
    settle();
    EXPECT_EQ(entry->superview(), nullptr);

    // The category column and the tool tiles.
    tapView(*gallery->toolsButton());
    settle();
    auto tools = window->subviews().back();
    std::vector<std::shared_ptr<ZAVOToolsActionSmallView>> tiles;
    std::shared_ptr<ZAVOVerticalSelectView> column;
    for (auto& v : tools->subviews()[1]->subviews()) {
        if (auto t = std::dynamic_pointer_cast<ZAVOToolsActionSmallView>(v))
            tiles.push_back(t);
        if (auto c = std::dynamic_pointer_cast<ZAVOVerticalSelectView>(v))
            column = c;
    }
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(tiles.size(), 6u);
    EXPECT_EQ(column->buttons().size(), 14u);
    tapView(*column->buttons()[3]);
    settle();
    EXPECT_EQ(column->currentSelectIndex(), 3);
    EXPECT_TRUE(render::Renderer::writeWindowPNG(*window, platform::Folders::tmp() / "gallery-tools.png"));
    EXPECT_GT(inked(), 20000) << "the column, the tiles and the dimmed strip";
    window->tap({ 100, 30 });
    settle();
    EXPECT_EQ(tools->superview(), nullptr);

    tapView(*gallery->popupButton());
    std::shared_ptr<ZAVOAlertView> popup;
    for (auto& v : window->subviews())
        if (auto p = std::dynamic_pointer_cast<ZAVOAlertView>(v))
            popup = p;
    ASSERT_NE(popup, nullptr);
    EXPECT_GT(inked(), 100000); // the darkened screen
    tapView(*popup->closeButton());
    EXPECT_EQ(popup->superview(), nullptr);

    tapView(*gallery->alertButton());
    settle();
    std::shared_ptr<ui::StyledAlertView> alert;
    // Over the window's root screen (the tab bar).
    for (auto& v : opened->root->view()->subviews())
        if (auto a = std::dynamic_pointer_cast<ui::StyledAlertView>(v))
            alert = a;
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->titleLabel()->text(), "温馨提示");
    tapView(*alert->buttons()[0]); // 去看看: the welfare page by name
    settle();
    auto* welfare = ZAVOScreenRegistry::shared().lastRequest(ZAVOFeatureActions::kGoToMyWelfare);
    ASSERT_NE(welfare, nullptr);
    EXPECT_TRUE(welfare->built);
    EXPECT_FALSE(alert->isVisible());
}

} // namespace

namespace {

TEST_F(AppLauncherTest, TheGuideAndTheBaseComposerOpenAndDraw)
{
    std::string message;
    auto guide = AppLauncher::open("ZAVOLaunchGuideViewController", message);
    ASSERT_TRUE(guide) << message;
    EXPECT_EQ(guide->root, guide->screen) << "the guide fills the window";
    show(*guide);
    settle();
    EXPECT_GT(inked(), 100000);

    auto composer = AppLauncher::open("ZAVOSendViewController", message);
    ASSERT_TRUE(composer) << message;
    EXPECT_NE(composer->root, composer->screen) << "in a navigation controller";
    show(*composer);
    settle();
    EXPECT_GT(inked(), 2000) << "title bar and the submit button";
}

} // namespace

namespace {

// The app launched as the executable does, with a screen asked for at once
// (--open, a push, a link), on a service whose answer to that screen is
// slow: its own request is held until the test lets it go.
class AppLauncherAtLaunchTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        AppRegistration::registerAll();
        server.serveFiles(sampleData());
        signIn(100231);
    }
    void TearDown() override
    {
        server.releaseAll();
        if (window)
            window->setRootViewController(nullptr);
        // The pictures the pages asked for too: one a list still starts
        // would come in the next test's count.
        waitSettling([this] { return delivered() && ui::ImageLoader::shared().pendingCount() == 0; });
        ZAVORouterTestFixture::TearDown();
    }
    // Before another launch in the same test: the frame made anew, no HUD,
    // requests counted from here.
    void startAnew()
    {
        ZAVOPromptLoginView::resetForTests();
        ZAVOTabBarManage::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        ui::HUD::reset();
        server.clearRequests();
    }
    // A launch after the first: the tab bar on home.
    void launch()
    {
        platform::UserDefaults::standard().setBool(AppDelegate::kNotFirstLaunchKey, true);
        ZAVOViewControllerTransManage::sharedInstance().setAdvertisementWithheld(true);
        AppDelegate::shared().didFinishLaunchingWithOptions(std::nullopt);
        window = AppDelegate::shared().window();
    }
    std::shared_ptr<ui::ViewController> launchOpening(const std::string& target)
    {
        launch();
        std::string message;
        auto opened = AppLauncher::open(target, message);
        EXPECT_TRUE(opened) << message;
        return opened ? opened->screen : nullptr;
    }
    // What a tap reaches: shown, enabled, and nothing above it taking touches.
    static bool live(const std::shared_ptr<ui::Control>& control)
    {
        if (!control || !control->isEnabled() || !control->window())
            return false;
        for (const ui::View* v = control.get(); v; v = v->superview())
            if (v->isHidden() || v->alpha() <= 0 || !v->isUserInteractionEnabled())
                return false;
        return true;
    }
    // Every request client gives up after `seconds` (real time).
    static void neverAnswerWithin(double seconds)
    {
        for (int type = ZAVONetWorkManage::kFirstRequestType; type <= ZAVONetWorkManage::kLastRequestType; ++type)
            ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(type)->requestSerializer().setTimeoutInterval(seconds);
    }
    static constexpr double kNeverAnswered = 3;
    static constexpr double kUsualTimeout = 10;
    // The failure with "点击重试" shown in the window (a page's, or its list's).
    ZAVOLoadFailureView* shownFailure() const
    {
        std::function<ZAVOLoadFailureView*(ui::View&)> walk = [&](ui::View& v) -> ZAVOLoadFailureView* {
            if (v.isHidden() || v.alpha() <= 0)
                return nullptr;
            if (auto* failure = dynamic_cast<ZAVOLoadFailureView*>(&v))
                return failure;
            for (const auto& child : v.subviews())
                if (auto* found = walk(*child))
                    return found;
            return nullptr;
        };
        return window ? walk(*window) : nullptr;
    }
    // The page's failure once its request timed out, "点击重试" offered and
    // the loading form gone.
    void expectTheFailureOnceTimedOut()
    {
        ASSERT_TRUE(waitSettling([&] { return shownFailure() != nullptr; }, 30)) << "its failure once the request timed out";
        settle(1);
        EXPECT_FALSE(loadingShows()) << "gone with the failure";
        auto* failure = shownFailure();
        ASSERT_TRUE(failure);
        EXPECT_TRUE(live(failure->retryButton())) << "点击重试";
        EXPECT_EQ(failure->retryButton()->currentTitle(), ZAVOLoadFailureView::kRetryText);
    }
    static bool loadingShows()
    {
        return ui::HUD::isVisible() && ui::HUD::current() && ui::HUD::current()->style() == ui::HUDStyle::Loading;
    }
};

using Controls = std::vector<std::shared_ptr<ui::Control>>;

// A page opened at launch: its name and arguments, its own request, and
// what it offers once it has what it loads.
struct OpenedAtLaunch {
    const char* target;
    const char* path;
    std::function<Controls(const std::shared_ptr<ui::ViewController>&)> controls;
};

template <class Page>
std::vector<std::shared_ptr<ui::Control>> controlsOf(const std::shared_ptr<ui::ViewController>& screen,
    std::function<std::vector<std::shared_ptr<ui::Control>>(Page&)> pick)
{
    auto page = std::dynamic_pointer_cast<Page>(screen);
    return page ? pick(*page) : std::vector<std::shared_ptr<ui::Control>> {};
}

// Opened as the app starts, a page that loads what it shows does as when
// reached by a tap: its loading form shows until its answer came, whatever
// home under it does meanwhile (its feed, the network's first word), and
// it offers nothing (no "申请退款" of ¥0.00, no "−"/"+", no "获取验证码",
// no "确定") until then.
TEST_F(AppLauncherAtLaunchTest, APageOpenedAtLaunchShowsItsLoadingAndOffersNothingUntilItsAnswerCame)
{
    const OpenedAtLaunch cases[] = {
        { "ZAVORefundCommodityOrderViewController?orderId=SO1612030218", "/rest/shopOrder/detail.json",
            [](const auto& screen) {
                return controlsOf<ZAVORefundCommodityOrderViewController>(screen, [](auto& page) { return Controls { page.applyRefundButton() }; });
            } },
        { "ZAVOMakeCommodityOrderViewController?commodityId=C2007", "/rest/commodity/detail.json",
            [](const auto& screen) {
                return controlsOf<ZAVOMakeCommodityOrderViewController>(screen,
                    [](auto& page) { return Controls { page.subButton(), page.addButton() }; });
            } },
        { "ZAVOCashCoinsViewController", "/rest/user/pay/get.json",
            [](const auto& screen) {
                return controlsOf<ZAVOCashCoinsViewController>(screen,
                    [](auto& page) { return Controls { page.codeButton(), page.confirmButton() }; });
            } },
        { "ZAVOChangeCoinsViewController", "/rest/user/profile/view.json",
            [](const auto& screen) {
                return controlsOf<ZAVOChangeCoinsViewController>(screen,
                    [](auto& page) { return Controls { page.codeButton(), page.confirmButton() }; });
            } },
        { "ZAVOReceiveAddressViewController?giftIds=1", "/rest/gift/list.json",
            [](const auto& screen) {
                return controlsOf<ZAVOReceiveAddressViewController>(screen, [](auto& page) { return Controls { page.confirmButton() }; });
            } },
    };
    const std::string feed = "/rest/feed/list/v2.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        startAnew();
        server.hold("*", c.path);
        auto screen = launchOpening(c.target);
        ASSERT_TRUE(screen);
        auto controls = c.controls(screen);
        ASSERT_FALSE(controls.empty());
        // Home's feed came and was shown under it, and the page's own
        // request is on its way.
        ASSERT_TRUE(waitSettling([&] {
            return server.requestCount(feed) >= 1 && server.heldCount() >= 1
                && platform::net::HttpOperation::undeliveredCount() <= server.heldCount();
        }));
        settle(1);
        EXPECT_TRUE(loadingShows()) << "its loading form";
        for (const auto& control : controls)
            EXPECT_FALSE(live(control)) << "offered while loading";
        std::filesystem::path shot = platform::Folders::tmp() / (screen->className() + "-at-launch.png");
        render::Renderer::writeWindowPNG(*window, shot);

        server.releaseAll();
        ASSERT_TRUE(waitSettling([&] { return delivered(); }));
        settle(1);
        EXPECT_FALSE(loadingShows()) << "gone once its answer came";
        for (const auto& control : controls)
            EXPECT_TRUE(live(control)) << "offered once loaded";
        window->setRootViewController(nullptr);
        settle();
    }
}

// On a service that never answers a page's own request, a page opened at
// launch shows its loading form and offers nothing of what it loads; once
// the request timed out its failure shows with "点击重试" and the loading
// form has gone, as on every page that loads what it shows.
TEST_F(AppLauncherAtLaunchTest, OnAServiceThatNeverAnswersEachPageShowsItsLoadingThenTheFailureWithRetry)
{
    const OpenedAtLaunch cases[] = {
        { "ZAVOBoardTopicListViewController?boardId=3", "/rest/board/detail.json",
            [](const auto& screen) {
                return controlsOf<ZAVOBoardTopicListViewController>(screen,
                    [](auto& page) { return Controls { page.moreButton(), page.addButton() }; });
            } },
        { "ZAVOBoardTalentListViewController?boardId=3", "/rest/board/detail.json", [](const auto&) { return Controls {}; } },
        { "ZAVOKnowLedgeViewController", "/rest/article/today/detail_2.json", [](const auto&) { return Controls {}; } },
        { "ZAVOPayForTheCommodityOrderViewController?orderId=SO1612140002", "/rest/shopOrder/detail.json",
            [](const auto& screen) {
                return controlsOf<ZAVOPayForTheCommodityOrderViewController>(screen,
                    [](auto& page) { return Controls { page.surePayButton() }; });
            } },
    };
    // She is expecting: the knowledge page has days to show.
    {
        ZAVOLifeStageSettings::Batch stage;
        const double due = platform::Date::now().timeIntervalSince1970() + 100 * 86400.0;
        ZAVOLifeStageSettings::setStatusType(2);
        ZAVOLifeStageSettings::setBabyBirthday(platform::Date(due));
        ZAVOLifeStageSettings::setLastMensesDate(platform::Date(due - 280 * 86400.0));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        startAnew();
        server.hold("*", c.path);
        neverAnswerWithin(kNeverAnswered);
        auto screen = std::dynamic_pointer_cast<ZAVOBaseViewController>(launchOpening(c.target));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitSettling([&] { return server.heldCount() >= 1; })) << "its own request went out";
        settle(1);
        EXPECT_TRUE(loadingShows()) << "its loading form";
        for (const auto& control : c.controls(screen))
            EXPECT_FALSE(live(control)) << "offered while loading";

        expectTheFailureOnceTimedOut();
        for (const auto& control : c.controls(screen))
            EXPECT_FALSE(live(control)) << "offered without what it loads";
        server.releaseAll();
        neverAnswerWithin(kUsualTimeout);
        window->setRootViewController(nullptr);
        ASSERT_TRUE(waitSettling([&] { return delivered(); }));
        settle();
    }
}

// A guest's launch on a service that never answers home's feed: the tab
// bar on home shows home's loading form (whatever start-up hears of the
// network meanwhile), then the failure with "点击重试" once it timed out.
TEST_F(AppLauncherAtLaunchTest, AGuestsHomeOnAServiceThatNeverAnswersShowsItsLoadingThenTheFailureWithRetry)
{
    beGuest();
    server.hold("*", "/rest/feed/list/v2.json");
    neverAnswerWithin(kNeverAnswered);
    launch();
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() >= 1; })) << "home asked for its feed";
    settle(1);
    EXPECT_TRUE(loadingShows()) << "home's loading form";
    // The network's first word: home asks again, and still has nothing.
    platform::NotificationCenter::defaultCenter().post(ZAVONetWorkManage::kNetWorkChangeNotification, nullptr,
        platform::Json { { ZAVONetWorkManage::kNetWorkStatueKey, "WIFI" } });
    settle(1);
    EXPECT_TRUE(loadingShows()) << "home's loading form, after the network's first word";
    expectTheFailureOnceTimedOut();
    server.releaseAll();
    neverAnswerWithin(kUsualTimeout);
}

// Her refund page opened at launch for an order the store still holds as
// paid, which the service has refunded since: while its answer is held the
// page shows its loading form and offers no "申请退款" of the stored order;
// once the service described the order as refunded it offers none either.
TEST_F(AppLauncherAtLaunchTest, AStoredOrderOpenedAtLaunchOffersNoRefundBeforeOrAfterTheServiceSaidItIsRefunded)
{
    const std::string ownPath = "/rest/shopOrder/detail.json";
    auto stored = platform::store::Context::defaultContext().insert<ShopOrder>();
    stored->setOrderId("SO1611150006");
    stored->setCommodityTitle("新生儿满月照");
    stored->setAmount(9900);
    stored->setStatus(1);
    stored->setPaymentStatus(ShopOrder::kPaid);
    server.hold("*", ownPath);
    auto page = std::dynamic_pointer_cast<ZAVORefundCommodityOrderViewController>(
        launchOpening("ZAVORefundCommodityOrderViewController?orderId=SO1611150006"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() >= 1; })) << "the page asked for its order";
    settle(1);
    EXPECT_TRUE(loadingShows()) << "its loading form";
    EXPECT_FALSE(live(page->applyRefundButton())) << "the stored order's refund offered before the answer";

    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle(1);
    EXPECT_FALSE(loadingShows());
    EXPECT_EQ(stored->paymentStatus(), ShopOrder::kAfterSale) << "as the service has it";
    EXPECT_EQ(page->orderNameLabel()->text(), stored->commodityTitle());
    EXPECT_FALSE(live(page->applyRefundButton())) << "a refunded order offered a refund";
    EXPECT_EQ(server.requestCount("/rest/shopOrder/refundApply.json"), 0u);
}

// On a slow service that answers none of what start-up asks for (home's
// feed, its day card, the talents, the launch picture), the request of the
// page opened at launch still reaches the service at once: start-up's
// requests, however many, leave it a slot.
TEST_F(AppLauncherAtLaunchTest, APageOpenedAtLaunchAsksTheServiceWhileStartUpStillWaits)
{
    const std::string target = "ZAVORefundCommodityOrderViewController?orderId=SO1612030218";
    const std::string ownPath = "/rest/shopOrder/detail.json";
    // What start-up asks for, learnt from a launch that opens nothing.
    server.clearRequests();
    platform::UserDefaults::standard().setBool(AppDelegate::kNotFirstLaunchKey, true);
    ZAVOViewControllerTransManage::sharedInstance().setAdvertisementWithheld(true);
    AppDelegate::shared().didFinishLaunchingWithOptions(std::nullopt);
    window = AppDelegate::shared().window();
    ASSERT_TRUE(waitSettling([&] { return server.requestCount() >= 1 && delivered(); }));
    settle(1);
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    std::set<std::pair<std::string, std::string>> startUp;
    for (const auto& r : server.requests())
        startUp.insert({ r.method, r.path });
    ASSERT_EQ(startUp.count({ "GET", ownPath }) + startUp.count({ "POST", ownPath }), 0u);
    window->setRootViewController(nullptr);
    settle();

    ZAVOTabBarManage::resetForTests();
    ZAVOViewControllerTransManage::resetForTests();
    ui::HUD::reset();
    server.clearRequests();
    for (const auto& [method, path] : startUp)
        server.hold(method, path);
    // No request gives up while the test waits: only a free slot lets the
    // page's own one go.
    for (int type = ZAVONetWorkManage::kFirstRequestType; type <= ZAVONetWorkManage::kLastRequestType; ++type)
        ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(type)->requestSerializer().setTimeoutInterval(3600);
    auto screen = launchOpening(target);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(ownPath) >= 1; })) << "the page's own request went out";
    size_t waiting = 0;
    for (const auto& r : server.requests()) {
        if (r.path == ownPath)
            continue;
        // Pictures (rows kept from before, the page's own) come through the
        // image loader, not the request client's slots.
        if (r.path.rfind("/rest/", 0) != 0 && !startUp.count({ r.method, r.path }))
            continue;
        SCOPED_TRACE(r.path);
        EXPECT_EQ(startUp.count({ r.method, r.path }), 1u) << "asked by start-up";
        EXPECT_EQ(r.answerOrder, 0u) << "still waiting for its answer";
        ++waiting;
    }
    EXPECT_GE(waiting, size_t(ZAVOBaseHttpRequest::kMaxConcurrentRequests) - 1) << "start-up filled the slots it may";

    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    settle(1);
    EXPECT_FALSE(loadingShows()) << "the page loaded";
    window->setRootViewController(nullptr);
    settle();
}

} // namespace

namespace {

// The program itself quits while a page's pictures are still asked for: a
// web page of 3,000 pictures the stand-in has none of (each answered 404),
// opened with --screenshot, whose wait gives up on them after
// kQuietTimeout; the quit that follows (the window's close takes the same)
// races the network thread, which goes on starting the page's pictures
// while exit's teardown runs. Ten runs, five at a time; each must write its
// screenshot and exit with 0.
TEST(AppProgramTest, QuitsCleanlyWhileAPageOfPicturesLoads)
{
    devservice::DevServer server;
    std::string html = "<html><body>";
    for (int i = 0; i < 3000; ++i)
        html += "<img src=\"" + server.url("missing/picture-" + std::to_string(i) + ".jpg") + "\" width=\"20\" height=\"20\">";
    server.route("GET", "/web/pictures.html", devservice::Reply(200, "text/html; charset=utf-8", html + "</body></html>"));
    server.setRecording(false);
    // Each answered after 10 ms, as a real network's answers take: the page
    // is still asking for them when the screenshot's wait gives up.
    server.setReplyFilter([](const devservice::RecordedRequest& request, devservice::Reply& reply) {
        if (request.path.rfind("/missing/", 0) == 0)
            reply.delay = 0.01;
    });
    const std::string page = std::string("ZAVOBaseWebViewController?url=") + server.url("web/pictures.html");
    const auto scratch = platform::Folders::root() / "quit-while-pictures-load";
    constexpr int kRuns = 10, kAtOnce = 5;
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::future<testsupport::ProgramRun>> runs;
        for (int run = first; run < first + kAtOnce; ++run) {
            auto home = scratch / ("home-" + std::to_string(run));
            std::filesystem::create_directories(home);
            auto png = (scratch / ("run-" + std::to_string(run) + ".png")).string();
            auto env = testsupport::environmentFor(home, server, ZAVO_RESOURCES_DIR);
            runs.push_back(std::async(std::launch::async, [env, png, page] {
                return testsupport::runProgram({ ZAVO_PROGRAM, "--open", page, "--screenshot", png }, env, "screenshot: wrote");
            }));
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            auto run = runs[i].get();
            EXPECT_GE(run.toMark, 0) << "run " << first + i << " wrote no screenshot:\n" << run.output;
            EXPECT_NE(run.output.find("requests still in flight"), std::string::npos)
                << "run " << first + i << ": the pictures had all been answered before the quit";
            EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
                << "run " << first + i << " ended with status " << run.status << ":\n"
                << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
        }
    }
}

} // namespace
