/*
 * Checks the cell's geometry, colours and stacking as constructed, then how its two lines behave
 * when the cell grows.
 */
#include "frame/widgets/ZAVOPlainCell.h"

#include "platform/ui/core/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(ZAVOPlainCellTest, LinesAndMarkerAreSetUp)
{
    auto cell = ui::View::make<ZAVOPlainCell>(ui::TableViewCellStyle::Default, "plain");
    double w = ui::Screen::main().bounds().width();
    EXPECT_TRUE(cell->clipsToBounds());
    // Also pins the shared light grey to 240, since the cell takes it from ZAVOColor.
    EXPECT_EQ(cell->backgroundColor(), ui::Color::rgb(240, 240, 240));
    EXPECT_EQ(cell->contentView().backgroundColor(), ui::Color::rgb(240, 240, 240));
    // The width is the screen's, not the cell's, although the line starts at 45.
    EXPECT_EQ(cell->grayBottomLine()->frame(), (ui::Rect { 45, cell->height() - 2, w, 0.5 }));
    EXPECT_EQ(cell->grayVerticalLine()->frame(), (ui::Rect { 25, 0, 0.5, 480 }));
    EXPECT_EQ(cell->contentView().subviews().front(), cell->grayVerticalLine()) << "the lowest subview";
    EXPECT_TRUE(cell->triangleView()->isHidden());
    EXPECT_EQ(cell->triangleView()->frame(), (ui::Rect { 0, 0, 10, 5 }));
}

TEST(ZAVOPlainCellTest, TheBottomLineKeepsItsDistanceToTheBottom)
{
    auto cell = ui::View::make<ZAVOPlainCell>();
    // Only the height changes, after the lines were placed for the initial one. The bottom line
    // must follow the edge, while the vertical line, which has no resizing mask, stays at 480.
    cell->setFrame({ 0, 0, cell->width(), 120 });
    cell->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->grayBottomLine()->top(), cell->contentView().height() - 2);
    EXPECT_DOUBLE_EQ(cell->grayVerticalLine()->height(), 480);
}

} // namespace
