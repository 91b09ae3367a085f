/*
 * Exercises the on-screen keyboard both on its own and as Keyboard shows it for a focused input.
 * Most interaction tests focus a field, advance the manual clock past the animation, tap keys at
 * their centres through the window and compare the field's text. Layout tests build a view
 * directly and inspect its key frames, and the last test reads pixels from a snapshot. The
 * keyboard and animator are shared between tests and are reset around each one.
 */
#include "platform/ui/text/KeyboardView.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace ui {
namespace {

class KeyboardViewTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        Animator::reset();
        Keyboard::shared().reset();
        window = View::make<Window>(); // the device screen
        input = View::make<TextView>(Rect { 10, 40, 300, 100 });
        window->addSubview(input);
    }
    void TearDown() override
    {
        if (auto r = View::currentFirstResponder())
            r->resignFirstResponder();
        loop().advance(1);
        Keyboard::shared().reset();
        Animator::reset();
        ManualClockTest::TearDown();
    }
    KeyboardView* keyboard() const
    {
        // The view counts only while it hangs on this test's window, so null here means that the
        // keyboard is not on display.
        auto& view = Keyboard::shared().view();
        return view && view->superview() == window.get() ? view.get() : nullptr;
    }
    // A tap on the key with this text (or caption) as a user makes it.
    void tapKey(const std::string& text)
    {
        // A failed ASSERT or FAIL leaves only this helper; the calling test runs on with the
        // failure recorded.
        ASSERT_NE(keyboard(), nullptr);
        for (const auto& key : keyboard()->keys()) {
            // Matches the stored text, so "H" is found only while shift is on, and return goes by
            // its stored "换行" whatever caption is painted.
            if (key.text == text) {
                Point centre { key.frame.midX(), key.frame.midY() };
                window->tap(keyboard()->convertPointTo(centre, nullptr));
                // Leaves the loop at once, because the tap may have laid the keys out again and
                // ended the validity of the iteration.
                return;
            }
        }
        FAIL() << "no key " << text;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TextView> input;
};

TEST_F(KeyboardViewTest, AFocusedInputBringsTheKeyboardIntoTheBandAndItGoesWithTheFocus)
{
    EXPECT_EQ(keyboard(), nullptr);
    input->becomeFirstResponder();
    // The small surplus puts the clock clearly past the end of the animation.
    loop().advance(Keyboard::kAnimationDuration + 0.05);
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_EQ(keyboard()->frame(), Keyboard::shownFrame());
    // Over what the screen shows there.
    window->layoutForDisplay();
    // The keys are drawn rather than being subviews, so the hit is the keyboard view itself.
    EXPECT_EQ(window->hitTest({ 100, 600 }), keyboard());

    input->resignFirstResponder();
    loop().advance(Keyboard::kAnimationDuration + 0.05);
    EXPECT_EQ(keyboard(), nullptr);
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(KeyboardViewTest, TappingKeysTypesIntoTheFocusedInput)
{
    input->becomeFirstResponder();
    loop().advance(1);
    // The taps build "ni Hao", delete takes the "o" and return adds the newline. Finding "a" right
    // after "H" already requires that the shift has dropped.
    for (const char* key : { "n", "i", "空格", "⇧", "H", "a", "o", "⌫", "换行" })
        tapKey(key);
    EXPECT_EQ(input->text(), "ni Ha\n") << "shift capitalises one letter";
    EXPECT_TRUE(input->isFirstResponder()) << "the keyboard never takes the focus";
    // The second page: digits and Chinese punctuation, and back.
    tapKey("123");
    EXPECT_TRUE(keyboard()->isShowingSymbols());
    tapKey("2");
    tapKey("，");
    // This caption exists only on the symbol page, and "q" can be found only once the letters are
    // back.
    tapKey("ABC");
    tapKey("q");
    EXPECT_EQ(input->text(), "ni Ha\n2，q");
    // The desktop keyboard types beside it.
    input->insertText("!");
    EXPECT_EQ(input->text(), "ni Ha\n2，q!");
}

TEST_F(KeyboardViewTest, TheKeysFillTheBandInFourRows)
{
    KeyboardView view(Keyboard::shownFrame());
    view.layoutIfNeeded();
    const double width = Keyboard::shownFrame().width();
    // Counts keys by their top edge. Exact doubles work as map keys here because the keys of a row
    // get their top from the same calculation.
    std::map<double, int> rows;
    for (const auto& key : view.keys()) {
        EXPECT_GE(key.frame.minX(), 0) << key.text;
        // The tolerance absorbs rounding from adding up widths and gaps; the rightmost key is
        // meant to end inside the side margin.
        EXPECT_LE(key.frame.maxX(), width + 1e-9) << key.text;
        EXPECT_LE(key.frame.maxY(), Keyboard::kHeight) << key.text;
        ++rows[key.frame.minY()];
        for (const auto& other : view.keys()) {
            // Compares addresses, so a key is skipped only against itself.
            if (&other != &key) {
                EXPECT_FALSE(key.frame.intersects(other.frame)) << key.text << " and " << other.text;
            }
        }
    }
    EXPECT_EQ(rows.size(), 4u);
    // The map is ordered, so its first entry is the topmost row.
    EXPECT_EQ(rows.begin()->second, 10) << "q to p";
    // A point in the gap between two keys goes to the nearer one.
    auto q = view.keys().front().frame;
    // One point past "q" is five points short of its neighbour, as the gap is six wide.
    auto key = view.keyAt({ q.maxX() + 1, q.midY() });
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text, "q");
}

TEST_F(KeyboardViewTest, NumberAndPhoneInputsGetTheNumberPadAndOthersTheLetters)
{
    struct Case {
        const char* name;
        KeyboardType type;
        std::vector<std::string> taps;
        std::string typed;
        std::set<std::string> keys; // every key's text
    };
    const std::set<std::string> digits { "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "⌫" };
    std::set<std::string> phone = digits;
    phone.insert("+");
    // The number pad case goes "13", "1", "18", "180", which covers delete as well as digits. The
    // empty key set of the default case means that only the presence of letters is checked.
    const std::vector<Case> cases {
        { "number pad", KeyboardType::NumberPad, { "1", "3", "⌫", "8", "0" }, "180", digits },
        { "phone pad", KeyboardType::PhonePad, { "+", "8", "6", "1", "3", "9" }, "+86139", phone },
        { "default", KeyboardType::Default, { "a", "⇧", "B" }, "aB", {} },
    };
    for (const auto& c : cases) {
        auto field = View::make<TextField>(Rect { 10, 160, 300, 30 });
        field->setKeyboardType(c.type);
        window->addSubview(field);
        field->becomeFirstResponder();
        loop().advance(1);
        ASSERT_NE(keyboard(), nullptr) << c.name;
        std::set<std::string> shown;
        for (const auto& key : keyboard()->keys())
            shown.insert(key.text);
        if (c.keys.empty()) {
            EXPECT_FALSE(keyboard()->isNumberPad()) << c.name;
            EXPECT_TRUE(shown.count("q")) << c.name << ": the letters";
        } else {
            EXPECT_TRUE(keyboard()->isNumberPad()) << c.name;
            // Comparing whole sets also catches surplus keys, such as a "+" on the plain number
            // pad.
            EXPECT_EQ(shown, c.keys) << c.name;
        }
        for (const auto& key : c.taps)
            tapKey(key);
        EXPECT_EQ(field->text(), c.typed) << c.name;
        field->removeFromSuperview();
    }
    // Moving the focus to a plain input brings the letters back.
    auto number = View::make<TextField>(Rect { 10, 160, 300, 30 });
    number->setKeyboardType(KeyboardType::NumberPad);
    window->addSubview(number);
    number->becomeFirstResponder();
    loop().advance(1);
    ASSERT_TRUE(keyboard() && keyboard()->isNumberPad());
    // The focus passes straight from one input to the other, so the keyboard has to change its
    // type while it is up.
    input->becomeFirstResponder();
    loop().advance(1);
    ASSERT_NE(keyboard(), nullptr);
    EXPECT_FALSE(keyboard()->isNumberPad());
    tapKey("w");
    EXPECT_EQ(input->text(), "w");
}

TEST_F(KeyboardViewTest, TheNumberPadFillsTheBandInFourRowsOfThree)
{
    KeyboardView view(Keyboard::shownFrame());
    // The phone pad is chosen because its "+" fills the bottom left slot; the number pad would
    // have two keys in that row and fail the count of three.
    view.setKeyboardType(KeyboardType::PhonePad);
    view.layoutIfNeeded();
    const double width = Keyboard::shownFrame().width();
    std::map<double, int> rows;
    for (const auto& key : view.keys()) {
        EXPECT_GE(key.frame.minX(), 0) << key.text;
        EXPECT_LE(key.frame.maxX(), width + 1e-9) << key.text;
        EXPECT_LE(key.frame.maxY(), Keyboard::kHeight) << key.text;
        // A quarter of the width is a loose lower bound: at 375 it is 93.75, while a pad key is
        // 119 wide.
        EXPECT_GT(key.frame.width(), width / 4) << key.text << ": a third of the width";
        ++rows[key.frame.minY()];
    }
    EXPECT_EQ(rows.size(), 4u);
    for (auto& [top, count] : rows)
        EXPECT_EQ(count, 3) << top;
    EXPECT_EQ(view.keys().front().text, "1");
}

TEST_F(KeyboardViewTest, PicturesShowTheKeyboard)
{
    window->setBackgroundColor(Color::whiteColor());
    input->becomeFirstResponder();
    loop().advance(1);
    // The scale of 2 gives two pixels per point, hence the doubled coordinates below.
    auto shot = snapshotView(*window, 2);
    auto band = Keyboard::shownFrame();
    // One point in and two down lies before the first key, which starts at 3 and 6, so only the
    // background can show.
    auto grey = shot->pixelAt(int((band.minX() + 1) * 2), int((band.minY() + 2) * 2));
    EXPECT_EQ(grey, (Image::Pixel { 209, 213, 219, 255 })) << "the keyboard's grey";
    const auto& q = keyboard()->keys().front().frame;
    // Three points in from the key's corner is inside the rounding of radius 5 and still well away
    // from the letter in the middle. The key's frame is relative to the keyboard, so the band's
    // origin is added.
    auto key = shot->pixelAt(int((band.minX() + q.minX() + 3) * 2), int((band.minY() + q.minY() + 3) * 2));
    EXPECT_EQ(key, (Image::Pixel { 255, 255, 255, 255 })) << "a white key";
}

} // namespace
} // namespace ui
