/*
 * Checks the geometry setters of a view, the screen positions summed through its ancestors, the
 * small decorative views, the builders by class name and the snapshot. The views are built by hand
 * without a window, so expected values follow from the frames given here. Only the band's width
 * and the snapshot's scale are read from the main screen.
 */
#include "frame/viewadditions/UIViewZAVOAddition.h"

#include "platform/ui/core/Screen.h"
#include "platform/ui/lists/ScrollView.h"

#include <gtest/gtest.h>

using namespace UIViewZAVOAddition;

namespace {

TEST(UIViewZAVOAdditionTest, EdgeSettersMoveAndDimensionSettersKeepTheOrigin)
{
    struct Case {
        const char* name;
        void (*apply)(ui::View&);
        ui::Rect expected;
    };
    // Each case starts from { 10, 0, 30, 20 }. Right 100 less the width 30 gives left 70, and
    // centre x 0 less half the width gives -15, so the size stays as it was; the dimension setters
    // leave 10, 0 in place.
    const Case cases[] = {
        { "setRight", [](ui::View& v) { v.setRight(100); }, { 70, 0, 30, 20 } },
        { "setBottom", [](ui::View& v) { v.setBottom(100); }, { 10, 80, 30, 20 } },
        { "setWidth", [](ui::View& v) { v.setWidth(50); }, { 10, 0, 50, 20 } },
        { "setHeight", [](ui::View& v) { v.setHeight(5); }, { 10, 0, 30, 5 } },
        { "setSize", [](ui::View& v) { v.setSize({ 1, 2 }); }, { 10, 0, 1, 2 } },
        { "setLeft", [](ui::View& v) { v.setLeft(-4); }, { -4, 0, 30, 20 } },
        { "setCenterX", [](ui::View& v) { v.setCenterX(0); }, { -15, 0, 30, 20 } },
        { "setCenterY", [](ui::View& v) { v.setCenterY(0); }, { 10, -10, 30, 20 } },
    };
    for (const auto& c : cases) {
        auto v = ui::View::make<ui::View>(ui::Rect { 10, 0, 30, 20 });
        c.apply(*v);
        EXPECT_EQ(v->frame(), c.expected) << c.name;
    }
}

TEST(UIViewZAVOAdditionTest, ScreenPositionsSumTheChainAndSubtractScrollOffsets)
{
    // The chain is root, scroll, cell, label. Each has a different origin, so a skipped ancestor
    // would change the sums.
    auto root = ui::View::make<ui::View>(ui::Rect { 5, 7, 320, 480 });
    auto scroll = ui::View::make<ui::ScrollView>(ui::Rect { 0, 50, 320, 300 });
    scroll->setContentSize({ 320, 1000 });
    root->addSubview(scroll);
    auto cell = ui::View::make<ui::View>(ui::Rect { 10, 200, 100, 40 });
    scroll->addSubview(cell);
    auto label = ui::View::make<ui::View>(ui::Rect { 3, 4, 10, 10 });
    cell->addSubview(label);

    // The content is 1000 high in a 300 high view, so an offset of 100 is within the scrolling
    // range.
    scroll->setContentOffset({ 0, 100 });
    EXPECT_DOUBLE_EQ(ttScreenX(*label), 5 + 0 + 10 + 3);
    EXPECT_DOUBLE_EQ(ttScreenY(*label), 7 + 50 + 200 + 4);
    EXPECT_DOUBLE_EQ(screenViewY(*label), ttScreenY(*label) - 100);
    EXPECT_DOUBLE_EQ(screenViewX(*label), ttScreenX(*label));
    // The scroll view's own position already has its offset taken off.
    EXPECT_DOUBLE_EQ(screenViewY(*scroll), 7 + 50 - 100);
    // x is 5 + 0 + 10 + 3 = 18; y is 7 + 50 + 200 + 4 = 261, less the offset of 100, which makes
    // 161.
    EXPECT_EQ(screenFrame(*label), (ui::Rect { 18, 161, 10, 10 }));
    // Without a superview: its own left.
    EXPECT_DOUBLE_EQ(ttScreenX(*root), 5);
}

TEST(UIViewZAVOAdditionTest, DecorativeViews)
{
    auto band = ZAVOTitleBehindViewWithStartY(120);
    EXPECT_EQ(band->frame(), (ui::Rect { 0, 120, ui::Screen::main().bounds().width(), 35 }));
    // Spelled as numbers rather than through ZAVOColor, so a change to the shared grey is noticed
    // here.
    EXPECT_EQ(band->backgroundColor(), ui::Color::rgb(244, 244, 244));
    auto line = ZAVOLineView();
    EXPECT_EQ(line->frame(), (ui::Rect { 0, 0, 0, 0.5 }));
    EXPECT_EQ(line->backgroundColor(), ui::Color::rgb(240, 240, 240));
}

TEST(UIViewZAVOAdditionTest, ViewFromXibGivesTheLastTopLevelObject)
{
    auto first = ui::View::make<ui::View>(), last = ui::View::make<ui::View>();
    registerViewFromXib("ZAVOTestHeader", [&] { return std::vector<std::shared_ptr<ui::View>> { first, last }; });
    EXPECT_EQ(viewFromXib("ZAVOTestHeader"), last);
    EXPECT_EQ(viewFromXib("NoSuchClass"), nullptr);
}

TEST(UIViewZAVOAdditionTest, ScreenShotIsTheViewAtScreenScale)
{
    // Placed away from the origin: the image must still be 30 x 20 and start at the view's own
    // corner.
    auto v = ui::View::make<ui::View>(ui::Rect { 40, 40, 30, 20 });
    v->setBackgroundColor(ui::Color::red());
    auto image = screenShotImage(*v);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size { 30, 20 }));
    EXPECT_EQ(image->scale(), ui::Screen::main().scale());
    EXPECT_EQ(image->pixelAt(1, 1).r, 255);
}

} // namespace
