/*
 * Checks the button's touch area twice: by asking pointInside directly for several sizes, then by
 * real taps sent through a window.
 */
#include "frame/viewadditions/ZAVOSmallButton.h"

#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace {

TEST(ZAVOSmallButtonTest, TheTouchAreaIsA44PointSquareOnTheCentre)
{
    struct Case {
        ui::Size size;
        ui::Point point;
        bool inside;
    };
    // For 20 x 20 the inset is (20 - 44) / 2 = -12, so the area runs from -12 to 32 both ways. For
    // 100 x 44 it is 28 across and 0 down, which leaves x from 28 to 72.
    const Case cases[] = {
        { { 20, 20 }, { -10, 10 }, true },
        { { 20, 20 }, { -13, 10 }, false },
        { { 20, 20 }, { -12, 10 }, true },  // the minimum edge counts as inside
        { { 20, 20 }, { 32, 10 }, false },  // the maximum edge does not
        { { 100, 44 }, { 10, 22 }, false },
        { { 100, 44 }, { 30, 22 }, true },
        { { 100, 44 }, { 50, -1 }, false },
    };
    for (const auto& c : cases) {
        ZAVOSmallButton b({ 0, 0, c.size.width, c.size.height });
        EXPECT_EQ(b.pointInside(c.point), c.inside) << c.size.width << "x" << c.size.height << " at " << c.point.x << "," << c.point.y;
    }
}

class ZAVOSmallButtonTouchTest : public testsupport::ManualClockTest {};

TEST_F(ZAVOSmallButtonTouchTest, ATapBesideASmallButtonHitsIt)
{
    auto window = ui::View::make<ui::Window>(ui::Rect { 0, 0, 320, 480 });
    auto b = ui::View::make<ZAVOSmallButton>(ui::Rect { 100, 100, 20, 20 });
    window->addSubview(b);
    int taps = 0;
    b->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    // In the button's coordinates this is x -8, inside the area; the next tap is at -13, just past
    // its edge at -12.
    window->tap({ 92, 110 });
    EXPECT_EQ(taps, 1);
    window->tap({ 87, 110 });
    EXPECT_EQ(taps, 1);
}

} // namespace
