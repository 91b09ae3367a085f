/*
 * Checks how a child's frame follows its parent's size under several autoresizing masks, and that
 * the parent can switch this off. Both tests add the child first and resize the parent afterwards,
 * because the resize is what adjusts the child.
 */
#include "platform/ui/core/View.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using namespace AutoresizingMask;

TEST(ViewAutoresizingTest, FlexiblePartsShareTheChangeInProportion)
{
    struct Case {
        unsigned mask;
        Rect child;    // in a 100 x 100 parent
        Rect expected; // after the parent becomes 200 x 150
    };
    // The parent gains 100 in x and 50 in y. With four flexible margins of 40, each side takes
    // half of the gain, so x becomes 40 + 50 = 90 and y becomes 40 + 25 = 65.
    const Case cases[] = {
        { None, { 10, 10, 20, 20 }, { 10, 10, 20, 20 } },
        { FlexibleWidth | FlexibleHeight, { 10, 10, 80, 80 }, { 10, 10, 180, 130 } },
        { FlexibleLeftMargin, { 10, 10, 20, 20 }, { 110, 10, 20, 20 } },           // keeps its right margin
        { FlexibleTopMargin, { 10, 70, 20, 20 }, { 10, 120, 20, 20 } },            // keeps its bottom margin
        { FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin, { 40, 40, 20, 20 }, { 90, 65, 20, 20 } },
        { FlexibleLeftMargin | FlexibleWidth, { 20, 0, 60, 10 }, { 45, 0, 135, 10 } }, // 100 shared 20 : 60
    };
    for (const auto& c : cases) {
        auto parent = View::make<View>(Rect { 0, 0, 100, 100 });
        auto child = View::make<View>(c.child);
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setSize({ 200, 150 });
        EXPECT_EQ(child->frame(), c.expected) << c.mask;
    }
}

TEST(ViewAutoresizingTest, TurnedOffInTheParentNothingMoves)
{
    auto parent = View::make<View>(Rect { 0, 0, 100, 100 });
    parent->setAutoresizesSubviews(false);
    auto child = View::make<View>(Rect { 0, 0, 100, 100 });
    child->setAutoresizingMask(FlexibleWidth);
    parent->addSubview(child);
    parent->setBounds({ 0, 0, 50, 50 });
    EXPECT_EQ(child->frame().size.width, 100);
}

} // namespace
} // namespace ui
