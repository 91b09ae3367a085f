/*
 * Drives a composer through a test window, keyboard and speech library, and checks what the user
 * would see: frames, focus, messages and the text in the input. RecordingComposer plays the part
 * of a feature screen; its hooks count calls and note how far the base has built the screen. The
 * fixture puts a navigation controller in the window and push() shows a composer on it. Buttons
 * are mostly tapped through the window, so their wiring is tested too. A test moves time on by
 * running or advancing the loop, so checks made between ask() and settle() see a session still
 * listening.
 */
#include "frame/base/ZAVOSendViewController.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/sdk/StandInTestSupport.h"
#include "platform/sdk/views/IFlyRecognizerView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using Recognizer = platform::sdk::IFlyRecognizerView;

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
    // Runs inside the base's viewDidLoad, so the three flags are a snapshot of the build at that
    // moment and the tests can read them after the screen has settled.
    void addactinBar() override
    {
        // What the base has built by now.
        inputInViewAtBar = inputView()->superview() == view().get();
        inputFocusedAtBar = inputView()->isFirstResponder();
        // submitButton() makes the button on first use, so asking for it proves nothing. Its
        // superview tells whether the base has already put it in the title bar.
        submitShownAtBar = submitButton()->superview() != nullptr;
        // Leaving here keeps actionBar() null, the case of a composer without a bar.
        if (!m_withBar)
            return;
        auto bar = ui::View::make<ui::View>(ui::Rect { 0, view()->height() - 44, view()->width(), 44 });
        bar->setBackgroundColor(ui::Color::rgb(244, 244, 244));
        auto voice = ui::View::make<ZAVOSmallButton>(ui::Rect { 10, 7, 30, 30 });
        voice->setBackgroundColor(ui::Color::rgb(255, 94, 86));
        bar->addSubview(voice);
        setVoiceButton(voice);
        // The base moves the bar it is given here but does not add it to the view; the subclass
        // does that itself on the next line.
        setActionBar(bar);
        view()->addSubview(bar);
    }

    int doneCalls = 0;
    int deleteCalls = 0;
    // Each flag starts at the value its test rejects, so a hook that is not called fails the test
    // instead of passing by default.
    bool inputInViewAtBar = false, inputFocusedAtBar = true, submitShownAtBar = true;

private:
    bool m_withBar;
};

// Gives each test a window with a navigation controller and a plain root screen. Keyboard,
// recogniser and the other library doubles are shared by the whole process, so they are reset both
// before and after a test.
class ZAVOSendViewControllerTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        ui::Keyboard::shared().reset();
        platform::sdk::resetStandInsForTests();
        Recognizer::resetForTests();
        platform::sdk::IFlySpeechUtility::createUtility("appid=00000001");
        root = ui::ViewController::make<ZAVOBaseViewController>();
        nav = ui::ViewController::make<ui::NavigationController>(root);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        settle();
    }
    void TearDown() override
    {
        // The focus is given up and the loop drained while the window still exists, so that work
        // queued by the focus change does not run into the next test. The base fixture is torn
        // down last because the steps before it still use its loop.
        if (auto responder = ui::View::currentFirstResponder())
            responder->resignFirstResponder();
        loop().runUntilIdle();
        ui::Keyboard::shared().reset();
        Recognizer::resetForTests();
        platform::sdk::resetStandInsForTests();
        ZAVOFrameTestFixture::TearDown();
    }
    // Pushes without animation and then settles, so the keyboard that comes with the focused input
    // has finished its slide and the bar is at rest when the test gets the composer.
    std::shared_ptr<RecordingComposer> push(bool withBar = true)
    {
        auto composer = ui::ViewController::make<RecordingComposer>(withBar);
        nav->pushViewController(composer, false);
        settle();
        return composer;
    }
    // The centre of a view in window coordinates, which is what window->tap takes.
    static ui::Point centreOf(const ui::View& view) { return view.convertPointTo({ view.bounds().midX(), view.bounds().midY() }, nullptr); }
    // The user info of a keyboard notification for a keyboard on the bottom edge of a 375 by 667
    // screen. A height of 300 puts the keyboard's top at 667 - 300 = 367, and a bar of 44 on it at
    // 323.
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
    // Ten points of margin on both sides leave 375 - 20 = 355 for the width; the input starts
    // below the 64 points of the title area and takes half the height of the screen.
    EXPECT_EQ(input->frame(), (ui::Rect { 10, 64, 355, 667.0 / 2 }));
    EXPECT_EQ(input->font().fontName(), "HiraginoSansGB-W3");
    EXPECT_EQ(input->font().pointSize(), 16);
    // The composer has several base classes, so its address as a TextViewDelegate can differ from
    // its own address. The cast makes both sides the same kind of pointer before they are
    // compared.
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
    // The keyboard's top is at 667 - 216 = 451 and the bar's 44 points sit on it, which gives the
    // 407 used as the resting place in the tests below.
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
    // The root screen presents, but the presentation is looked up on the navigation controller
    // that contains it.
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
    // Stops in the middle of the slide: a bar that jumped would already be at 667, and one that
    // had not started would still be at 407.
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
    loop().advance(0.3);
    // With a linear curve, half of the 0.6 seconds is half of the way: (407 + 323) / 2 = 365. The
    // tolerance of 2 allows for the step of the animation clock.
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
    // The keyboard's own slide may still run; the composer adds none.
    const size_t running = ui::Animator::runningCount();
    platform::NotificationCenter::defaultCenter().post(ui::Keyboard::kWillShowNotification, nullptr, keyboardInfo(216, 0.25, 7));
    EXPECT_EQ(ui::Animator::runningCount(), running);
    EXPECT_EQ(composer->view()->subviews(), before);
}

// The short message names the largest length that is still too short, the minimum less one: a
// minimum of 6 shows 5, and a minimum of 1 shows 0. At the upper end 600 units pass and 601 fail.
// An emoji such as 😀 counts as two units, so three of them reach a minimum of 6, while 599
// characters and one emoji make 601. Trimmed text goes back into the input even when the check
// fails, and a space inside the text stays.
TEST_F(ZAVOSendViewControllerTest, LengthIsCheckedInUtf16UnitsAfterTrimming)
{
    auto composer = push();
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    struct Case {
        std::string text;
        uint32_t minimum;
        bool passes;
        std::string message;
        std::string kept;
    };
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
        // Thirty bytes are enough to recognise a case; the long ones would flood the output with
        // hundreds of characters.
        SCOPED_TRACE(c.text.substr(0, 30));
        // Clears the message of the case before, which would otherwise be read again in a case
        // that expects none.
        ui::HUD::reset();
        composer->inputView()->setText(c.text);
        EXPECT_EQ(composer->checkWordWithMinLength(c.minimum), c.passes);
        EXPECT_EQ(hudText(), c.message);
        EXPECT_EQ(composer->inputView()->text(), c.kept);
    }
}

// Each case gets a new composer and therefore a new recogniser. The malformed chunks and words are
// followed by good ones where possible, to show that the bad part is skipped and the session goes
// on.
TEST_F(ZAVOSendViewControllerTest, DictationAppendsEveryChunkAndGivesTheKeyboardBack)
{
    struct Case {
        std::string name;
        std::string before;
        std::vector<std::string> chunks;
        std::string after;
    };
    // Wraps a list of words in the outer object of a result. The extra "sn" shows that keys other
    // than "ws" are ignored.
    auto words = [](const Json& ws) { return Json { { "sn", 1 }, { "ws", ws } }.dump(); };
    for (const auto& c : std::vector<Case> {
             { "into an empty input", "", { Recognizer::chunkForText("宝宝发烧了") }, "宝宝发烧了" },
             { "directly after the text, no space", "请问", { Recognizer::chunkForText("怎么办") }, "请问怎么办" },
             { "chunk by chunk", "", { Recognizer::chunkForText("今天"), Recognizer::chunkForText("下雨了") }, "今天下雨了" },
             { "several words, first candidates",
                 "",
                 { words(Json::parse(R"([{"cw":[{"w":"奶粉"},{"w":"耐粉"}]},{"cw":[{"w":"冲调"}]}])")) },
                 "奶粉冲调" },
             { "a chunk that is not JSON", "", { "{\"ws\":[", Recognizer::chunkForText("好的") }, "好的" },
             { "no ws", "", { R"({"sn":1,"ls":true})", Recognizer::chunkForText("好") }, "好" },
             { "ws not an array", "", { R"({"ws":"好"})" }, "" },
             { "an empty cw", "", { words(Json::parse(R"([{"cw":[]},{"cw":[{"w":"睡觉"}]}])")) }, "睡觉" },
             { "a w that is not text", "", { words(Json::parse(R"([{"cw":[{"w":5}]},{"cw":[{"x":"a"}]},{"cw":[{"w":"了"}]}])")) }, "了" },
             { "not an object", "", { "[1,2]", "\"文字\"" }, "" },
         }) {
        SCOPED_TRACE(c.name);
        auto composer = push();
        composer->inputView()->setText(c.before);
        Recognizer::script().chunks = c.chunks;
        // The delay of one second leaves time to see the keyboard gone and the recogniser on
        // screen; settle(1.05) then goes just past it.
        Recognizer::script().delay = 1;
        composer->ask();
        loop().runUntilIdle();
        EXPECT_FALSE(composer->inputView()->isFirstResponder()) << "the keyboard leaves while listening";
        EXPECT_EQ(composer->iFlyRecognizerView()->window(), window.get());
        settle(1.05);
        EXPECT_EQ(composer->inputView()->text(), c.after);
        EXPECT_TRUE(composer->inputView()->isFirstResponder());
        EXPECT_EQ(composer->iFlyRecognizerView()->window(), nullptr) << "the session ended";
        nav->popViewController(false);
        settle();
    }
}

TEST_F(ZAVOSendViewControllerTest, DictatingTwiceUsesOneRecogniserWithTheSettings)
{
    auto composer = push();
    window->layoutForDisplay();
    Recognizer::script().chunks = { Recognizer::chunkForText("宝宝") };
    window->tap(centreOf(*composer->voiceButton()));
    settle(1.5);
    auto recogniser = composer->iFlyRecognizerView();
    ASSERT_TRUE(recogniser);
    EXPECT_EQ(recogniser->center(), (ui::Point { 375 / 2.0, 667 / 2.0 })) << "centred on the composer";
    Recognizer::script().chunks = { Recognizer::chunkForText("七个月") };
    window->tap(centreOf(*composer->voiceButton()));
    settle(1.5);
    EXPECT_EQ(composer->iFlyRecognizerView(), recogniser) << "made once per screen";
    // The second session adds to the text of the first, without a separator and without replacing
    // it.
    EXPECT_EQ(composer->inputView()->text(), "宝宝七个月");

    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>> {
             { "audio_source", "1" }, { "sample_rate", "16000" }, { "vad_eos", "1800" }, { "vad_bos", "6000" },
             { Recognizer::kNetTimeoutParameter, "20000" } })
        EXPECT_EQ(recogniser->parameter(key), value) << key;
    // Five settings after two sessions mean that they belong to the making of the view; setting
    // them at each start would give ten. Starts and usage events count once for each tap.
    EXPECT_EQ(Recognizer::log().count("setParameter"), 5u) << "set once";
    EXPECT_EQ(Recognizer::log().count("start"), 2u);
    EXPECT_EQ(platform::sdk::MobClick::log().count("event"), 2u);
    EXPECT_EQ(platform::sdk::MobClick::log().last("event")->arguments.value("eventId", ""), "useAudioInput");
}

TEST_F(ZAVOSendViewControllerTest, AFailedDictationOnlyGivesTheKeyboardBack)
{
    auto composer = push();
    composer->inputView()->setText("宝宝");
    Recognizer::script().error = platform::Error(Recognizer::kErrorDomain, 20001, "没有网络");
    composer->ask();
    loop().runUntilIdle();
    EXPECT_FALSE(composer->inputView()->isFirstResponder());
    settle(1.5);
    EXPECT_TRUE(composer->inputView()->isFirstResponder());
    EXPECT_EQ(composer->inputView()->text(), "宝宝");
    EXPECT_EQ(Recognizer::log().names().back(), "cancel");
    EXPECT_EQ(hudText(), "") << "nothing is shown";

    // The user's own 取消 ends the same way.
    Recognizer::script() = {};
    composer->ask();
    window->layoutForDisplay();
    auto& panel = composer->iFlyRecognizerView();
    // Aims at the middle of the panel, 20 points above its bottom edge, where its cancel button
    // is.
    window->tap(panel->convertPointTo({ panel->bounds().midX(), panel->bounds().height() - 20 }, nullptr));
    loop().runUntilIdle();
    EXPECT_TRUE(composer->inputView()->isFirstResponder());
    EXPECT_EQ(panel->window(), nullptr);
}

// The recogniser outlives the composer through the test's own reference, so its delayed result
// arrives with nobody to receive it. The expired weak pointer also proves that neither the
// recogniser nor the keyboard observers keep the composer alive.
TEST_F(ZAVOSendViewControllerTest, AResultAfterTheComposerHasGoneDoesNothing)
{
    std::weak_ptr<ZAVOSendViewController> gone;
    std::shared_ptr<Recognizer> recogniser;
    {
        auto composer = push();
        Recognizer::script().chunks = { Recognizer::chunkForText("晚了") };
        composer->ask();
        recogniser = composer->iFlyRecognizerView();
        gone = composer;
        nav->popViewController(false);
    }
    loop().runUntilIdle();
    EXPECT_TRUE(gone.expired());
    settle(1.5);
    EXPECT_FALSE(recogniser->isListening());
}

TEST_F(ZAVOSendViewControllerTest, ADictatedChunkIsOneBoundedJsonObjectOfJoinedKeys)
{
    // The keys of the first dictionary are joined in the order handed out.
    Json split = Json::array({ Json { { R"({"ws":[{"cw":[{"w":"分)", "1" }, { R"(开的"}]}]})", "2" } } });
    EXPECT_EQ(ZAVOSendViewController::dictatedText(split), "分开的");
    EXPECT_EQ(ZAVOSendViewController::dictatedText(Json::array()), "");
    // The first element is a string here and not a dictionary, so there are no keys to join, even
    // though the string itself is a JSON object.
    EXPECT_EQ(ZAVOSendViewController::dictatedText(Json::array({ "{}" })), "");

    // Leading spaces are legal in JSON, so the padded chunk would parse; its length alone makes it
    // fail. The second padding brings the total to exactly 64 * 1024 bytes, which is still
    // accepted.
    std::string filler(ZAVOSendViewController::kMaxDictationChunk, ' ');
    Json tooLong = Json::array({ Json { { filler + Recognizer::chunkForText("长"), "1" } } });
    EXPECT_EQ(ZAVOSendViewController::dictatedText(tooLong), "") << "more than 64 KiB";
    std::string fits(ZAVOSendViewController::kMaxDictationChunk - Recognizer::chunkForText("长").size(), ' ');
    EXPECT_EQ(ZAVOSendViewController::dictatedText(Json::array({ Json { { fits + Recognizer::chunkForText("长"), "1" } } })), "长");
}

// The tint is set before the two inputs are made, as at start-up, and read from them once they are
// in the window's view tree.
TEST_F(ZAVOSendViewControllerTest, LoadingTintsEveryTextInput)
{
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
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    ZAVOSendViewController::load();
    auto composer = push();
    composer->titleView()->setTitle("提问");
    composer->inputView()->insertText("宝宝七个月了，最近晚上总是醒好几次，白天也不太爱吃辅食，有经验的妈妈能说说是怎么调整的吗？");
    settle();
    expectScreenshot("composer");
    // The registry makes screens by class name, so this fails if the base composer is missing from
    // the registration or is registered under another name.
    auto base = ZAVOScreenRegistry::shared().makeScreen("ZAVOSendViewController");
    EXPECT_TRUE(std::dynamic_pointer_cast<ZAVOSendViewController>(base));
}

} // namespace
