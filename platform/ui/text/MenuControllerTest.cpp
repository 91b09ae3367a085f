/*
 * Drives the shared menu through a window with one view that can only copy, and checks the results
 * on the shared pasteboard. Both objects outlive a single test, so the fixture resets them before
 * each one. The tests make the view first responder, call show() and then tap, so the whole path
 * from touch to action is run.
 */
#include "platform/ui/text/MenuController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/text/Pasteboard.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// A responder that copies its text and refuses every other action.
class Copier : public View, public MenuTarget {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(const std::string& action) const override { return action == "copy"; }
    void performAction(const std::string& action) override
    {
        if (action == "copy")
            Pasteboard::general().setString("宝宝的名字");
    }
};

class MenuControllerTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the window it provides is used below.
        WindowTestFixture::SetUp();
        MenuController::shared().reset();
        Pasteboard::general().reset();
        copier = View::make<Copier>(Rect { 40, 200, 200, 40 });
        window->addSubview(copier);
    }
    void TearDown() override
    {
        // Takes the menu down before the base fixture is torn down.
        MenuController::shared().reset();
        WindowTestFixture::TearDown();
    }
    void show()
    {
        auto& menu = MenuController::shared();
        // Copier refuses "paste", so the second item tests the filtering.
        menu.setMenuItems({ { "复制", "copy" }, { "粘贴", "paste" } });
        menu.setTargetRect(copier->bounds(), copier.get());
        menu.setMenuVisible(true, true);
    }
    std::shared_ptr<Copier> copier;
};

TEST_F(MenuControllerTest, ShowsOnlyWhatTheFirstResponderCanDoAndChoosingItDoesIt)
{
    show();
    EXPECT_FALSE(MenuController::shared().isMenuVisible()); // no first responder yet
    ASSERT_TRUE(copier->becomeFirstResponder());
    show();
    auto& menu = MenuController::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.visibleItems().size(), 1u);
    EXPECT_EQ(menu.visibleItems()[0].title, "复制");
    // Above the target, pointing at it.
    Rect bar = menu.menuView()->convertRectTo(menu.menuView()->bounds(), nullptr);
    // The target's top is at 200 and the bar with its arrow is 44 high, so it spans 156 to 200;
    // the small margin allows for rounding.
    EXPECT_LE(bar.maxY(), 200.0 + 1e-9);
    auto buttons = menu.itemButtons();
    ASSERT_EQ(buttons.size(), 1u);
    // The button's centre is converted to window coordinates, where the tap is given.
    window->tap(buttons[0]->convertPointTo({ buttons[0]->width() / 2, buttons[0]->height() / 2 }, nullptr));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(Pasteboard::general().string(), "宝宝的名字");
}

TEST_F(MenuControllerTest, ATouchElsewhereHidesTheMenuWithoutActing)
{
    copier->becomeFirstResponder();
    show();
    ASSERT_TRUE(MenuController::shared().isMenuVisible());
    // Well below the bar, which ends at 200, so the overlay takes the touch.
    window->tap({ 10, 460 });
    EXPECT_FALSE(MenuController::shared().isMenuVisible());
    // Still empty since SetUp(), so no copy was performed.
    EXPECT_FALSE(Pasteboard::general().string());
}

} // namespace
} // namespace ui
