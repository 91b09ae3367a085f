/*
 * Drives a SearchBar in a test window with taps and key calls, and compares what its delegate
 * heard, logged as strings in order, with the expected list. The fixture builds a new bar and
 * recorder for each test and resets the shared keyboard before and after, so no state carries
 * over. Keys go to whichever view has the focus, so a test must focus the bar before it types.
 */
#include "platform/ui/text/SearchBar.h"

#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/text/Keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

struct SearchBarRecorder : SearchBarDelegate {
    std::vector<std::string> calls;
    bool allowBegin = true;
    bool searchBarShouldBeginEditing(SearchBar&) override
    {
        calls.push_back("shouldBegin");
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("begin"); }
    void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("end"); }
    void textDidChange(SearchBar&, const std::string& text) override { calls.push_back("change '" + text + "'"); }
    void searchBarSearchButtonClicked(SearchBar& bar) override { calls.push_back("search '" + bar.text() + "'"); }
};

class SearchBarTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        Keyboard::shared().reset();
        bar = View::make<SearchBar>(Rect { 10, 30, 260, 31 });
        bar->setPlaceholder("请输入查询关键字");
        recorder = std::make_shared<SearchBarRecorder>();
        bar->setDelegate(recorder);
        window->addSubview(bar);
    }
    void TearDown() override
    {
        bar.reset();
        Keyboard::shared().reset();
        WindowTestFixture::TearDown();
    }
    // Keys as the window shell delivers them: to the first responder.
    static void type(const std::string& text)
    {
        if (auto responder = View::currentFirstResponder())
            responder->insertText(text);
    }
    static void key(void (View::*press)())
    {
        if (auto responder = View::currentFirstResponder())
            (responder.get()->*press)();
    }

    std::shared_ptr<SearchBar> bar;
    // The bar keeps only a weak pointer to its delegate, so this member is what keeps the recorder
    // alive during a test.
    std::shared_ptr<SearchBarRecorder> recorder;
};

TEST_F(SearchBarTest, ATapBeginsEditingAndEveryEditIsToldWithTheNewText)
{
    EXPECT_EQ(bar->searchField()->returnKeyType(), ReturnKeyType::Search);
    tapView(*bar);
    settle(0.1);
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    type("湿");
    type("疹");
    // One call removes a whole character, though each of these takes three bytes in UTF-8.
    key(&View::deleteBackward);
    key(&View::deleteBackward);
    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "shouldBegin", "begin", "change '湿'", "change '湿疹'", "change '湿'", "change ''" }));
}

TEST_F(SearchBarTest, ReturnIsTheSearchButtonAndKeepsTheText)
{
    bar->becomeFirstResponder();
    type("断奶");
    // Focusing and typing have already logged calls; clearing them leaves only what return causes.
    recorder->calls.clear();
    key(&View::keyReturn);
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "search '断奶'" }));
    EXPECT_TRUE(bar->isFirstResponder());
    EXPECT_EQ(bar->text(), "断奶");
}

TEST_F(SearchBarTest, TheClearButtonEmptiesTheTextAsAnEdit)
{
    bar->becomeFirstResponder();
    type("黄疸");
    recorder->calls.clear();
    // The clear button is made and attached by the field's layoutSubviews, so without a layout
    // pass clearButton() would still be null.
    window->layoutForDisplay();
    auto* clear = bar->searchField()->clearButton();
    ASSERT_NE(clear, nullptr);
    // The window takes the tap, so the button's midpoint is converted out of the button's own
    // coordinates first.
    window->tap(clear->convertPointTo({ clear->bounds().midX(), clear->bounds().midY() }, nullptr));
    settle(0.1);
    EXPECT_EQ(bar->text(), "");
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "change ''" }));
}

TEST_F(SearchBarTest, SettingTheTextTellsNoOneAndAResignEndsEditing)
{
    // TextField::setText writes to the buffer without going through textChanged, so no
    // EditingChanged action fires.
    bar->setText("奶粉");
    EXPECT_TRUE(recorder->calls.empty());
    bar->becomeFirstResponder();
    bar->resignFirstResponder();
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "shouldBegin", "begin", "end" }));
    // A delegate that says no keeps the focus away.
    recorder->allowBegin = false;
    // The recorder's refusal passes through the relay into TextField::canBecomeFirstResponder.
    EXPECT_FALSE(bar->becomeFirstResponder());
    EXPECT_FALSE(bar->isFirstResponder());
}

} // namespace
} // namespace ui
