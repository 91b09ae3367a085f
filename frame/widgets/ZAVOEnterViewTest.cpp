/*
 * Checks a text entry panel the way a user drives it: keys go to the first responder and taps to
 * real buttons in a test window. The fixture supplies the window and a root controller; open()
 * puts a panel in that window whose callbacks append to two lists, confirmed and reported. The
 * tests compare those lists with the field's text, the confirm button's state and the messages
 * shown. A test that opens a second panel first sees the earlier one off the window.
 */
#include "frame/widgets/ZAVOEnterView.h"

#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Keyboard.h"

#include <gtest/gtest.h>

namespace {

class ZAVOEnterViewTest : public ZAVOWidgetTestFixture {
protected:
    // The root controller has to be in the window before a panel opens, because alert() looks for
    // a presented alert on it. The keyboard is shared, so its state is reset here as well as in
    // TearDown().
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        ui::Keyboard::shared().reset();
        root = ui::ViewController::make<ui::ViewController>();
        window->setRootViewController(root);
        settle();
    }
    // Undoes SetUp() in reverse: the fixture's hold on the panel goes first, before the keyboard
    // is reset and the base fixture tears down.
    void TearDown() override
    {
        entry.reset();
        ui::Keyboard::shared().reset();
        ZAVOWidgetTestFixture::TearDown();
    }
    // Passing confirmable as false hands the view an empty function, and reports as false sets no
    // change callback. The change callback is set only after construction, so nothing the
    // constructor does with defaultString can land in reported.
    void open(std::optional<std::string> placeHolder, std::optional<std::string> defaultString, int32_t max, int32_t min,
        bool reports = true, bool confirmable = true)
    {
        ZAVOEnterView::TextBlock confirmBlock;
        if (confirmable)
            confirmBlock = [this](const std::string& text) { confirmed.push_back(text); };
        entry = ui::View::make<ZAVOEnterView>("帖子标题", placeHolder, defaultString, max, min, confirmBlock);
        if (reports)
            entry->setTextChangeBlock([this](const std::string& text) { reported.push_back(text); });
        window->addSubview(entry);
        settle();
    }
public:
    ui::TextView& field() { return *entry->contentTextView(); }

protected:
    // Feeds one code point per insertText() call, as separate key presses would. Bytes of the form
    // 10xxxxxx continue a UTF-8 character, so for "好" (E5 A5 BD) n grows to 3 and the whole
    // character goes in at once. A view must hold the focus before the call.
    void type(const std::string& text)
    {
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
            ui::View::currentFirstResponder()->insertText(text.substr(i, n));
            i += n;
        }
    }
    std::shared_ptr<ui::AlertController> alert()
    {
        return std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
    }
    // ASSERT_TRUE leaves only this helper, so the calling test runs on after a failure here.
    void tapAlert(const std::string& title)
    {
        auto a = alert();
        ASSERT_TRUE(a);
        settle(); // the alert has come in
        for (auto& action : a->actions())
            if (action->title() == title)
                tapView(*a->buttonForAction(*action));
        settle();
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ZAVOEnterView> entry;
    std::vector<std::string> confirmed, reported;
};

TEST_F(ZAVOEnterViewTest, PlaceholderAndConfirm)
{
    open("请输入帖子标题", std::nullopt, 30, 2);
    EXPECT_EQ(field().text(), "请输入帖子标题");
    const ui::Color grey = ui::Color::rgb(125, 114, 139);
    EXPECT_EQ(field().textColor(), grey) << "the placeholder shown as text";
    EXPECT_TRUE(field().isFirstResponder());
    EXPECT_FALSE(entry->sureEnable());
    // The panel sits on the keyboard.
    EXPECT_DOUBLE_EQ(entry->contentView()->bottom(), entry->height() - ui::Keyboard::kHeight);

    // One character is below the minimum of 2 and the second reaches it, so the same tap first
    // confirms nothing and then confirms.
    type("好");
    EXPECT_EQ(field().text(), "好");
    EXPECT_EQ(field().textColor(), ui::Color::black()) << "what the user writes reads black";
    EXPECT_FALSE(entry->sureEnable());
    tapView(*entry->sureButton());
    EXPECT_TRUE(confirmed.empty());

    type("孕");
    EXPECT_TRUE(entry->sureEnable());
    tapView(*entry->sureButton());
    EXPECT_EQ(confirmed, (std::vector<std::string> { "好孕" }));
    EXPECT_FALSE(field().isFirstResponder());
    settle(0.6);
    EXPECT_EQ(entry->superview(), nullptr) << "slid out and left";
}

// A reason of one character where two are needed: the grey "确定" says
// why it does not act.
TEST_F(ZAVOEnterViewTest, AGreyConfirmSaysHowManyCharactersItNeeds)
{
    // The HUD is shared, so a message left by an earlier test could satisfy the checks below.
    ui::HUD::reset();
    open("请输入您的退款理由", std::nullopt, 50, 2);
    type("退");
    ASSERT_FALSE(entry->sureEnable());
    tapView(*entry->sureButton());
    EXPECT_TRUE(confirmed.empty());
    ASSERT_TRUE(ui::HUD::isVisible());
    EXPECT_EQ(ui::HUD::current()->status(), "至少输入2个字");
    EXPECT_NE(entry->superview(), nullptr) << "still open to write on";
}

TEST_F(ZAVOEnterViewTest, BackdropIsThePictureAtOnceAndItsBlurWhenReady)
{
    // Made by hand instead of through open(), whose settle() would turn the loop and could finish
    // the blur before the sharp picture is read.
    entry = ui::View::make<ZAVOEnterView>("帖子标题", "请输入帖子标题", std::nullopt, 30, 2, [](const std::string&) {});
    window->addSubview(entry);
    // Before the loop turns: the screen as it was, the panel laid out on it.
    auto sharp = entry->backImgView()->image();
    ASSERT_TRUE(sharp);
    const auto& screen = ui::Screen::main();
    EXPECT_EQ(sharp->pixelWidth(), static_cast<int>(screen.bounds().width() * screen.scale()));
    EXPECT_EQ(sharp->pixelHeight(), static_cast<int>(screen.bounds().height() * screen.scale()));
    EXPECT_FALSE(entry->contentView()->isHidden());
    EXPECT_EQ(entry->titleLabel()->text(), "帖子标题");
    EXPECT_EQ(field().text(), "请输入帖子标题");

    ASSERT_TRUE(loop().runUntil([] { return UIImageGrayImage::pendingBlurCount() == 0; }));
    auto blurred = entry->backImgView()->image();
    ASSERT_TRUE(blurred);
    EXPECT_NE(blurred, sharp);
    auto expected = UIImageGrayImage::blurImageWithBlur(*sharp, ZAVOEnterView::kBlur);
    ASSERT_TRUE(expected);
    ASSERT_EQ(blurred->pixelWidth(), expected->pixelWidth());
    ASSERT_EQ(blurred->pixelHeight(), expected->pixelHeight());
    for (int y = 0; y < expected->pixelHeight(); y += 7)
        for (int x = 0; x < expected->pixelWidth(); x += 5)
            ASSERT_EQ(blurred->pixelAt(x, y), expected->pixelAt(x, y)) << x << "," << y;
}

TEST_F(ZAVOEnterViewTest, EditingAgainstThePlaceholder)
{
    // text and sure are what the field and sureEnable() must give after edit has run on a fresh
    // panel.
    struct Case {
        const char* name;
        std::optional<std::string> placeHolder;
        std::optional<std::string> defaultString;
        std::function<void(ZAVOEnterViewTest&)> edit;
        std::string text;
        bool sure;
    };
    const Case cases[] = {
        { "deleting into the placeholder clears it", "请输入帖子正文", std::nullopt,
            [](ZAVOEnterViewTest& t) { t.field().deleteBackward(); }, "", false },
        // A shown placeholder other than the editor's counts as text at
        // first; clearing it leaves the confirm state as it was.
        { "case does not matter", "Title here", std::nullopt,
            [](ZAVOEnterViewTest& t) { t.field().deleteBackward(); }, "", true },
        { "input-method text keeps the placeholder", "添加描述", std::nullopt,
            [](ZAVOEnterViewTest& t) { t.field().setMarkedText("ni"); }, "添加描述ni", true },
        { "committed input-method text replaces it", "添加描述", std::nullopt,
            [](ZAVOEnterViewTest& t) { t.field().setMarkedText("ni"), t.field().insertText("你"); }, "你", false },
        { "an empty default shows nothing", "添加描述", std::string(),
            [](ZAVOEnterViewTest&) {}, "", false },
        { "a default text starts acting", "添加描述", std::string("今天产检"),
            [](ZAVOEnterViewTest&) {}, "今天产检", true },
    };
    for (const auto& c : cases) {
        open(c.placeHolder, c.defaultString, 60, 2);
        c.edit(*this);
        EXPECT_EQ(field().text(), c.text) << c.name;
        EXPECT_EQ(entry->sureEnable(), c.sure) << c.name;
        // The qualified call runs the base class's removal even if ZAVOEnterView overrides it, so
        // the panel is taken off before the next pass opens its own.
        entry->ZAVOBaseView::removeFromSuperview();
    }
}

TEST_F(ZAVOEnterViewTest, MaximumLengthCutsWholeCharacters)
{
    open("请输入帖子标题", std::nullopt, 30, 2);
    type(std::string(29, 'a'));
    EXPECT_EQ(platform::utf16Length(field().text()), 29u);
    // The thirtieth unit reaches the maximum: 29 + 1 = 30 brings the message, yet the character
    // stays in the text.
    type("b");
    ASSERT_TRUE(ui::HUD::current());
    EXPECT_EQ(ui::HUD::current()->status(), "字数必须小于30");
    EXPECT_EQ(field().text(), std::string(29, 'a') + "b");
    entry->ZAVOBaseView::removeFromSuperview();

    open(std::nullopt, std::string("ab"), 5, 0);
    field().insertText("😀😀"); // 2 + 4 units: the cut at 5 would split the second
    EXPECT_EQ(field().text(), "ab😀");
}

TEST_F(ZAVOEnterViewTest, ReportsWhileTyping)
{
    open(std::nullopt, std::nullopt, 6000, 2);
    // A report comes when the text is six characters longer than at the last one: 19 typed
    // characters give reports at 6, 12 and 18, and the nineteenth waits.
    for (int i = 1; i <= 19; ++i)
        type("字");
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(platform::utf16Length(reported[0]), 6u);
    EXPECT_EQ(platform::utf16Length(reported[1]), 12u);
    EXPECT_EQ(platform::utf16Length(reported[2]), 18u);
    field().deleteBackward(); // 18: not shorter than at the last report
    EXPECT_EQ(reported.size(), 3u);
    // 17 is below the 18 last reported, so this deletion reports at once and lastTextLength()
    // moves down with it.
    field().deleteBackward(); // 17
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(platform::utf16Length(reported[3]), 17u);
    EXPECT_EQ(entry->lastTextLength(), 17);

    // Without a change callback nothing is reported, and below the minimum neither.
    reported.clear();
    entry->ZAVOBaseView::removeFromSuperview();
    open(std::nullopt, std::nullopt, 6000, 8);
    // Seven characters pass the step of six but not the minimum of 8, so the first report comes
    // with the eighth.
    type("一二三四五六七");
    EXPECT_TRUE(reported.empty());
    type("八");
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ZAVOEnterViewTest, LeavingAsksAboveTwentyCharacters)
{
    const std::string twenty = "一二三四五六七八九十一二三四五六七八九十";
    // Exactly twenty characters leave without a question; the one typed below makes 21 and brings
    // the alert.
    open(std::nullopt, twenty, 60, 2);
    tapView(*entry->cancelButton());
    EXPECT_EQ(alert(), nullptr);
    settle(0.6);
    EXPECT_EQ(entry->superview(), nullptr);

    open(std::nullopt, twenty, 60, 2);
    type("多");
    reported.clear();
    tapView(*entry->cancelButton());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "确定退出输入的文字将不被保存");
    tapAlert("取消");
    EXPECT_EQ(alert(), nullptr);
    EXPECT_NE(entry->superview(), nullptr);
    EXPECT_TRUE(reported.empty());

    // A tap on the veil asks too; the panel keeps its taps.
    tapView(*entry->titleLabel());
    EXPECT_EQ(alert(), nullptr);
    window->tap({ 100, 60 });
    settle();
    tapAlert("确定");
    // Leaving hands the change callback the default text again, so what a listener holds drops the
    // extra character typed.
    EXPECT_EQ(reported, (std::vector<std::string> { twenty }));
    settle(0.6);
    EXPECT_EQ(entry->superview(), nullptr);
    EXPECT_TRUE(confirmed.empty());
}

TEST_F(ZAVOEnterViewTest, WithoutConfirmCallbackConfirmNeverActs)
{
    // Seven characters are well above the minimum of 2, which leaves the missing callback as the
    // only reason for the disabled button.
    open(std::nullopt, std::string("已经够长的文字"), 60, 2, false, false);
    EXPECT_FALSE(entry->sureEnable());
    type("再多");
    EXPECT_FALSE(entry->sureEnable());
    tapView(*entry->sureButton());
    EXPECT_NE(entry->superview(), nullptr);
    EXPECT_GT(inkedPixels(*entry), 1000) << "the box is drawn";
}

} // namespace
