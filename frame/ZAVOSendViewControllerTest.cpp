/*
 * Drives the composer base class through a small subclass, inside a navigation controller in a
 * test window. Each test pushes a composer, lets the loop settle, and then acts through taps,
 * responder changes or posted keyboard notifications. The checks read frames, hook counters and
 * messages. Expected positions rest on a 375 by 667 view, a 216 high keyboard and a 44 high bar,
 * which puts the bar's top at 667 - 216 - 44 = 407 while the keyboard is up. Time passes by
 * advancing the fixture's loop, so animations can be checked halfway.
 */
#include "frame/ZAVOSendViewController.h"

#include "frame/ZAVOFrameRegistration.h"
#include "frame/ZAVOFrameTestFixture.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// A composer as the feature screens make one: a bar with a dictation
// button along the bottom edge, hooks that count.
class RecordingComposer : public ZAVOSendViewController {
public:
    explicit RecordingComposer(bool withBar = true)
        : m_withBar(withBar)
    {
    }
    void done() override { ++doneCalls; }
    void deleteEntityAndDissmiss() override { ++deleteCalls; }
    // Runs while the base is still building the screen, so the state it records shows which steps
    // came before the hook and which come after.
    void addactinBar() override
    {
        // What the base has built by now.
        inputInViewAtBar = inputView()->superview() == view().get();
        inputFocusedAtBar = inputView()->isFirstResponder();
        submitShownAtBar = submitButton()->superview() != nullptr;
        // The flags above are recorded in either case; without a bar the action bar stays null.
        if (!m_withBar)
            return;
        auto bar = ui::View::make<ui::View>(ui::Rect { 0, view()->height() - 44, view()->width(), 44 });
        bar->setBackgroundColor(ui::Color::rgb(244, 244, 244));
        auto voice = ui::View::make<ZAVOSmallButton>(ui::Rect { 10, 7, 30, 30 });
        voice->setBackgroundColor(ui::Color::rgb(255, 94, 86));
        bar->addSubview(voice);
        setVoiceButton(voice);
        setActionBar(bar);
        view()->addSubview(bar);
    }

    int doneCalls = 0;
    int deleteCalls = 0;
    // Each flag starts at the opposite of what the order test expects, so a hook that never ran
    // fails that test.
    bool inputInViewAtBar = false, inputFocusedAtBar = true, submitShownAtBar = true;

private:
    bool m_withBar;
};

class ZAVOSendViewControllerTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        // The keyboard is shared by the whole process; one left up by an earlier test would shift
        // the positions checked here.
        ui::Keyboard::shared().reset();
        root = ui::ViewController::make<ZAVOBaseViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        settle();
    }
    void TearDown() override
    {
        // Focus is given up and the loop drained while the window still exists, so that no
        // keyboard work is left over for the fixture's teardown or the next test.
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        loop().runUntilIdle();
        ui::Keyboard::shared().reset();
        ZAVOFrameTestFixture::TearDown();
    }
    std::shared_ptr<RecordingComposer> push(bool withBar = true)
    {
        auto composer = ui::ViewController::make<RecordingComposer>(withBar);
        nav->pushViewController(composer, false);
        settle();
        return composer;
    }
    // A null target converts to window coordinates, which is what the window's tap takes.
    static ui::Point centreOf(const ui::View& view) { return view.convertPointTo({ view.bounds().midX(), view.bounds().midY() }, nullptr); }
    // Describes a keyboard resting on the bottom edge: a height of 300 gives a frame starting at y
    // = 367.
    static Json keyboardInfo(double height, double duration, int curve)
    {
        Json frame = { { "x", 0 }, { "y", 667 - height }, { "width", 375 }, { "height", height } };
        return { { ui::Keyboard::kFrameEndUserInfoKey, frame }, { ui::Keyboard::kAnimationDurationUserInfoKey, duration },
            { ui::Keyboard::kAnimationCurveUserInfoKey, curve } };
    }

    std::shared_ptr<ZAVOBaseViewController> root;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ZAVOSendViewControllerTest, BuildsInItsFixedOrder)
{
    auto composer = push();
    EXPECT_TRUE(composer->inputInViewAtBar) << "the input is in place when the subclass builds its bar";
    EXPECT_FALSE(composer->inputFocusedAtBar) << "and is focused after";
    EXPECT_FALSE(composer->submitShownAtBar) << "the submit button comes later still";

    auto& input = composer->inputView();
    EXPECT_TRUE(input->isFirstResponder());
    EXPECT_EQ(input->frame(), (ui::Rect { 10, 64, 355, 667.0 / 2 }));
    EXPECT_EQ(input->font().fontName(), "HiraginoSansGB-W3");
    EXPECT_EQ(input->font().pointSize(), 16);
    EXPECT_EQ(input->delegate().get(), static_cast<ui::TextViewDelegate*>(composer.get()));
    EXPECT_EQ(composer->view()->backgroundColor(), ui::Color::whiteColor());

    auto& submit = composer->submitButton();
    EXPECT_EQ(submit->superview(), composer->titleView().get());
    EXPECT_EQ(submit->frame(), (ui::Rect { 310, 0, 60, 44 }));
    EXPECT_EQ(submit->titleForState(ui::ControlState::Normal), "发布");
    EXPECT_EQ(submit->titleColorForState(ui::ControlState::Normal), ui::Color::whiteColor());
    EXPECT_EQ(submit->titleLabel()->font().pointSize(), 15);

    // The keyboard came with the screen and the bar rides on it.
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // The bar was added at 623, the bottom edge, so 407 shows that it was moved.
    EXPECT_EQ(composer->actionBar()->top(), 667 - 216 - 44);
}

TEST_F(ZAVOSendViewControllerTest, SubmitCallsDoneAndTheLeftButtonCancelsWithoutGoingBack)
{
    auto composer = push();
    window->tap(centreOf(*composer->submitButton()));
    EXPECT_EQ(composer->doneCalls, 1);
    EXPECT_EQ(composer->deleteCalls, 0);

    window->tap(centreOf(*composer->titleView()->leftButton()));
    settle();
    EXPECT_EQ(composer->deleteCalls, 1);
    EXPECT_EQ(nav->topViewController(), composer) << "cancelling is the subclass's, the stack stays";

    // The base's own cancel closes a presented composer.
    auto plain = ui::ViewController::make<ZAVOSendViewController>();
    // The root presents, yet the check asks the navigation controller, since that is where the
    // presentation is held.
    root->presentViewController(plain, false);
    settle();
    ASSERT_EQ(nav->presentedViewController(), plain);
    window->tap(centreOf(*plain->titleView()->leftButton()));
    settle();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

TEST_F(ZAVOSendViewControllerTest, TheBarFollowsTheKeyboardWithTheAnnouncedAnimation)
{
    auto composer = push();
    auto& bar = composer->actionBar();
    composer->inputView()->resignFirstResponder();
    loop().runUntilIdle();
    // After 0.125 s the bar must be strictly between its two resting places, 407 and 667; the
    // further 0.15 s carries it past the end of the move.
    loop().advance(0.125);
    EXPECT_GT(bar->top(), 407);
    EXPECT_LT(bar->top(), 667);
    loop().advance(0.15);
    EXPECT_EQ(bar->top(), 667) << "below the view once the keyboard is gone";
    EXPECT_EQ(bar->height(), 44);

    // Focusing the input again brings keyboard and bar back.
    window->tap(centreOf(*composer->inputView()));
    settle();
    EXPECT_EQ(bar->top(), 407);

    // Another keyboard, slower and linear: the bar takes its height, duration and curve.
    platform::NotificationCenter::defaultCenter().post(ui::Keyboard::kWillShowNotification, nullptr, keyboardInfo(300, 0.6, 3));
    // The new resting place is 667 - 300 - 44 = 323. Half of the 0.6 s on a linear curve is half
    // of the way, (407 + 323) / 2 = 365, and the next 0.32 s passes the end.
    loop().advance(0.3);
    EXPECT_NEAR(bar->top(), (407 + 323) / 2.0, 2);
    loop().advance(0.32);
    EXPECT_EQ(bar->top(), 323);
    EXPECT_EQ(bar->left(), 0) << "only the bar's height on screen changes";
}

TEST_F(ZAVOSendViewControllerTest, WithoutABarTheKeyboardMovesNothing)
{
    auto composer = push(false);
    EXPECT_EQ(composer->actionBar(), nullptr);
    auto before = composer->view()->subviews();
    composer->inputView()->resignFirstResponder();
    loop().runUntilIdle();
    platform::NotificationCenter::defaultCenter().post(ui::Keyboard::kWillShowNotification, nullptr, keyboardInfo(216, 0.25, 7));
    // Checks that no animation was even started, which comparing the subviews alone would not
    // show.
    EXPECT_EQ(ui::Animator::runningCount(), 0u);
    EXPECT_EQ(composer->view()->subviews(), before);
}

TEST_F(ZAVOSendViewControllerTest, LengthIsCheckedInUtf16UnitsAfterTrimming)
{
    auto composer = push();
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    // `message` is the expected HUD text, empty on success, and `kept` is what the input holds
    // afterwards: the check writes the trimmed text back even when it fails.
    struct Case {
        std::string text;
        uint32_t minimum;
        bool passes;
        std::string message;
        std::string kept;
    };
    // Both limits are inclusive, and the short message names the minimum less one. An emoji counts
    // as two units: three make 6 and pass, two and a letter make 5 and fail, and 599 characters
    // plus one make 601 and fail. The ideographic space U+3000 is trimmed at the ends, while a
    // blank inside the text stays.
    for (const auto& c : std::vector<Case> {
             { " \n\u3000\t \r\n", 6, false, "字数必须大于5", "" },
             { "一二三四五", 6, false, "字数必须大于5", "一二三四五" },
             { "\u3000 一二三四五六\n", 6, true, "", "一二三四五六" },
             { "问 题", 2, true, "", "问 题" },
             { repeat("字", 600), 6, true, "", repeat("字", 600) },
             { repeat("字", 601), 6, false, "字数必须小于600", repeat("字", 601) },
             { repeat("字", 599) + "😀", 6, false, "字数必须小于600", repeat("字", 599) + "😀" },
             { "😀😀😀", 6, true, "", "😀😀😀" },
             { "😀😀a", 6, false, "字数必须大于5", "😀😀a" },
             { "", 0, true, "", "" },
             { "  ", 1, false, "字数必须大于0", "" },
         }) {
        // Thirty bytes are ten of these three-byte characters, which keeps the long cases readable
        // and cuts none in half.
        SCOPED_TRACE(c.text.substr(0, 30));
        // Without this, a passing case would still show the message of the failed case before it.
        ui::HUD::reset();
        composer->inputView()->setText(c.text);
        EXPECT_EQ(composer->checkWordWithMinLength(c.minimum), c.passes);
        EXPECT_EQ(hudText(), c.message);
        EXPECT_EQ(composer->inputView()->text(), c.kept);
    }
}

TEST_F(ZAVOSendViewControllerTest, LoadingTintsEveryTextInput)
{
    // The inputs below are made after this call and belong to no composer, so their caret colour
    // has to come from a default for all text inputs.
    ZAVOSendViewController::load();
    auto field = ui::View::make<ui::TextField>(ui::Rect { 10, 100, 200, 30 });
    auto text = ui::View::make<ui::TextView>(ui::Rect { 10, 140, 200, 80 });
    root->view()->addSubview(field);
    root->view()->addSubview(text);
    EXPECT_EQ(field->caretColor(), ui::Color::rgb(255, 94, 86));
    EXPECT_EQ(text->caretColor(), ui::Color::rgb(255, 94, 86));
}

TEST_F(ZAVOSendViewControllerTest, DrawsWithTextAndTheKeyboardUp)
{
    // Needed for the lookup by name at the end of the test, which goes through the shared
    // registry.
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    ZAVOSendViewController::load();
    auto composer = push();
    composer->titleView()->setTitle("提问");
    composer->inputView()->insertText("宝宝七个月了，最近晚上总是醒好几次，白天也不太爱吃辅食，有经验的妈妈能说说是怎么调整的吗？");
    settle();
    expectScreenshot("composer");
    auto base = ZAVOScreenRegistry::shared().makeScreen("ZAVOSendViewController");
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOSendViewController>(base));
}

} // namespace
