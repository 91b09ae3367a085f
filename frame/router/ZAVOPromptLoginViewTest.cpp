/*
 * Drives the shared login overlay with touches on the fixture's window and checks its layout,
 * which callbacks run and which window holds it. A test shows the overlay through one of the
 * static forms, lets the alert hold pass with comeIn(), then taps. Skipping comeIn() is how the
 * double-tap case gets its early touches. Since the overlay is a single shared view, consecutive
 * showings within a test act on the same object, and the fixture's reset between tests drops it
 * together with its callbacks.
 */
#include "frame/router/ZAVOPromptLoginView.h"

#include "frame/router/ZAVORouterTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOPromptLoginViewTest : public ZAVORouterTestFixture {
protected:
    // The base SetUp goes first because it resets the router and the prompt; a top controller set
    // before it would be lost. The stack then becomes both the window's root and the router's top,
    // so the action form resolves to `window`.
    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        auto root = ui::ViewController::make<ZAVORecordedScreen>("首页", ZAVOScreenArguments {});
        nav = ui::ViewController::make<ui::NavigationController>(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        router().setTopViewController(nav);
        settle();
    }
    // Asking for the view also makes it when there is none yet. The reference holds until the
    // fixture's reset drops the shared instance.
    ZAVOPromptLoginView& prompt() { return *ZAVOPromptLoginView::sharedView(); }
    // Lets the prompt take her taps: none begun within the alert hold of
    // its showing acts on it.
    void comeIn() { settle(ui::AlertTouchHold::kSeconds); }

    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ZAVOPromptLoginViewTest, TheCardSitsOverTheDimmedScreen)
{
    // No callback is needed to show the overlay, so the layout can be checked without one.
    ZAVOPromptLoginView::showWithActionBlock(nullptr);
    auto& view = prompt();
    EXPECT_EQ(view.superview(), window.get());
    EXPECT_EQ(window->subviews().back().get(), &view) << "topmost";
    EXPECT_EQ(view.frame(), (ui::Rect { 0, 0, 375, 667 }));
    EXPECT_EQ(view.backdrop()->frame(), view.bounds());
    EXPECT_EQ(view.backdrop()->backgroundColor(), ui::Color(0, 0, 0, 0.6));
    // The card is centred across the screen, (375 - 280) / 2 = 47.5, and its top lies 35% of the
    // way down, at 233.45.
    EXPECT_EQ(view.card()->frame(), (ui::Rect { 47.5, 0.35 * 667, 280, 176 }));
    EXPECT_EQ(view.card()->cornerRadius(), 5);
    EXPECT_TRUE(view.card()->clipsToBounds());

    auto& label = *view.messageLabel();
    EXPECT_EQ(label.text(), "亲～～ 需要登录后才能使用哦!");
    EXPECT_EQ(label.left(), 30 + 50 + 10) << "right of the 50-point icon";
    EXPECT_EQ(label.top(), 25 + 10);
    // With its left edge at 90 and at most 140 points of width, the label ends by 230, inside the
    // 280-point card.
    EXPECT_LE(label.width(), 140);
    EXPECT_GT(label.height(), 20) << "wraps to a second line";

    auto& cancel = *view.cancelButton();
    auto& login = *view.loginButton();
    EXPECT_EQ(cancel.frame(), (ui::Rect { 20, 25 + 50 + 25, 110, 40 }));
    // The login button starts 15 points after the cancel button ends: 20 + 110 + 15 = 145. Both
    // end at 140, within the card's height of 176.
    EXPECT_EQ(login.frame(), (ui::Rect { 145, 100, 110, 40 }));
    EXPECT_EQ(cancel.currentTitle(), "稍后再说");
    EXPECT_EQ(login.currentTitle(), "马上登录");
    EXPECT_EQ(cancel.titleColorForState(ui::ControlState::Normal), ui::Color::rgb(255, 94, 86));
    EXPECT_EQ(cancel.titleColorForState(ui::ControlState::Highlighted), ui::Color::rgb(170, 170, 170));
    EXPECT_EQ(cancel.borderColor(), ui::Color::rgb(255, 94, 86));
    EXPECT_EQ(cancel.borderWidth(), 1);
    EXPECT_EQ(login.titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
    EXPECT_EQ(login.titleColorForState(ui::ControlState::Selected), ui::Color::rgb(255, 94, 86));
    EXPECT_TRUE(login.backgroundImageForState(ui::ControlState::Normal));
    expectScreenshot("login-prompt");
}

TEST_F(ZAVOPromptLoginViewTest, ATapOnTheBackdropOnlyCloses)
{
    int logins = 0;
    ZAVOPromptLoginView::showWithActionBlock([&] { ++logins; });
    comeIn();
    // The point lies left of the card, which begins at x 47.5, and above its top at 233.45, so
    // only the backdrop can receive the tap.
    window->tap({ 20, 40 });
    settle();
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(logins, 0);
    // A tap on the card is not a tap on the backdrop.
    ZAVOPromptLoginView::showWithActionBlock([&] { ++logins; });
    comeIn();
    window->tap(centreOf(*prompt().messageLabel()));
    settle();
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
}

// A guest's double tap on what asked for the prompt: her second tap,
// within half a second of its showing, lands on the backdrop and leaves
// the prompt to be read; a tap of hers afterwards closes it.
TEST_F(ZAVOPromptLoginViewTest, TheSecondTapOfADoubleTapLeavesThePromptShowing)
{
    int logins = 0;
    ZAVOPromptLoginView::showWithActionBlock([&] { ++logins; });
    // The waits add up to 0.1 and then 0.2 seconds after the showing, so both taps begin inside
    // the hold. The second one is aimed at the login button to prove that the hold covers the
    // buttons as well as the backdrop.
    settle(0.1);
    window->tap({ 20, 40 });
    settle(0.1);
    window->tap(centreOf(*prompt().loginButton()));
    settle();
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(logins, 0);
    // The same point that was ignored at 0.1 seconds now closes the overlay, which shows that the
    // hold expires and does not block the backdrop for good.
    window->tap({ 20, 40 });
    settle();
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
}

TEST_F(ZAVOPromptLoginViewTest, EachShowingReplacesTheCallbacks)
{
    std::vector<std::string> calls;
    ZAVOPromptLoginView::showWithActionBlock([&] { calls.push_back("first"); });
    // The second showing comes while the first is still up. One tap must then give exactly one
    // entry, "second"; if the actions piled up instead of being replaced, "first" would be
    // recorded too.
    ZAVOPromptLoginView::showWithActionBlock([&] { calls.push_back("second"); });
    comeIn();
    tapView(*prompt().loginButton());
    EXPECT_EQ(calls, std::vector<std::string> { "second" });
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());

    // Without a callback "马上登录" only closes; "稍后再说" never calls.
    ZAVOPromptLoginView::showWithActionBlock(nullptr);
    comeIn();
    tapView(*prompt().loginButton());
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
    ZAVOPromptLoginView::showWithActionBlock([&] { calls.push_back("third"); });
    comeIn();
    // The list still ends at "second", so neither the empty callback nor the cancelled showing
    // added an entry.
    tapView(*prompt().cancelButton());
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
    EXPECT_EQ(calls, std::vector<std::string> { "second" });
}

TEST_F(ZAVOPromptLoginViewTest, TheCompletionFormAnswersWhichButton)
{
    std::vector<bool> answers;
    ZAVOPromptLoginView::showWithCompletionBlock([&](bool login) { answers.push_back(login); });
    comeIn();
    EXPECT_EQ(prompt().window(), window.get());
    tapView(*prompt().loginButton());
    // The overlay is shown again after being hidden by the login button, so the answers arrive in
    // tap order: true from the first showing, false from the second.
    ZAVOPromptLoginView::showWithCompletionBlock([&](bool login) { answers.push_back(login); });
    comeIn();
    tapView(*prompt().cancelButton());
    EXPECT_EQ(answers, (std::vector<bool> { true, false }));
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
}

TEST_F(ZAVOPromptLoginViewTest, PressingLaterGreysItsBorderUntilReleased)
{
    ZAVOPromptLoginView::showWithActionBlock(nullptr);
    comeIn();
    auto& cancel = *prompt().cancelButton();
    ui::Point centre = centreOf(cancel);
    // The touch is sent in two halves because a whole tap would be over before the pressed border
    // could be read. The release inside the button then counts as a tap, which restores the colour
    // and closes the overlay.
    window->sendTouch(ui::TouchPhase::Began, centre);
    EXPECT_EQ(cancel.borderColor(), ui::Color::rgb(170, 170, 170));
    window->sendTouch(ui::TouchPhase::Ended, centre);
    settle();
    EXPECT_EQ(cancel.borderColor(), ui::Color::rgb(255, 94, 86));
    EXPECT_FALSE(ZAVOPromptLoginView::isShowing());
}

TEST_F(ZAVOPromptLoginViewTest, ShowsOnTheWindowOfTheTopController)
{
    // The router's top controller lives in another window than the key one.
    auto other = ui::View::make<ui::Window>(ui::Rect { 0, 0, 375, 667 });
    auto screen = ui::ViewController::make<ZAVORecordedScreen>("搜索", ZAVOScreenArguments {});
    auto otherNav = ui::ViewController::make<ui::NavigationController>(screen);
    other->setRootViewController(otherNav);
    // Only the router is pointed at the other stack; `window` stays the key window, so the two
    // forms must now choose different windows.
    router().setTopViewController(otherNav);
    ZAVOPromptLoginView::showWithActionBlock(nullptr);
    EXPECT_EQ(prompt().window(), other.get());
    // The completion form always takes the key window.
    ZAVOPromptLoginView::showWithCompletionBlock(nullptr);
    // There is no dismiss between the two showings, so this also checks that the one shared view
    // moves from `other` to `window`.
    EXPECT_EQ(prompt().window(), window.get());

    // A top controller in no window: the key window, so the guest is asked.
    ZAVOPromptLoginView::dismiss();
    router().setTopViewController(ui::ViewController::make<ui::NavigationController>(
        ui::ViewController::make<ZAVORecordedScreen>("引导", ZAVOScreenArguments {})));
    ZAVOPromptLoginView::showWithActionBlock(nullptr);
    EXPECT_EQ(prompt().window(), window.get());
}

} // namespace
