#include "platform/ui/text/TextView.h"

#include "platform/foundation/StreamSafeText.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Keyboard.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

struct TextViewRecorder : TextViewDelegate {
    std::vector<std::string> calls;
    bool refuseNewlines = false;
    bool shouldChangeTextInRange(TextView&, Range range, const std::string& text) override
    {
        calls.push_back("change " + std::to_string(range.location) + " '" + text + "'");
        return !(refuseNewlines && text == "\n");
    }
    void textViewDidChange(TextView& view) override { calls.push_back("did " + view.text()); }
};

class TextViewTest : public testsupport::ManualClockTest {
protected:
    void TearDown() override
    {
        if (auto r = View::currentFirstResponder())
            r->resignFirstResponder();
        ManualClockTest::TearDown();
        Keyboard::shared().reset();
    }
};

TEST_F(TextViewTest, TypingAndReturnGoThroughTheDelegate)
{
    auto window = View::make<Window>(Rect { 0, 0, 320, 480 });
    auto view = View::make<TextView>(Rect { 0, 0, 200, 100 });
    window->addSubview(view);
    auto d = std::make_shared<TextViewRecorder>();
    view->setDelegate(d);
    window->tap({ 50, 50 });
    ASSERT_TRUE(view->isEditing());
    view->insertText("你好");
    view->keyReturn();
    EXPECT_EQ(view->text(), "你好\n");
    EXPECT_EQ(d->calls, (std::vector<std::string> { "change 0 '你好'", "did 你好", "change 2 '\n'", "did 你好\n" }));
    d->refuseNewlines = true;
    view->keyReturn();
    EXPECT_EQ(view->text(), "你好\n");
}

TEST_F(TextViewTest, ALongTextScrollsToItsEndWhileEditing)
{
    auto window = View::make<Window>(Rect { 0, 0, 320, 480 });
    auto view = View::make<TextView>(Rect { 0, 0, 200, 60 });
    view->setFont(Font::systemFontOfSize(16));
    window->addSubview(view);
    view->becomeFirstResponder();
    for (int i = 0; i < 10; ++i)
        view->insertText("一行文字\n");
    EXPECT_GT(view->contentSize().height, 60);
    EXPECT_DOUBLE_EQ(view->contentOffset().y, view->contentSize().height - 60);
    // A read-only view never becomes first responder.
    auto readOnly = View::make<TextView>(Rect { 0, 0, 10, 10 });
    readOnly->setEditable(false);
    EXPECT_FALSE(readOnly->becomeFirstResponder());
}

// A text of one character and tens of thousands of marks (a web page's
// textarea) is handed to the layout as given, which lays it out in the
// stream-safe form (TextLayoutTest); the view keeps no form of its own, and
// its text and what is being composed stay as given.
TEST_F(TextViewTest, ACharacterOfManyMarksIsHandedToTheLayoutAsGiven)
{
    auto view = View::make<TextView>(Rect { 0, 0, 200, 60 });
    std::string marks = "a";
    for (int i = 0; i < 30000; ++i)
        marks += "\u0301";
    ASSERT_FALSE(platform::StreamSafeText::isStreamSafe(marks));
    view->setText(marks);
    view->contentSize();
    EXPECT_EQ(view->laidOutLength(), marks.size());
    EXPECT_EQ(view->text(), marks);

    view->setText("宝宝 café e\u0301");
    view->contentSize();
    EXPECT_EQ(view->laidOutLength(), view->text().size());
}

} // namespace
} // namespace ui
