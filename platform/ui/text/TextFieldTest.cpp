/*
 * Exercises text input end to end: focus, edits, composition, the clear button, keyboard
 * notifications and how long text is drawn. The fixture puts one field in a window, gives it a
 * delegate that logs its calls, and collects the posted notifications. Its tests act through taps
 * or direct input calls, then compare those logs with the field's state. Hiding the keyboard is
 * deferred to the event loop, so a test that checks for it must run the loop until idle first.
 * Tests that need none of this stand outside the fixture and build their own views or data.
 */
#include "platform/ui/text/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextView.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// A delegate that records its calls and limits the text to `maxLength`
// UTF-16 units, as the app's fields do.
struct LimitDelegate : TextFieldDelegate {
    // Counted in UTF-16 units, not characters, so an emoji outside the basic plane uses up two.
    size_t maxLength = 5;
    bool allowEnd = true;
    bool allowBegin = true;
    std::vector<std::string> calls;
    bool textFieldShouldBeginEditing(TextField&) override
    {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override
    {
        calls.push_back("shouldEnd");
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
    {
        // Logged before the limit is applied, so refused edits appear in the log too. The form is
        // "change location,length 'replacement'".
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + replacement + "'");
        size_t now = AttributedString::utf16Length(field.text());
        // The field still holds the old text here, so the resulting length is old minus replaced
        // plus new. With "ab" in the field, inserting three units gives 2 - 0 + 3 = 5 and passes;
        // one more gives 6 and is refused. The subtraction is unsigned and relies on the range
        // lying inside the current text.
        return now - range.length + AttributedString::utf16Length(replacement) <= maxLength;
    }
    bool textFieldShouldReturn(TextField&) override
    {
        calls.push_back("return");
        return true;
    }
    bool allowClear = true;
    bool textFieldShouldClear(TextField&) override
    {
        calls.push_back("clear");
        return allowClear;
    }
};

// Shared set-up for the tests that need a window, focus or the keyboard. Keyboard and first
// responder are shared state reached through statics, so both are put back around each test.
class TextFieldTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        Keyboard::shared().reset();
        window = View::make<Window>(Rect { 0, 0, 375, 667 });
        field = View::make<TextField>(Rect { 10, 100, 200, 30 });
        window->addSubview(field);
        delegate = std::make_shared<LimitDelegate>();
        // The field keeps only a weak pointer; the fixture's own shared pointer keeps the delegate
        // alive for the test.
        field->setDelegate(delegate);
        for (const char* name : { Keyboard::kWillShowNotification, Keyboard::kDidShowNotification, Keyboard::kWillHideNotification,
                 Keyboard::kDidHideNotification, Keyboard::kWillChangeFrameNotification, Keyboard::kDidChangeFrameNotification }) {
            // Each observer captures its own copy of the name, because one callback body serves
            // all six notifications and must log which one arrived.
            std::string n = name;
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(n, [this, n](const platform::Notification& note) {
                keyboard.push_back(n);
                lastInfo = note.userInfo;
            }));
        }
        tokens.push_back(platform::NotificationCenter::defaultCenter().observe(TextField::kTextDidChangeNotification,
            [this](const platform::Notification& note) {
                // The notification centre is shared, so changes posted by other text inputs are
                // filtered out by sender.
                if (note.object == field.get())
                    ++changeNotes;
            }));
    }
    void TearDown() override
    {
        // The tokens go before the focus is given up, because ending an edit can post
        // notifications and the callbacks write into this fixture.
        tokens.clear();
        if (auto r = View::currentFirstResponder())
            r->resignFirstResponder();
        ManualClockTest::TearDown();
        Keyboard::shared().reset();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextField> field;
    std::shared_ptr<LimitDelegate> delegate;
    std::vector<platform::NotificationCenter::Token> tokens;
    // Names of the keyboard notifications in the order they arrived; tests clear it to look at one
    // step alone.
    std::vector<std::string> keyboard;
    // User info of the latest keyboard notification only; each new one overwrites it.
    platform::Json lastInfo;
    int changeNotes = 0;
};

TEST_F(TextFieldTest, ATapBeginsEditingAndTheKeyboardShowsWithItsFixedFrame)
{
    // The point lies inside the field, which covers x 10 to 210 and y 100 to 130 in the window.
    window->tap({ 50, 115 });
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "shouldBegin", "didBegin" }));
    // The frame-change pair encloses the show pair, so the user info checked next is that of the
    // did-change-frame notification.
    EXPECT_EQ(keyboard, (std::vector<std::string> { Keyboard::kWillChangeFrameNotification, Keyboard::kWillShowNotification,
                            Keyboard::kDidShowNotification, Keyboard::kDidChangeFrameNotification }));
    // The keyboard is 216 points high and ends flush with the window's bottom: its top is 667 -
    // 216 = 451. It starts at y 667, just below the visible area.
    EXPECT_EQ(Keyboard::frameFromUserInfo(lastInfo, Keyboard::kFrameEndUserInfoKey), (Rect { 0, 667 - 216, 375, 216 }));
    EXPECT_EQ(Keyboard::frameFromUserInfo(lastInfo, Keyboard::kFrameBeginUserInfoKey), (Rect { 0, 667, 375, 216 }));
    EXPECT_DOUBLE_EQ(lastInfo[Keyboard::kAnimationDurationUserInfoKey].get<double>(), 0.25);

    keyboard.clear();
    field->resignFirstResponder();
    EXPECT_TRUE(keyboard.empty()) << "the hide waits for the next turn of the loop";
    loop().runUntilIdle();
    // Index 1 because, as when showing, another notification comes ahead of this one.
    EXPECT_EQ(keyboard[1], Keyboard::kWillHideNotification);
    EXPECT_EQ(Keyboard::frameFromUserInfo(lastInfo, Keyboard::kFrameEndUserInfoKey), (Rect { 0, 667, 375, 216 }));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextFieldTest, MovingFocusBetweenInputsShowsAgainWithoutHiding)
{
    auto other = View::make<TextView>(Rect { 10, 200, 200, 80 });
    window->addSubview(other);
    field->becomeFirstResponder();
    keyboard.clear();
    other->becomeFirstResponder();
    loop().runUntilIdle();
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->isEditing());
    // The first field's resignation would normally lead to a hide on the next loop turn; the
    // second input taking focus before then must cancel it.
    EXPECT_EQ(std::count(keyboard.begin(), keyboard.end(), Keyboard::kWillHideNotification), 0);
    EXPECT_EQ(std::count(keyboard.begin(), keyboard.end(), Keyboard::kWillShowNotification), 1);
    // The keyboard is already up, so the second show starts from the shown frame and not from
    // below the window.
    EXPECT_EQ(Keyboard::frameFromUserInfo(lastInfo, Keyboard::kFrameBeginUserInfoKey), Keyboard::shownFrame());
}

TEST_F(TextFieldTest, AnInputFocusedOutsideAWindowShowsTheKeyboardWhenItEntersOne)
{
    // The second pass gives up focus before the page enters the window, which shows that entering
    // alone does not bring up the keyboard.
    for (bool entersWindow : { true, false }) {
        SCOPED_TRACE(entersWindow ? "enters a window" : "gives the focus up first");
        auto page = View::make<View>(Rect { 0, 0, 375, 667 });
        auto input = View::make<TextView>(Rect { 10, 80, 300, 200 });
        page->addSubview(input);
        keyboard.clear();
        ASSERT_TRUE(input->becomeFirstResponder());
        EXPECT_TRUE(input->isEditing());
        EXPECT_TRUE(keyboard.empty()) << "no keyboard for a screen still being built";
        if (!entersWindow)
            input->resignFirstResponder();
        window->addSubview(page);
        loop().runUntilIdle();
        EXPECT_EQ(std::count(keyboard.begin(), keyboard.end(), Keyboard::kWillShowNotification), entersWindow ? 1 : 0);
        EXPECT_EQ(std::count(keyboard.begin(), keyboard.end(), Keyboard::kWillHideNotification), 0);
        EXPECT_EQ(Keyboard::shared().isVisible(), entersWindow);
        // Hides the keyboard again and lets the deferred hide finish, so that the next pass starts
        // with it down. In the second pass the input has already resigned.
        input->resignFirstResponder();
        loop().runUntilIdle();
        page->removeFromSuperview();
    }
}

TEST(KeyboardUserInfoTest, DurationAndCurveOfTheAnnouncedAnimation)
{
    using platform::Json;
    struct Case {
        Json info;
        double duration;
        AnimationCurve curve;
    };
    // Curves 1, 2 and 3 map to ease-in, ease-out and linear, while 7 gives ease-in-out. A missing,
    // negative or non-numeric duration becomes 0, and a missing or non-numeric curve becomes
    // ease-in-out. Strings are not parsed: "0.3" gives 0. The last case is a null value, not an
    // empty object.
    for (const auto& c : std::vector<Case> {
             { { { Keyboard::kAnimationDurationUserInfoKey, 0.25 }, { Keyboard::kAnimationCurveUserInfoKey, 7 } }, 0.25,
                 AnimationCurve::EaseInOut },
             { { { Keyboard::kAnimationDurationUserInfoKey, 0.4 }, { Keyboard::kAnimationCurveUserInfoKey, 1 } }, 0.4, AnimationCurve::EaseIn },
             { { { Keyboard::kAnimationCurveUserInfoKey, 2 } }, 0, AnimationCurve::EaseOut },
             { { { Keyboard::kAnimationDurationUserInfoKey, -1 }, { Keyboard::kAnimationCurveUserInfoKey, 3 } }, 0, AnimationCurve::Linear },
             { { { Keyboard::kAnimationDurationUserInfoKey, "0.3" }, { Keyboard::kAnimationCurveUserInfoKey, "3" } }, 0,
                 AnimationCurve::EaseInOut },
             { Json(), 0, AnimationCurve::EaseInOut },
         }) {
        SCOPED_TRACE(c.info.dump());
        EXPECT_EQ(Keyboard::animationDurationFromUserInfo(c.info), c.duration);
        EXPECT_EQ(Keyboard::animationCurveFromUserInfo(c.info), c.curve);
    }
}

TEST_F(TextFieldTest, TheDelegateDecidesEveryEdit)
{
    field->becomeFirstResponder();
    // Drops the two calls from beginning to edit, so that index 0 below is the first edit.
    delegate->calls.clear();
    field->insertText("ab");
    field->insertText("中😀"); // 3 units: 5 in all
    field->insertText("x");   // refused: 6 > 5
    EXPECT_EQ(field->text(), "ab中😀");
    EXPECT_EQ(delegate->calls[0], "change 0,0 'ab'");
    EXPECT_EQ(delegate->calls[1], "change 2,0 '中😀'");
    EXPECT_EQ(delegate->calls[2], "change 5,0 'x'");
    // Three edits were offered but only the two accepted ones post a change.
    EXPECT_EQ(changeNotes, 2);

    // Delete removes a whole emoji: two units.
    field->deleteBackward();
    // The emoji takes units 3 and 4, after "ab中" at 0 to 2, so the range is location 3, length 2.
    EXPECT_EQ(delegate->calls.back(), "change 3,2 ''");
    EXPECT_EQ(field->text(), "ab中");
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward(); // nothing left: no call
    EXPECT_EQ(field->text(), "");
    // The first three deletes remove 中, b and a. The fourth finds no text, so the last logged call
    // is still the one that removed "a" at 0.
    EXPECT_EQ(delegate->calls.back(), "change 0,1 ''");
}

TEST_F(TextFieldTest, TheClearButtonShowsWithTextWhileEditingAndAsksTheDelegate)
{
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setText("奶粉");
    // The button follows the field's state at layout, so each check of it comes after a layout
    // pass.
    window->layoutForDisplay();
    EXPECT_EQ(field->clearButton(), nullptr) << "not editing";
    field->becomeFirstResponder();
    window->layoutForDisplay();
    ASSERT_NE(field->clearButton(), nullptr);
    EXPECT_LE(field->textRectForBounds(field->bounds()).maxX(), field->clearButton()->frame().minX());

    // Looks the button up afresh after a layout on every call. The null target converts its centre
    // to window coordinates, which is what the window's tap takes.
    auto tapClear = [&] {
        window->layoutForDisplay();
        auto* button = field->clearButton();
        ASSERT_NE(button, nullptr);
        window->tap(button->convertPointTo({ button->bounds().midX(), button->bounds().midY() }, nullptr));
    };
    delegate->allowClear = false;
    delegate->calls.clear();
    tapClear();
    EXPECT_EQ(field->text(), "奶粉");
    // A refused tap logs nothing else: the field was already editing, so focus is not asked about
    // again.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "clear" }));

    delegate->allowClear = true;
    tapClear();
    EXPECT_EQ(field->text(), "");
    // The earlier setText posted nothing, so the single notification belongs to the accepted
    // clear.
    EXPECT_EQ(changeNotes, 1);
    EXPECT_TRUE(field->isFirstResponder());
    window->layoutForDisplay();
    EXPECT_EQ(field->clearButton(), nullptr) << "no text";
    field->insertText("a");
    window->layoutForDisplay();
    EXPECT_NE(field->clearButton(), nullptr);
}

TEST_F(TextFieldTest, MarkedTextIsPartOfTheTextUntilCommitted)
{
    field->becomeFirstResponder();
    field->insertText("a");
    field->setMarkedText("ni");
    EXPECT_EQ(field->text(), "ani");
    ASSERT_TRUE(field->markedTextRange().has_value());
    // The composition starts after the committed "a", at unit 1, and "ni" is two units long.
    EXPECT_EQ(*field->markedTextRange(), (Range { 1, 2 }));
    field->deleteBackward(); // works on the composition
    EXPECT_EQ(field->markedText(), "n");
    // Committing replaces the remaining "n" instead of adding after it, which leaves "a你" and no
    // marked range.
    field->insertText("你"); // the input method commits
    EXPECT_EQ(field->text(), "a你");
    EXPECT_FALSE(field->markedTextRange().has_value());
}

TEST_F(TextFieldTest, ADelegateCanRefuseToStartOrEnd)
{
    delegate->allowBegin = false;
    window->tap({ 50, 115 });
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(keyboard.empty());

    delegate->allowBegin = true;
    delegate->allowEnd = false;
    ASSERT_TRUE(field->becomeFirstResponder());
    // The refusal leaves the field both first responder and editing, so the forced end that
    // follows has something to end.
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->endEditing(true)) << "a forced end asks nobody";
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldTest, ReturnEndsEditingWhenSomeoneListensForIt)
{
    field->becomeFirstResponder();
    field->keyReturn();
    // With no listener for EditingDidEndOnExit, return consults the delegate but editing goes on,
    // even though the delegate agreed.
    EXPECT_TRUE(field->isEditing());
    int exits = 0;
    field->addAction([&](Control&) { ++exits; }, ControlEvent::EditingDidEndOnExit);
    field->keyReturn();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isEditing());
    // The delegate is asked on both presses, whether or not a listener exists.
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "return"), 2);
}

TEST_F(TextFieldTest, RemovingTheFieldEndsEditing)
{
    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    // Leaving the window still tells the delegate that editing ended, and the keyboard follows
    // once the loop runs.
    EXPECT_EQ(delegate->calls.back(), "didEnd");
    loop().runUntilIdle();
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextFieldTest, SecureEntryShowsBulletsPerCharacter)
{
    field->setSecureTextEntry(true);
    field->setText("p中😀");
    // Three bullets for three characters, although the text is four UTF-16 units: the emoji counts
    // once.
    EXPECT_EQ(field->displayText(), "\u25CF\u25CF\u25CF");
    EXPECT_EQ(field->text(), "p中😀");
}

TEST(TextFieldAppearanceTest, TheAppTintColoursTheCaretUnlessTheFieldHasItsOwn)
{
    auto field = View::make<TextField>();
    TextField::setAppearanceTintColor(Color::rgb(255, 94, 86));
    // Checked before the field gets a tint, since its own colour takes precedence from then on.
    EXPECT_EQ(field->caretColor(), Color::rgb(255, 94, 86));
    field->setTintColor(Color::blue());
    EXPECT_EQ(field->caretColor(), Color::blue());
}

// The right edge of the ink that differs from a white page, in points.
double inkRight(const Image& image)
{
    // Stays -1 on a blank image, which makes the result 0. Each row is scanned only to the right
    // of the furthest ink found so far.
    int right = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = right + 1; x < image.pixelWidth(); ++x) {
            auto p = image.pixelAt(x, y);
            // One dark channel is enough, so coloured ink counts, while faint antialiased pixels
            // do not.
            if (p.r < 200 || p.g < 200 || p.b < 200)
                right = x;
        }
    // Adding one turns a pixel index into its right edge: at scale 2, last ink in column 199 gives
    // 200 / 2 = 100 points.
    return (right + 1) / image.scale();
}

// A placeholder or a resting text wider than the field ends in "…" where a
// one-line label would end it, instead of being cut through a character.
TEST(TextFieldAppearanceTest, TooLongTextAtRestEndsAsATruncatedLabelDoes)
{
    // Over twenty full-width characters; at 15 points a 150-point field holds about ten, so
    // truncation is certain.
    const std::string text = "请务必填写街道(或乡镇、区)以及详细的门牌号码";
    for (bool placeholder : { true, false }) {
        SCOPED_TRACE(placeholder ? "placeholder" : "text");
        auto page = View::make<View>(Rect { 0, 0, 200, 30 });
        page->setBackgroundColor(Color::whiteColor());
        auto field = View::make<TextField>(Rect { 0, 0, 150, 30 });
        field->setFont(Font::systemFontOfSize(15));
        if (placeholder) {
            field->setPlaceholder(text);
            // The default placeholder colour is a light grey whose soft edge pixels could rise
            // above the ink threshold and shift the measured edge.
            field->setPlaceholderColor(Color::black());
        } else {
            field->setText(text);
        }
        page->addSubview(field);
        double fieldInk = inkRight(*snapshotView(*page, 2));

        Rect r = field->textRectForBounds(field->bounds());
        auto labelPage = View::make<View>(Rect { 0, 0, 200, 30 });
        labelPage->setBackgroundColor(Color::whiteColor());
        // The label gets the field's text rectangle horizontally, so both have the same width to
        // truncate in. The field sits at the page's origin, so its coordinates are also the
        // page's.
        auto label = View::make<Label>(Rect { r.x(), 0, r.width(), 30 });
        label->setFont(Font::systemFontOfSize(15));
        label->setNumberOfLines(1);
        label->setLineBreakMode(LineBreakMode::ByTruncatingTail);
        label->setText(text);
        labelPage->addSubview(label);
        double labelInk = inkRight(*snapshotView(*labelPage, 2));

        EXPECT_NEAR(fieldInk, labelInk, 1.0);
        // Text cut off by clipping would have ink right up to the edge; an ellipsis that fits
        // stops more than a point short of it.
        EXPECT_LT(fieldInk, r.maxX() - 1);
    }
}

} // namespace
} // namespace ui
