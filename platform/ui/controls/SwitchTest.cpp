/*
 * Taps a switch and a page control inside a window and checks their state and the ValueChanged
 * events they send. The fixture supplies the window, and both tests change the control from code
 * as well as by touch.
 */
#include "platform/ui/controls/Switch.h"

#include "platform/ui/controls/PageControl.h"
#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class SwitchTest : public testsupport::ManualClockTest {
protected:
    std::shared_ptr<Window> window = View::make<Window>(Rect { 0, 0, 320, 480 });
};

TEST_F(SwitchTest, ATapTogglesAndReportsOnlyUserChanges)
{
    // The constructor keeps the origin and drops the 100 x 100 size, so the switch covers x 10 to
    // 61 and y 10 to 41.
    auto s = View::make<Switch>(Rect { 10, 10, 100, 100 });
    EXPECT_EQ(s->bounds().size, (Size { 51, 31 })) << "fixed size";
    window->addSubview(s);
    std::vector<bool> changes;
    s->addAction([&](Control& c) { changes.push_back(static_cast<Switch&>(c).isOn()); }, ControlEvent::ValueChanged);
    window->tap({ 30, 20 });
    window->tap({ 30, 20 });
    s->setOn(true); // from code: no action
    EXPECT_EQ(changes, (std::vector<bool> { true, false }));
    EXPECT_TRUE(s->isOn());
    s->setEnabled(false);
    // The point is inside the switch, so the unchanged state comes from the control being
    // disabled.
    window->tap({ 30, 20 });
    EXPECT_TRUE(s->isOn());
}

TEST_F(SwitchTest, PageControlStepsByHalvesAndStaysInRange)
{
    auto pages = View::make<PageControl>(Rect { 0, 100, 200, 37 });
    pages->setNumberOfPages(3);
    window->addSubview(pages);
    int changes = 0;
    pages->addAction([&](Control&) { ++changes; }, ControlEvent::ValueChanged);
    // The control spans x 0 to 200: 150 is in the right half and steps forward, 50 steps back.
    window->tap({ 150, 118 });
    EXPECT_EQ(pages->currentPage(), 1);
    window->tap({ 150, 118 });
    window->tap({ 150, 118 }); // already at the last page
    EXPECT_EQ(pages->currentPage(), 2);
    window->tap({ 50, 118 });
    EXPECT_EQ(pages->currentPage(), 1);
    // Four taps give three events, as the one at the last page changes nothing.
    EXPECT_EQ(changes, 3);

    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0) << "clamped when pages go";
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_DOUBLE_EQ(PageControl::sizeForNumberOfPages(4).width, 4 * 7 + 3 * 9);
    // Dots are centred.
    pages->setNumberOfPages(2);
    // Equal margins on both sides mean that the first dot's left edge and the last dot's right
    // edge add up to the width, 200.
    EXPECT_DOUBLE_EQ(pages->dotRect(0).minX() + pages->dotRect(1).maxX(), 200);
}

} // namespace
} // namespace ui
