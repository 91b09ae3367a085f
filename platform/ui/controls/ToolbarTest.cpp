/*
 * Lays out a toolbar with a flexible space, a custom view, a fixed space and a titled button, then
 * checks the positions, a tap on the button and the removal of the views.
 */
#include "platform/ui/controls/Toolbar.h"

#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class ToolbarTest : public testsupport::ManualClockTest {};

TEST_F(ToolbarTest, FlexibleSpacesShareTheRestAndItemsActOnTap)
{
    auto window = View::make<Window>(Rect { 0, 0, 320, 480 });
    auto bar = View::make<Toolbar>(Rect { 0, 0, 320, 44 });
    window->addSubview(bar);
    int done = 0;
    auto custom = View::make<View>(Rect { 0, 0, 35, 16 });
    auto fixed = BarButtonItem::withSystemItem(BarButtonSystemItem::FixedSpace);
    fixed->setWidth(20);
    auto button = BarButtonItem::withTitle("完成", BarButtonItemStyle::Done, [&](BarButtonItem&) { ++done; });
    // The flexible space comes first, so it takes up the spare width and pushes the other three to
    // the right.
    bar->setItems({ BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace), BarButtonItem::withCustomView(custom), fixed, button });
    bar->layoutIfNeeded();

    View* buttonView = bar->viewForItem(button.get());
    ASSERT_NE(buttonView, nullptr);
    // Right-aligned by the flexible space: the last item ends at the margin.
    EXPECT_NEAR(buttonView->frame().maxX(), 320 - Toolbar::kMargin, 1e-9);
    // The fixed space has spacing on both sides, so the gap is 8 + 20 + 8 = 36.
    EXPECT_NEAR(buttonView->frame().minX() - custom->frame().maxX(), 2 * Toolbar::kSpacing + 20, 1e-9);
    // The custom view keeps its height of 16 and is centred in the 44-point bar, at 22.
    EXPECT_NEAR(custom->frame().midY(), 22, 1e-9);
    EXPECT_EQ(bar->viewForItem(fixed.get()), nullptr);

    // The button's centre is converted out of its own coordinates, since the tap is given to the
    // window.
    window->tap(buttonView->convertPointTo({ buttonView->bounds().midX(), buttonView->bounds().midY() }, nullptr));
    EXPECT_EQ(done, 1);
    // Replacing the items removes the old views.
    bar->setItems({});
    EXPECT_TRUE(bar->subviews().empty());
}

} // namespace
} // namespace ui
