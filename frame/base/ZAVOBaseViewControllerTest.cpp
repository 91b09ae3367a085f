/*
 * Drives small subclasses of the base screen through a navigation controller in the fixture's
 * window and checks what the user would see: frames, HUD messages, buttons, failure views,
 * count-downs. SetUp leaves one titled screen at the root, and most tests push, present or pop
 * others above it, then let the fixture's clock run with settle before they look. Actions the
 * screens ask for by name are caught in a shared list instead of opening anything. Timed checks
 * are computed from the loop's clock, so the order of showing, settling and checking matters.
 * Tests that loop over a table of HUD cases share one root, and each round has to restore the HUD
 * and the navigation stack for the next.
 */
#include "frame/base/ZAVOBaseViewController.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/TextField.h"
#include "service/account/Account.h"
#include "service/client/ZAVOError.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

using platform::Json;

// The least screen that can be told apart by its title. It has no refresh, which the network test
// needs as its counterpart to RefreshingScreen.
class TitledScreen : public ZAVOBaseViewController {
public:
    explicit TitledScreen(std::string title = "问答")
        : m_title(std::move(title))
    {
    }

protected:
    void viewDidLoad() override
    {
        // The base load runs first, so that the title is written over whatever it sets up and not
        // the other way round.
        ZAVOBaseViewController::viewDidLoad();
        titleView()->setTitle(m_title);
    }

private:
    std::string m_title;
};

// Adds the refresh hook and counts its calls. Inheriting the protocol virtually keeps one
// subobject if another base brings it in virtually too.
class RefreshingScreen : public TitledScreen, public virtual ZAVOViewControllerProtocol {
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

class ZAVOBaseViewControllerTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        // The fixture's own set-up comes first because the window used below belongs to it.
        ZAVOFrameTestFixture::SetUp();
        root = ui::ViewController::make<TitledScreen>("首页");
        nav = ui::ViewController::make<ui::NavigationController>(root);
        // With the navigation bar hidden, the title view that each screen draws is the only bar.
        // The back button and left-edge swipe tests depend on this state.
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        settle();
    }
    // Registers a handler that appends the action's name, followed by its title if one was passed:
    // a page action with the title 首页 is stored as the name, a space and 首页. A title that is
    // present but cannot be read as text becomes "?". The handler captures the fixture by pointer,
    // so it must not run after the test has ended.
    void recordAction(const std::string& name)
    {
        ZAVOScreenRegistry::shared().registerAction(name, [this, name](const ZAVOScreenArguments& args) {
            actions.push_back(name + (args.has("title") ? " " + args.text("title").value_or("?") : ""));
        });
    }
    // The centre of a view in window coordinates.
    static ui::Point centreOf(const ui::View& view)
    {
        // Starts from the bounds and not the frame, since the conversion takes a point in the
        // view's own coordinates.
        return view.convertPointTo({ view.bounds().midX(), view.bounds().midY() }, nullptr);
    }

    std::shared_ptr<TitledScreen> root;
    std::shared_ptr<ui::NavigationController> nav;
    // Entries stand in the order the actions ran, so a test can compare order as well as content.
    std::vector<std::string> actions;
};

// Follows one pushed screen from before its load until after its pop. The local pointer keeps it
// alive once the navigation controller has let it go, so its state can still be read at the end.
TEST_F(ZAVOBaseViewControllerTest, BuildsTheScreensFrame)
{
    auto screen = ui::ViewController::make<TitledScreen>("问答");
    // The flag tells that a shown screen has gone, so a screen that was never shown must not
    // report it.
    EXPECT_FALSE(screen->isViewDidDisappear()) << "never loaded";
    nav->pushViewController(screen, false);
    settle();
    EXPECT_TRUE(screen->isViewDidLoad());
    EXPECT_FALSE(screen->isFirstRefreshed());
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgb(244, 244, 244));
    // The title view starts at 20 and is 44 high, so the rest of the screen starts at 64. The 603
    // expected below for that rest reaches 64 + 603 = 667, the bottom edge.
    EXPECT_EQ(screen->titleView()->frame(), (ui::Rect { 0, 20, 375, 44 }));
    EXPECT_EQ(screen->titleView()->superview(), screen->view().get());
    EXPECT_NE(screen->titleView()->leftButton()->imageForState(ui::ControlState::Normal), nullptr);
    EXPECT_EQ(screen->getFullFrameWithoutTitleView(), (ui::Rect { 0, 64, 375, 603 }));
    EXPECT_EQ(screen->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_EQ(ui::ViewController::statusBarStyleInForce(), ui::StatusBarStyle::LightContent);
    EXPECT_FALSE(screen->isViewDidDisappear());
    auto pop = nav->interactivePopGestureRecognizer();
    EXPECT_TRUE(pop->isEnabled());
    // The screen itself answers for the swipe-back recogniser. The cast names that base of the
    // object, whose address can differ from the address of the screen.
    EXPECT_EQ(pop->delegate().get(), static_cast<ui::GestureRecognizerDelegate*>(screen.get()));
    expectScreenshot("base-screen");
    nav->popViewController(false);
    settle();
    EXPECT_TRUE(screen->isViewDidDisappear());
}

// What the HUD shows when a page comes or goes: a page that leaves takes
// only its own loading form with it; messages stay their time.
TEST_F(ZAVOBaseViewControllerTest, AHudBelongsToThePageThatShowedIt)
{
    // The moment at which a case shows its HUD, relative to the push or pop. This decides which
    // page owns the form and so whether it leaves with that page.
    enum class When { CoveredPageBeforePush, PushedPageLoads, MidPush, PushedPageBeforePop };
    struct Case {
        const char* name;
        When when;
        std::function<void()> show;
        bool pop; // the pushed page goes back again
        std::optional<std::string> shownAfter; // the HUD's text once the transition ended, or none shown
    };
    const auto loading = [] { ui::HUD::showWithStatus("加载中"); };
    const auto error = [] { ui::HUD::showErrorWithStatus("网络不给力"); };
    const auto success = [] { ui::HUD::showSuccessWithStatus("退款已申请"); };
    const Case cases[] = {
        { "the covered page's loading goes with it", When::CoveredPageBeforePush, loading, false, std::nullopt },
        { "the covered page's message stays", When::CoveredPageBeforePush, error, false, "网络不给力" },
        { "the pushed page's loading shown as it loads", When::PushedPageLoads, loading, false, "加载中" },
        { "a reply during the push", When::MidPush, error, false, "网络不给力" },
        { "a loading form during the push", When::MidPush, loading, false, "加载中" },
        { "a closing page's result", When::PushedPageBeforePop, success, true, "退款已申请" },
        { "a closing page's loading goes with it", When::PushedPageBeforePop, loading, true, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::HUD::reset();
        // Holds the time of showing, not the time the transition ended: a message's display time
        // runs from the moment it appears, even while pages are still moving.
        double shownAt = 0;
        auto show = [&] {
            shownAt = loop().now();
            c.show();
        };
        auto pushed = ui::ViewController::make<TitledScreen>("详情");
        if (c.when == When::CoveredPageBeforePush)
            show();
        if (c.when == When::PushedPageLoads) {
            // Loads the view ahead of the push, so the form is up before the covered page leaves.
            // The form must survive that departure because it belongs to the page coming in.
            pushed->loadViewIfNeeded();
            show();
        }
        nav->pushViewController(pushed, true);
        if (c.when == When::MidPush) {
            // Half the duration stops in the middle of the animation, when neither page has
            // finished appearing or disappearing.
            settle(ui::NavigationController::kTransitionDuration / 2);
            show();
        }
        // The extra 0.1 carries the clock past the end of the animation, so that the work done on
        // completion has run too.
        settle(ui::NavigationController::kTransitionDuration + 0.1);
        ASSERT_EQ(nav->topViewController(), pushed);
        // Here the HUD is shown while the pushed page is on top, immediately before it closes. A
        // message has to outlast the page, a loading form has to go with it.
        if (c.pop) {
            show();
            nav->popViewController(true);
            settle(ui::NavigationController::kTransitionDuration + 0.1);
            ASSERT_EQ(nav->topViewController(), root);
        }
        // An empty shownAfter means that no HUD may be left at all, which is stricter than a
        // different text.
        if (!c.shownAfter) {
            EXPECT_FALSE(ui::HUD::isVisible());
        } else {
            ASSERT_TRUE(ui::HUD::current());
            EXPECT_EQ(ui::HUD::current()->status(), *c.shownAfter);
            // A message is read for its whole time, then goes by itself.
            if (ui::HUD::current()->style() != ui::HUDStyle::Loading) {
                // Waits until 0.1 before the message should end, counted from when it was shown.
                // Were it shown at 10 for 2 seconds with the clock now at 10.6, the wait would be
                // 10 + 2 - 0.1 - 10.6 = 1.3, ending at 11.9. The 0.2 that follows leads to 12.1,
                // just past the end.
                settle(shownAt + ui::HUD::displayDuration(*c.shownAfter) - 0.1 - loop().now());
                EXPECT_TRUE(ui::HUD::isVisible());
                settle(0.2);
                EXPECT_FALSE(ui::HUD::isVisible());
            }
        }
        // Cases without a pop still have their page on the stack. It is removed so that the next
        // round starts from the root again, and the dismissal after it clears a loading form,
        // which does not end by itself.
        if (nav->topViewController() != root) {
            nav->popViewController(false);
            settle(0.5);
        }
        ui::HUD::dismiss();
        settle(0.5);
    }
}

// A page's own result (a reply's message) while another page covers it
// waits for the page's return; a closing page's result shows at once; a
// page that has left drops it.
TEST_F(ZAVOBaseViewControllerTest, AResultForACoveredPageWaitsForItsReturn)
{
    // The ways in which a page can be out of sight when its result arrives. In the first three it
    // will be seen again; LeftPage has been popped for good.
    enum class Cover { Push, MidPush, Present, LeftPage };
    struct Case {
        const char* name;
        Cover cover;
        bool viaFailureCallback; // the standard failure callback, else showResult
        bool shownOnReturn; // read once the page is back (else dropped)
    };
    const Case cases[] = {
        { "a reply while a page is pushed over it", Cover::Push, true, true },
        { "a success while a page is pushed over it", Cover::Push, false, true },
        { "a reply during the push over it", Cover::MidPush, true, true },
        { "a reply while a page is presented over it", Cover::Present, true, true },
        { "a reply after the page left", Cover::LeftPage, true, false },
    };
    const double transition = ui::NavigationController::kTransitionDuration + 0.1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::HUD::reset();
        // The text follows the route taken, failure callback or showResult, so a HUD with the
        // right text also shows that the right route produced it.
        const std::string text = c.viaFailureCallback ? "网络不给力" : "收藏成功";
        auto other = ui::ViewController::make<TitledScreen>("详情");
        // Takes the page as a parameter because the result is addressed to the root in the covered
        // cases but to the popped page in LeftPage.
        auto result = [&](ZAVOBaseViewController& page) {
            if (c.viaFailureCallback)
                page.errorBlock()(platform::Error("ZAVOErrorDomain", -1, text));
            else
                page.showResult(ui::HUDStyle::Success, text);
        };
        switch (c.cover) {
        case Cover::Push:
            nav->pushViewController(other, true);
            settle(transition);
            result(*root);
            break;
        case Cover::MidPush:
            nav->pushViewController(other, true);
            settle(ui::NavigationController::kTransitionDuration / 2);
            result(*root);
            break;
        case Cover::Present:
            root->presentViewController(other, true);
            settle(transition);
            result(*root);
            break;
        // The popped page is still held by the local pointer, so its callback runs on a living
        // object. The result must be dropped because the page has left, not because the object is
        // gone.
        case Cover::LeftPage:
            nav->pushViewController(other, true);
            settle(transition);
            nav->popViewController(true);
            settle(transition);
            result(*other);
            break;
        }
        EXPECT_FALSE(ui::HUD::isVisible()) << hudText();
        // A second look after three seconds shows that the result is really held back, and not
        // merely late, while the page stays covered.
        settle(3);
        EXPECT_FALSE(ui::HUD::isVisible()) << hudText();
        // Only the covered cases need a way back; after LeftPage the root is already on top.
        if (c.cover == Cover::Push || c.cover == Cover::MidPush)
            nav->popViewController(true);
        if (c.cover == Cover::Present)
            other->dismissViewController(true);
        // Taken as the return begins, so that the whole animation lies between this time and the
        // earliest check.
        const double returnAt = loop().now();
        settle(transition);
        ASSERT_EQ(nav->topViewController(), root);
        ASSERT_TRUE(root->isViewVisible());
        if (!c.shownOnReturn) {
            EXPECT_FALSE(ui::HUD::isVisible()) << hudText();
        } else {
            // Read on the page it belongs to, for its whole time, once.
            EXPECT_EQ(hudText(), text);
            // The settle above has used up the transition, so this waits for the display time less
            // 0.2. A message that starts as the animation ends, 0.1 before the settle does, is
            // then 0.1 short of its end; the next 0.4 takes the clock 0.3 past it.
            settle(returnAt + transition + ui::HUD::displayDuration(text) - 0.2 - loop().now());
            EXPECT_EQ(hudText(), text);
            settle(0.4);
            EXPECT_FALSE(ui::HUD::isVisible());
        }
        // Covers the root and uncovers it once more. A held result that was not cleared when it
        // was shown would come up a second time here.
        nav->pushViewController(ui::ViewController::make<TitledScreen>("再一页"), false);
        nav->popViewController(false);
        settle(transition);
        EXPECT_FALSE(ui::HUD::isVisible()) << "shown once: " << hudText();
        ui::HUD::dismiss();
        settle(0.5);
    }

    // A closing page's result is shown at once and stays its time over the
    // page that appears.
    auto closing = ui::ViewController::make<TitledScreen>("退款");
    nav->pushViewController(closing, true);
    settle(transition);
    // The pop has started but not finished when the callback runs in the next step. The page is
    // leaving and has no return to wait for, so its result cannot be held like that of a covered
    // page.
    nav->popViewController(true);
    closing->errorBlock()(platform::Error("ZAVOErrorDomain", -1, "退款已申请"));
    const double shownAt = loop().now();
    EXPECT_EQ(hudText(), "退款已申请");
    settle(transition);
    ASSERT_EQ(nav->topViewController(), root);
    // Counts from the showing and not from the end of the pop, which proves that the transition
    // neither restarted nor shortened the message.
    settle(shownAt + ui::HUD::displayDuration("退款已申请") - 0.1 - loop().now());
    EXPECT_EQ(hudText(), "退款已申请");
    settle(0.2);
    EXPECT_FALSE(ui::HUD::isVisible());
}

// A held result does not cut short the message shown as its page returns
// (the result of the page that closed), and the failure callback without a
// text leaves the covering page's loading form alone.
TEST_F(ZAVOBaseViewControllerTest, AHeldResultWaitsForTheMessageShowingOnReturn)
{
    const double transition = ui::NavigationController::kTransitionDuration + 0.1;
    auto other = ui::ViewController::make<TitledScreen>("退款");
    nav->pushViewController(other, true);
    settle(transition);
    // This form belongs to the page on top, while both failures below are reported to the covered
    // root.
    ui::HUD::showWithStatus("加载中");
    // An error made from a domain and code alone carries no text. On a visible page it would
    // dismiss the loading form, but here the form is another page's.
    root->errorBlock()(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kTimedOut));
    EXPECT_EQ(hudText(), "加载中") << "the covered page's empty failure leaves the loading form";
    // This one has a text, so it is kept for the root's return. The form on top stays as it was.
    root->errorBlock()(platform::Error("ZAVOErrorDomain", -1, "网络不给力"));
    EXPECT_EQ(hudText(), "加载中");

    // Replaces the loading form with the closing page's result. Two messages now compete for the
    // root: this one, already showing, and the held failure.
    ui::HUD::showSuccessWithStatus("退款已申请");
    double closingAt = loop().now();
    nav->popViewController(true);
    settle(transition);
    EXPECT_EQ(hudText(), "退款已申请");
    settle(closingAt + ui::HUD::displayDuration("退款已申请") - 0.1 - loop().now());
    EXPECT_EQ(hudText(), "退款已申请");
    // Moves from 0.1 before the first message's end to 0.4 after it, by which time the held one
    // must have taken its place.
    settle(0.5);
    EXPECT_EQ(hudText(), "网络不给力");
    // If the held message began when the first ended, it is 0.4 old now. Waiting its display time
    // less 0.6 brings it to 0.2 before its end, so it gets its full time and not just the
    // remainder of the first.
    settle(ui::HUD::displayDuration("网络不给力") - 0.6);
    EXPECT_EQ(hudText(), "网络不给力");
}

// One button serves both ways of opening a screen: inside a navigation stack it pops, on a
// presented screen it dismisses.
TEST_F(ZAVOBaseViewControllerTest, TheBackButtonPopsOrDismisses)
{
    auto pushed = ui::ViewController::make<TitledScreen>("详情");
    nav->pushViewController(pushed, false);
    settle();
    // Tapping through the window and not calling the button directly also proves that nothing lies
    // over it.
    window->tap(centreOf(*pushed->titleView()->leftButton()));
    settle();
    EXPECT_EQ(nav->topViewController(), root);

    auto presented = ui::ViewController::make<TitledScreen>("登录");
    root->presentViewController(presented, false);
    settle();
    // The root asked for the presentation, yet the navigation controller that contains it is the
    // one that reports it.
    ASSERT_EQ(nav->presentedViewController(), presented) << "presented from the top of the hierarchy";
    // Without a navigation controller there is nothing to pop, so the button has to choose
    // dismissal.
    EXPECT_EQ(presented->navigationController(), nullptr);
    window->tap(centreOf(*presented->titleView()->leftButton()));
    settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(ZAVOBaseViewControllerTest, TheSwipeFromTheLeftEdgeGoesBackWithTheBarHidden)
{
    auto pushed = ui::ViewController::make<TitledScreen>("详情");
    nav->pushViewController(pushed, false);
    settle();
    // Starts 5 points from the left edge and ends at 250, so the finger crosses 245 of the 375
    // points, well over half the width.
    window->drag({ 5, 300 }, { 250, 300 }, 8, 0.3);
    settle();
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(ZAVOBaseViewControllerTest, NetworkChangesReloadAScreenWithRefresh)
{
    auto screen = ui::ViewController::make<RefreshingScreen>();
    // Loading the view is enough to start listening; the screen is never pushed or shown.
    screen->loadViewIfNeeded();
    auto post = [](Json info) {
        platform::NotificationCenter::defaultCenter().post(ZAVONetWorkManage::kNetWorkChangeNotification, nullptr, info);
    };
    struct Case {
        const char* name;
        Json info;
        bool reloads;
    };
    // Only the exact text "UnReachable" holds a reload back. Another status, an absent one, a
    // value that is not text and a null body each count as a change worth reloading for.
    const Case cases[] = {
        { "unreachable", { { "NetWorkStatue", "UnReachable" } }, false },
        { "wifi", { { "NetWorkStatue", "WIFI" } }, true },
        { "mobile", { { "NetWorkStatue", "WWAN" } }, true },
        { "unknown", { { "NetWorkStatue", "UnKnow" } }, true },
        { "no status", Json::object(), true },
        { "a number", { { "NetWorkStatue", 5 } }, true },
        { "no user information", nullptr, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares with the count before each post, since the same screen serves every case and
        // its counter keeps growing.
        int before = screen->refreshes;
        post(c.info);
        EXPECT_EQ(screen->refreshes - before, c.reloads ? 1 : 0);
    }

    // A screen without refresh does not listen; a released screen stops.
    size_t listening = platform::NotificationCenter::defaultCenter().observerCount(ZAVONetWorkManage::kNetWorkChangeNotification);
    auto plain = ui::ViewController::make<TitledScreen>();
    plain->loadViewIfNeeded();
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(ZAVONetWorkManage::kNetWorkChangeNotification), listening);
    // Drops the last owner. The observer must go with it, which the count shows by falling by
    // exactly one.
    screen.reset();
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(ZAVONetWorkManage::kNetWorkChangeNotification), listening - 1);
    // Posts once more with the screen gone; it only has to run through without reaching it.
    post({ { "NetWorkStatue", "WIFI" } });
}

TEST_F(ZAVOBaseViewControllerTest, PageStatisticsGoUnderTheTitleShown)
{
    // Recording starts after SetUp, so the root's first appearance is not in the list and the
    // first entry belongs to the pushed screen.
    recordAction(ZAVOFrameActions::kPageBegin);
    recordAction(ZAVOFrameActions::kPageEnd);
    auto screen = ui::ViewController::make<TitledScreen>("问答");
    nav->pushViewController(screen, false);
    settle();
    // Renamed while it is showing. The end entry must carry the title of that moment, so the
    // screen begins as 问答 and ends as 我的问答.
    screen->titleView()->setTitle("我的问答");
    nav->popViewController(false);
    settle();
    // The platform's order: the new screen appears before the old one has
    // disappeared.
    const std::string begin = ZAVOFrameActions::kPageBegin, end = ZAVOFrameActions::kPageEnd;
    EXPECT_EQ(actions, (std::vector<std::string> { begin + " 问答", end + " 首页", begin + " 首页", end + " 我的问答" }));
}

// Covers the three states of login: nobody, a temporary account and a member. The first two prompt
// and return true; the member returns false and leaves the list at two entries.
TEST_F(ZAVOBaseViewControllerTest, AGuestIsSentToTheLoginPrompt)
{
    recordAction(ZAVOFrameActions::kGotoLogin);
    auto screen = ui::ViewController::make<TitledScreen>();
    EXPECT_TRUE(screen->checkAndPromptIsGuestAccount()) << "nobody is logged in";
    Account::makeTempAccount();
    EXPECT_TRUE(screen->checkAndPromptIsGuestAccount());
    EXPECT_EQ(actions, (std::vector<std::string> { ZAVOFrameActions::kGotoLogin, ZAVOFrameActions::kGotoLogin }));

    auto member = entitytest::context().insert<Account>();
    // The stored account and the logged-in user carry the same uid, 321, which is what ties the
    // login to this account.
    member->setUid(321);
    Account::initUserDefaultWithUid(321, "t-321");
    EXPECT_FALSE(screen->checkAndPromptIsGuestAccount());
    EXPECT_EQ(actions.size(), 2u);
}

TEST_F(ZAVOBaseViewControllerTest, TheStandardFailureCallback)
{
    auto screen = ui::ViewController::make<TitledScreen>();
    ui::HUD::showWithStatus("加载中");
    // The error's own text replaces the loading form.
    screen->errorBlock()(ZAVOError::errorWithCode(-403));
    EXPECT_EQ(hudText(), "帐号验证失败");
    ui::HUD::showWithStatus("加载中");
    screen->errorBlock()(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kTimedOut));
    EXPECT_FALSE(ui::HUD::isVisible()) << "no description: only dismissed, whatever the code";
}

// The failure of a first load shows with the page's passing message, and
// both a tap and a pull load again; a cancelled load shows nothing.
TEST_F(ZAVOBaseViewControllerTest, AFailedFirstLoadIsToldBesideItsMessageAndATapOrAPullLoadsAgain)
{
    auto screen = ui::ViewController::make<TitledScreen>();
    nav->pushViewController(screen, false);
    settle();
    int reloads = 0;
    // Has no text of its own, so the messages expected below come from the caller's argument and
    // from the failure view.
    const platform::Error offline(platform::Error::kURLErrorDomain, platform::Error::kCannotConnect);
    // Gives both kinds of notice at once: the last argument passes by in the HUD, while the
    // failure view stays on the page with a way to load again.
    screen->firstLoadFailed(offline, [&] { ++reloads; }, "获取问题详情失败");
    settle(0.1);
    EXPECT_EQ(hudText(), "获取问题详情失败");
    auto* failure = shownFailure(*screen);
    ASSERT_TRUE(failure);
    // The same area as the full frame without the title view, so the back button stays within
    // reach while the failure shows.
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 64, 375, 603 }));
    EXPECT_EQ(failure->message(), "网络不给力");
    // Lets the passing message run out first. The loading text read after the tap can then only
    // come from the new attempt.
    settle(ui::HUD::kMaximumDisplayTime);
    tapView(*failure->retryButton());
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(shownFailure(*screen));
    EXPECT_EQ(hudText(), "加载中");

    // Fails again while the loading form of the retry is still up, as a second attempt would. This
    // time the view is pulled instead of tapped.
    screen->firstLoadFailed(offline, [&] { ++reloads; }, "获取问题详情失败");
    settle(2);
    ASSERT_TRUE(shownFailure(*screen));
    pullFailure(*screen->loadFailureView());
    EXPECT_EQ(reloads, 2);
    EXPECT_FALSE(shownFailure(*screen));

    ui::HUD::showWithStatus("加载中");
    // A cancelled load still has to clear its loading form, but it offers no retry.
    screen->firstLoadFailed(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCancelled), [&] { ++reloads; });
    EXPECT_FALSE(ui::HUD::isVisible());
    EXPECT_FALSE(shownFailure(*screen));
}

// Needs no fixture, as both checks are static and look at nothing but the text.
TEST(ZAVOBaseViewControllerChecks, NumberChecks)
{
    struct Case {
        const char* text;
        bool phone;
        bool positive;
    };
    // In these cases a phone number is eleven digits starting with 1, and the digits after it are
    // free, so 10000000000 passes. A positive number is made of digits alone and does not start
    // with 0: 007 and 0 fail, and so do signs, spaces and a decimal point.
    const Case cases[] = {
        { "13800138000", true, true },
        { "10000000000", true, true },
        { "23800138000", false, true },
        { "1380013800", false, true },
        { "138001380001", false, true },
        { "138 0013 800", false, false },
        { "+13800138000", false, false },
        { "1", false, true },
        { "0", false, false },
        { "007", false, false },
        { "-5", false, false },
        { "1.5", false, false },
        { "", false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZAVOBaseViewController::checkPhoneNumber(c.text), c.phone) << '"' << c.text << '"';
        EXPECT_EQ(ZAVOBaseViewController::checkPositiveNumber(c.text), c.positive) << '"' << c.text << '"';
    }
    // Digits of other scripts make no phone number.
    for (const char* text : { "１３８００１３８０００", "13８００１３８０００", "13800١٣٨٠٠٠" })
        EXPECT_FALSE(ZAVOBaseViewController::checkPhoneNumber(text)) << text;
}

// The callback gets the remaining seconds, beginning at once and going down to 0. Starting from 30
// makes 31 calls, starting from 0 makes one.
TEST_F(ZAVOBaseViewControllerTest, CountDowns)
{
    struct Case {
        int seconds;
        std::vector<int> expected;
    };
    // A count of 60 is reported as 0 at first, then as 59 down to 0, which makes 61 calls. Callers
    // cannot take the first 0 as the end.
    std::vector<int> thirty, sixty { 0 };
    for (int i = 30; i >= 0; --i)
        thirty.push_back(i);
    for (int i = 59; i >= 0; --i)
        sixty.push_back(i);
    const Case cases[] = { { 0, { 0 } }, { 30, thirty }, { 60, sixty } };
    size_t timersBefore = loop().pendingTimerCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        std::vector<int> seen;
        ZAVOBaseViewController::startTimerWithSecond(c.seconds, [&](int residual) { seen.push_back(residual); });
        for (size_t tick = 1; tick <= c.expected.size(); ++tick) {
            // Waits for the call before the clock moves on, so that each second is matched with
            // exactly one call and none are lumped together.
            ASSERT_TRUE(wait([&] { return seen.size() >= tick; }));
            EXPECT_EQ(seen.size(), tick) << "one call a second";
            loop().advance(1);
        }
        // Three more seconds and a short wait give a stray call after 0 the chance to show itself.
        loop().advance(3);
        wait([] { return false; }, 0.05);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(loop().pendingTimerCount(), timersBefore) << "the finished count-down lets go of its timer";
    }
}

TEST_F(ZAVOBaseViewControllerTest, ACountDownOutlivesItsScreen)
{
    auto screen = ui::ViewController::make<TitledScreen>();
    std::weak_ptr<ui::ViewController> weak = screen;
    std::vector<int> seen;
    int sawScreen = 0;
    // The callback holds the screen weakly; a strong pointer here would itself keep the screen
    // alive and defeat the test.
    ZAVOBaseViewController::startTimerWithSecond(3, [&, weak](int residual) {
        seen.push_back(residual);
        sawScreen += weak.lock() != nullptr;
    });
    ASSERT_TRUE(wait([&] { return seen.size() == 1; }));
    // Released after the first call, so only that call can still find the screen and sawScreen
    // stays at 1 over four calls.
    screen.reset();
    for (int i = 0; i < 3; ++i) {
        loop().advance(1);
        // One value has already arrived, so the first round waits for two and the last for four.
        ASSERT_TRUE(wait([&] { return seen.size() == size_t(i + 2); }));
    }
    EXPECT_EQ(seen, (std::vector<int> { 3, 2, 1, 0 }));
    EXPECT_EQ(sawScreen, 1);
}

TEST_F(ZAVOBaseViewControllerTest, TheShopCartButton)
{
    recordAction(ZAVOFrameActions::kGoToShopCarViewController);
    auto screen = ui::ViewController::make<TitledScreen>("商城");
    nav->pushViewController(screen, false);
    settle();
    double screenHeight = ui::Screen::main().bounds().height();
    auto button = screen->shopCarButton();
    // The right edge is at 375 - 50 + 40 = 365, which leaves 10 points beside it; the bottom edge
    // is 65 above the end of the screen.
    EXPECT_EQ(button->frame(), (ui::Rect { 375 - 50, screenHeight - 105, 40, 40 }));
    EXPECT_EQ(button->backgroundColor(), ui::Color(1.0, 211 / 255.0, 0, 0.8));
    // Half of the 40-point side, which with clipping makes the button a circle.
    EXPECT_EQ(button->cornerRadius(), 20);
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_NE(button->imageForState(ui::ControlState::Normal), nullptr);
    EXPECT_NE(screen->shopCarButton(), button) << "every call makes another";
    window->tap(centreOf(*button));
    EXPECT_EQ(actions, (std::vector<std::string> { ZAVOFrameActions::kGoToShopCarViewController }));

    auto hidingBar = ui::ViewController::make<TitledScreen>("商城");
    // Set before the push, as the position of the button depends on whether a bottom bar will be
    // there.
    hidingBar->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(hidingBar, false);
    settle();
    size_t before = hidingBar->view()->subviews().size();
    hidingBar->appendShopCarButton();
    auto appended = std::dynamic_pointer_cast<ui::Button>(hidingBar->view()->subviews().back());
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(hidingBar->view()->subviews().size(), before + 1);
    // Without a bottom bar the button sits 10 points above the end of the screen, 55 lower than
    // the 65 points of the first screen.
    EXPECT_EQ(appended->bottom(), screenHeight - 10);
}

TEST_F(ZAVOBaseViewControllerTest, TheKeyboardToolbarEndsEditing)
{
    auto screen = ui::ViewController::make<TitledScreen>("提问");
    nav->pushViewController(screen, false);
    settle();
    auto field = ui::View::make<ui::TextField>(ui::Rect { 10, 100, 300, 30 });
    screen->view()->addSubview(field);
    auto toolbar = screen->getInputAccessoryView();
    EXPECT_EQ(toolbar->frame(), (ui::Rect { 0, 0, 375, 28 }));
    ASSERT_EQ(toolbar->items().size(), 2u);
    // The flexible space takes up the free width and pushes the button to the right end.
    EXPECT_TRUE(toolbar->items()[0]->isFlexibleSpace());
    auto button = std::dynamic_pointer_cast<ui::Button>(toolbar->items()[1]->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->size(), (ui::Size { 35, 16 }));
    EXPECT_NE(button->imageForState(ui::ControlState::Normal), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The toolbar was not given to the field or the window, so there is nothing to tap and the
    // button's event is sent directly.
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(ZAVOBaseViewControllerTest, OpensByNameWithItsTitle)
{
    // Uses the real registration instead of recorded actions, so the name and its title argument
    // are checked as the program uses them.
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    auto screen = std::dynamic_pointer_cast<ZAVOBaseViewController>(
        ZAVOScreenRegistry::shared().makeScreen("ZAVOBaseViewController", { { "title", std::string("示例") } }));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleView()->title(), "示例");
}

} // namespace
