/*
 * Drives alerts and action sheets through a real window and checks what the user would see. A test
 * builds an alert, presents it from a root controller, advances the run loop past the slide and
 * the touch hold where these matter, and taps through the window. The titles of chosen actions
 * collect in one shared list, so a test can check which handlers ran and in what order. Because a
 * handler runs only after the dismissal, results are read after a further advance of the loop.
 */
#include "platform/ui/controls/AlertController.h"

#include "platform/ui/controls/AlertTouchHold.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// Holds the presenting controller and the list of chosen titles that the handlers write to.
class AlertTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the window used below belongs to the base fixture.
        WindowTestFixture::SetUp();
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
    }
    std::shared_ptr<AlertAction> action(const std::string& title, AlertActionStyle style = AlertActionStyle::Default)
    {
        // The title is captured by value, because the handler runs long after this call has
        // returned.
        return AlertAction::make(title, style, [this, title](AlertAction&) { chosen.push_back(title); });
    }
    void tapAction(AlertController& alert, const AlertAction& a)
    {
        // Lays out first, so that the button has its final place before its centre is turned into
        // window coordinates. The tap then goes through the window like a finger's, so the touch
        // hold and whatever covers the button count too.
        window->layoutForDisplay();
        Button* b = alert.buttonForAction(a);
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_NE(b, nullptr);
        window->tap(b->convertPointTo({ b->width() / 2, b->height() / 2 }, nullptr));
    }
    std::shared_ptr<ViewController> root;
    std::vector<std::string> chosen;
};

// Fixes the order on choosing: the tap itself runs nothing, and after the dismissal the handler
// has run, the presenter is free again and the alert's view is out of the window.
TEST_F(AlertTest, ChoosingAnActionDismissesThenCallsTheHandler)
{
    auto alert = AlertController::alertControllerWithTitle("", "确定删除该首音乐?", AlertControllerStyle::Alert);
    auto cancel = action("取消", AlertActionStyle::Cancel);
    auto remove = action("删除");
    alert->addAction(cancel);
    alert->addAction(remove);
    root->presentViewController(alert, true);
    // One second covers the slide and the half-second hold, so the tap below is heard.
    loop().advance(1);
    EXPECT_EQ(root->presentedViewController(), alert);
    EXPECT_TRUE(root->isViewVisible()) << "an alert leaves the screen under it in place";
    tapAction(*alert, *remove);
    EXPECT_TRUE(chosen.empty()) << "the handler runs once the alert has gone";
    loop().advance(1);
    EXPECT_EQ(chosen, (std::vector<std::string> { "删除" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(alert->view()->superview(), nullptr);
}

// OK is added first, yet Cancel must come out on the left: the style decides the place, not the
// order of adding. Frames mean something only after the layout call.
TEST_F(AlertTest, TwoActionsSitSideBySideWithCancelOnTheLeft)
{
    auto alert = AlertController::alertControllerWithTitle("title", "message", AlertControllerStyle::Alert);
    auto ok = action("OK");
    auto cancel = action("Cancel", AlertActionStyle::Cancel);
    alert->addAction(ok);
    alert->addAction(cancel);
    root->presentViewController(alert, false);
    window->layoutForDisplay();
    Button* okButton = alert->buttonForAction(*ok);
    Button* cancelButton = alert->buttonForAction(*cancel);
    EXPECT_EQ(okButton->top(), cancelButton->top());
    EXPECT_LT(cancelButton->left(), okButton->left());
    EXPECT_EQ(alert->contentView()->width(), AlertController::kAlertWidth);
    EXPECT_NEAR(alert->contentView()->centerY(), window->height() / 2, 1) << "alerts sit in the middle";
}

// The cancel action is added first and must still end up lowest, while the other two keep their
// order of adding. The destructive one is also checked for its red title.
TEST_F(AlertTest, ThreeActionsStackWithCancelLast)
{
    auto alert = AlertController::alertControllerWithTitle("t", std::nullopt, AlertControllerStyle::Alert);
    auto cancel = action("c", AlertActionStyle::Cancel);
    auto a = action("a"), b = action("b", AlertActionStyle::Destructive);
    alert->addAction(cancel);
    alert->addAction(a);
    alert->addAction(b);
    root->presentViewController(alert, false);
    window->layoutForDisplay();
    EXPECT_LT(alert->buttonForAction(*a)->top(), alert->buttonForAction(*b)->top());
    EXPECT_LT(alert->buttonForAction(*b)->top(), alert->buttonForAction(*cancel)->top());
    EXPECT_EQ(alert->buttonForAction(*b)->currentTitleColor(), Color::rgb(255, 59, 48));
}

TEST_F(AlertTest, SecondCancelActionIsRefused)
{
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    alert->addAction(action("c1", AlertActionStyle::Cancel));
    alert->addAction(action("c2", AlertActionStyle::Cancel));
    EXPECT_EQ(alert->actions().size(), 1u);
}

// A tap outside counts as choosing the cancel action, so its handler runs and the sheet goes away.
TEST_F(AlertTest, ActionSheetCancelsOnATapOutside)
{
    auto sheet = AlertController::alertControllerWithTitle("联系商家", "", AlertControllerStyle::ActionSheet);
    sheet->addAction(action("取消", AlertActionStyle::Cancel));
    sheet->addAction(action("13800000000"));
    root->presentViewController(sheet, false);
    window->layoutForDisplay();
    // In a window 480 high the sheet's panel would end at 480 - 10 - 57 - 8 = 405.
    EXPECT_NEAR(sheet->contentView()->bottom(), window->height() - 10 - AlertController::kSheetButtonHeight - 8, 1e-9)
        << "the sheet rests above its separate cancel button";
    // Exactly the length of the hold is enough, since a touch at that moment is already taken.
    loop().advance(AlertTouchHold::kSeconds);
    window->tap({ 160, 40 });
    loop().advance(1);
    EXPECT_EQ(chosen, (std::vector<std::string> { "取消" }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// The rest of the double tap that brought it: a tap begun within half a
// second of the alert's coming chooses nothing, on an action or outside a
// sheet; a tap after that is heard.
TEST_F(AlertTest, ATapWithinHalfASecondOfItsComingChoosesNothing)
{
    for (auto style : { AlertControllerStyle::Alert, AlertControllerStyle::ActionSheet }) {
        SCOPED_TRACE(int(style));
        // The list outlives each round, so the first style's choice must not count for the second.
        chosen.clear();
        auto alert = AlertController::alertControllerWithTitle("", "确定删除该首音乐?", style);
        auto remove = action("删除");
        alert->addAction(action("取消", AlertActionStyle::Cancel));
        alert->addAction(remove);
        root->presentViewController(alert, true);
        // 0.4 s is inside the 0.5 s hold, so both taps below go to the backdrop. After the further
        // second, 1.4 s have passed since presenting and the same button works.
        loop().advance(0.4);
        tapAction(*alert, *remove);
        window->tap({ 160, 40 });
        loop().advance(1);
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(root->presentedViewController(), alert);
        tapAction(*alert, *remove);
        loop().advance(1);
        EXPECT_EQ(chosen, (std::vector<std::string> { "删除" }));
        // The root must be free here, as the next round presents from it again.
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST_F(AlertTest, AlertIgnoresTapsOutside)
{
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    alert->addAction(action("取消", AlertActionStyle::Cancel));
    root->presentViewController(alert, false);
    window->tap({ 10, 10 });
    loop().advance(1);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(root->presentedViewController(), alert);
}

// Follows a text field from its set-up to the handler that reads it. The handler runs after the
// dismissal, so the alert must keep its fields and their text beyond that.
TEST_F(AlertTest, TextFieldsAreConfiguredAndReadInTheHandler)
{
    auto alert = AlertController::alertControllerWithTitle("月经天数", std::nullopt, AlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](TextField& f) {
        f.setPlaceholder("天数");
        f.setKeyboardType(KeyboardType::NumberPad);
    });
    std::string read;
    // Capturing by reference keeps the action from owning the alert that owns it; the locals live
    // until the test ends, after the handler has run.
    alert->addAction(AlertAction::make("确定", AlertActionStyle::Default, [&](AlertAction&) { read = alert->textFields()[0]->text(); }));
    root->presentViewController(alert, false);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), "天数");
    EXPECT_TRUE(alert->textFields()[0]->isFirstResponder()) << "the first field takes the keyboard";
    // A light rounded frame, the text kept off its left edge.
    EXPECT_EQ(alert->textFields()[0]->borderStyle(), TextBorderStyle::RoundedRect);
    EXPECT_GE(alert->textFields()[0]->textRectForBounds(alert->textFields()[0]->bounds()).minX(), 5);
    alert->textFields()[0]->setText("28");
    loop().advance(AlertTouchHold::kSeconds);
    tapAction(*alert, *alert->actions()[0]);
    loop().advance(1);
    EXPECT_EQ(read, "28");
    // The keyboard focus must go with the alert.
    EXPECT_FALSE(alert->textFields()[0]->isFirstResponder());
}

// The refusal is quiet towards the caller: the call returns and the list stays empty.
TEST_F(AlertTest, ActionSheetRefusesTextFields)
{
    auto sheet = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::ActionSheet);
    sheet->addTextFieldWithConfigurationHandler();
    EXPECT_TRUE(sheet->textFields().empty());
}

TEST_F(AlertTest, DisabledActionCannotBeChosen)
{
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    auto ok = action("OK");
    alert->addAction(ok);
    root->presentViewController(alert, false);
    ok->setEnabled(false);
    tapAction(*alert, *ok);
    loop().advance(1);
    EXPECT_TRUE(chosen.empty());
    // The button already on screen must follow the change. A second has passed since presenting,
    // so the hold no longer stands in the way.
    ok->setEnabled(true);
    tapAction(*alert, *ok);
    loop().advance(1);
    EXPECT_EQ(chosen, (std::vector<std::string> { "OK" }));
}

// Both taps come before the loop moves again, so the second falls while the first choice is still
// being carried out. It must be dropped, leaving one handler run.
TEST_F(AlertTest, QuickSecondTapDoesNotRunASecondAction)
{
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    auto a = action("a"), b = action("b");
    alert->addAction(a);
    alert->addAction(b);
    root->presentViewController(alert, false);
    // Lets the hold run out, so that the first tap is a real choice.
    loop().advance(AlertTouchHold::kSeconds);
    tapAction(*alert, *a);
    tapAction(*alert, *b);
    loop().advance(1);
    EXPECT_EQ(chosen, (std::vector<std::string> { "a" }));
}

TEST_F(AlertTest, AlertPresentedFromTheModalScreenWhenOneIsUp)
{
    auto modal = std::make_shared<ViewController>();
    root->presentViewController(modal, false);
    auto alert = AlertController::alertControllerWithTitle("t", "m", AlertControllerStyle::Alert);
    alert->addAction(action("OK"));
    // Picks the controller on top, the modal if one is up and the root otherwise, which here must
    // be the modal.
    auto host = window->rootViewController()->presentedViewController() ? window->rootViewController()->presentedViewController()
                                                                        : window->rootViewController();
    host->presentViewController(alert, false);
    EXPECT_EQ(modal->presentedViewController(), alert);
    EXPECT_TRUE(modal->isViewVisible());
}

} // namespace
} // namespace ui
