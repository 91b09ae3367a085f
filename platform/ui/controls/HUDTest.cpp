/*
 * Tests HUD through its static calls, with a loop that the tests advance by hand so that timers
 * and fades run at chosen moments. Two ends of a display are told apart: isVisible() turns false
 * when the dismissal starts, while the superview goes only after the fade. The first tests cover
 * timing and replacement, the next ones touches, and the last ones layout and the pixels of a
 * rendered window.
 */
#include "platform/ui/controls/HUD.h"

#include "platform/ui/controls/Control.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class HUDTest : public WindowTestFixture { };

TEST_F(HUDTest, LoadingShowsUntilDismissed)
{
    HUD::showWithStatus("加载中");
    ASSERT_TRUE(HUD::isVisible());
    // The plain pointer can still be used after the dismissal, because the shared state keeps the
    // instance for the next show.
    HUD* hud = HUD::current();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->style(), HUDStyle::Loading);
    EXPECT_EQ(hud->status(), "加载中");
    EXPECT_EQ(hud->superview(), window.get());
    // Far beyond the 5 s maximum of a message, so any automatic dismissal would have fired.
    loop().advance(30);
    EXPECT_TRUE(HUD::isVisible()) << "a loading display never goes by itself";
    HUD::dismiss();
    EXPECT_FALSE(HUD::isVisible());
    loop().advance(1);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(HUDTest, MessageFormsGoAwayByThemselves)
{
    struct Case {
        // A function pointer carries no default arguments, so the mask has to be passed in the
        // call below.
        void (*show)(const std::string&, HUDMaskType);
        HUDStyle style;
    };
    const Case cases[] = {
        { &HUD::showSuccessWithStatus, HUDStyle::Success },
        { &HUD::showInfoWithStatus, HUDStyle::Info },
        { &HUD::showErrorWithStatus, HUDStyle::Error },
    };
    for (auto& c : cases) {
        c.show("网络不给力", HUDMaskType::None);
        ASSERT_TRUE(HUD::isVisible());
        EXPECT_EQ(HUD::current()->style(), c.style);
        // Five characters ask for 0.8 s and get the 1.5 s minimum, so the message still shows at
        // 1.4 s and is gone at 1.6 s.
        loop().advance(HUD::displayDuration("网络不给力") - 0.1);
        EXPECT_TRUE(HUD::isVisible());
        loop().advance(0.2);
        EXPECT_FALSE(HUD::isVisible());
        // Lets the fade-out finish, so the next case starts with the view out of the window.
        loop().advance(1);
    }
}

TEST_F(HUDTest, LongerTextsStayLongerWithinLimits)
{
    EXPECT_EQ(HUD::displayDuration(""), HUD::kMinimumDisplayTime);
    EXPECT_GT(HUD::displayDuration(std::string(30, 'x')), HUD::displayDuration("短"));
    // 500 characters would ask for 30.5 s and are cut to 5.
    EXPECT_EQ(HUD::displayDuration(std::string(500, 'x')), HUD::kMaximumDisplayTime);
    // Both texts have 25 characters, which gives 2 s. Counted in bytes, the Chinese one would have
    // 75 and reach 5 s.
    EXPECT_EQ(HUD::displayDuration("一二三四五六七八九十一二三四五六七八九十一二三四五"),
        HUD::displayDuration("abcdefghijklmnopqrstuvwxy")) << "characters count, not bytes";
}

TEST_F(HUDTest, NewShowReplacesAndCancelsTheAutomaticDismissal)
{
    HUD::showErrorWithStatus("出错了");
    // Less than the 1.5 s minimum, so the error's timer is still pending when the loading form
    // replaces it.
    loop().advance(1);
    HUD::showWithStatus("发送中");
    loop().advance(10);
    EXPECT_TRUE(HUD::isVisible());
    EXPECT_EQ(HUD::current()->style(), HUDStyle::Loading);
    // The last subview is the one drawn on top.
    EXPECT_EQ(window->subviews().back().get(), HUD::current()) << "one display, on top";
}

TEST_F(HUDTest, DismissWithDelayIsCancelledByANewShow)
{
    HUD::showWithStatus("加载中");
    HUD::dismissWithDelay(0.5);
    loop().advance(0.6);
    EXPECT_FALSE(HUD::isVisible());
    HUD::showWithStatus("加载中");
    HUD::dismissWithDelay(0.5);
    // The new show comes at 0.2 s, and the old delay of 0.5 s runs out within the next second.
    loop().advance(0.2);
    HUD::showWithStatus("发送中");
    loop().advance(1);
    EXPECT_TRUE(HUD::isVisible());
}

TEST_F(HUDTest, ClearMaskKeepsTouchesFromTheScreen)
{
    auto button = View::make<Control>(Rect { 0, 0, 320, 480 });
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    // Index 0 puts the button at the back, below the display.
    window->insertSubview(button, 0);
    HUD::showWithStatus("发送中", HUDMaskType::Clear);
    // This point is far from the centred panel, so only the mask can keep the tap from the button.
    window->tap({ 20, 20 });
    EXPECT_EQ(taps, 0);
    HUD::dismiss();
    // No time has passed since dismiss(), so the view is still in the window at this tap.
    window->tap({ 20, 20 });
    EXPECT_EQ(taps, 1) << "the mask lets go as soon as the display is dismissed";
    HUD::showWithStatus("加载中");
    window->tap({ 20, 20 });
    EXPECT_EQ(taps, 2) << "without a mask touches around the display reach the screen";
}

// The panel in the middle takes the touches on it while it shows; once
// dismissed it lets them through to what lies under it at once, though it
// is still fading out.
TEST_F(HUDTest, ADismissedPanelLetsATapThroughWhileItFades)
{
    auto button = View::make<Control>(Rect { 0, 0, 320, 480 });
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    window->insertSubview(button, 0);
    const Point middle { 160, 240 };
    HUD::showErrorWithStatus("服务器错误");
    loop().advance(HUD::kFadeDuration);
    window->tap(middle);
    EXPECT_EQ(taps, 0) << "the shown panel takes the tap";
    // Taken before the dismissal, since current() is null from then on.
    HUD* hud = HUD::current();
    ASSERT_NE(hud, nullptr);
    HUD::dismiss();
    // 0.05 s of the 0.15 s fade, so the view has not been removed yet.
    loop().advance(HUD::kFadeDuration / 3);
    ASSERT_EQ(hud->superview(), window.get()) << "still fading";
    window->tap(middle);
    EXPECT_EQ(taps, 1) << "a dismissed panel lets the tap through";
}

TEST_F(HUDTest, BackgroundColourIsSharedByEveryDisplay)
{
    // Set before the show, because the panel gets its colour when the show configures it.
    HUD::setBackgroundColorForAll(Color(229 / 255.0, 229 / 255.0, 229 / 255.0, 0.9));
    HUD::showSuccessWithStatus("分享成功");
    EXPECT_EQ(HUD::current()->panel()->backgroundColor(), Color(229 / 255.0, 229 / 255.0, 229 / 255.0, 0.9));
}

TEST_F(HUDTest, NoKeyWindowShowsNothing)
{
    Window::resetKeyWindow();
    HUD::showWithStatus("加载中");
    EXPECT_FALSE(HUD::isVisible());
    // Dismissing with nothing on show must be harmless too.
    HUD::dismiss();
}

TEST_F(HUDTest, StatusWraps)
{
    HUD::showInfoWithStatus(std::string(200, 'w'));
    window->layoutForDisplay();
    // Text is at most 200 wide and the panel adds 24; the tiny extra allows for rounding in the
    // arithmetic.
    EXPECT_LE(HUD::current()->panel()->width(), 200 + 24 + 1e-9);
    // 100 is the minimum height, so a greater one shows that the text took several lines.
    EXPECT_GT(HUD::current()->panel()->height(), 100);
}

// The success display as the app shows it (its light grey panel) over a
// white screen: a dark ring, tick and text, and nothing else on the panel:
// no line from the end of the text into the ring.
TEST_F(HUDTest, TheSuccessDisplayIsDarkOnItsLightPanel)
{
    window->setBackgroundColor(Color::whiteColor());
    HUD::setBackgroundColorForAll(Color(229 / 255.0, 229 / 255.0, 229 / 255.0, 0.9));
    HUD::showSuccessWithStatus("采纳成功");
    // Pixels are compared below, so the fade-in has to be over; a partial alpha would mix in the
    // screen's white.
    settle(HUD::kFadeDuration);
    window->layoutForDisplay();
    auto shot = snapshotView(*window, 2);
    HUD* hud = HUD::current();
    ASSERT_NE(hud, nullptr);
    View* panel = hud->panel();
    ASSERT_EQ(panel->subviews().size(), 2u);
    // The constructor adds the label and configure() adds the icon after it, which fixes this
    // order.
    Rect text = panel->subviews()[0]->frame(), ring = panel->subviews()[1]->frame();
    auto at = [&](double x, double y) {
        // The shot has two pixels to a point, so window coordinates are doubled.
        Point p = panel->convertPointTo({ x, y }, nullptr);
        return shot->pixelAt(int(p.x * 2), int(p.y * 2));
    };
    // The weights add up to 1000, so the result stays between 0 and 255, and a grey of 229 gives
    // 229.
    auto luminance = [](Image::Pixel p) { return (p.r * 299 + p.g * 587 + p.b * 114) / 1000; };
    // Three points from the left edge lies in the margin beside the text, so this samples the bare
    // panel.
    const int panelLuminance = luminance(at(3, panel->height() / 2));
    EXPECT_GT(panelLuminance, 200) << "a light panel";

    int darkInRing = 0, darkInText = 0, strays = 0;
    // Half a point is one pixel at this scale, and starting at 0.25 samples the middle of each.
    for (double y = 0.25; y < panel->height(); y += 0.5) {
        for (double x = 0.25; x < panel->width(); x += 0.5) {
            bool dark = luminance(at(x, y)) < panelLuminance / 3;
            // Negative insets widen the areas by a point, so soft edges of the ring and text do
            // not count as strays. Elsewhere 24 levels below the panel is enough to count, which
            // also catches a faint line.
            if (ring.insetBy(-1, -1).contains({ x, y }))
                darkInRing += dark;
            else if (text.insetBy(-1, -1).contains({ x, y }))
                darkInText += dark;
            else if (luminance(at(x, y)) < panelLuminance - 24)
                ++strays;
        }
    }
    EXPECT_GT(darkInRing, 40) << "the ring and tick are drawn dark";
    EXPECT_GT(darkInText, 40) << "the text is dark";
    EXPECT_EQ(strays, 0) << "nothing else is drawn on the panel";
}


// The box set in a translucent colour still reads over a dark screen: it
// lies on the blur of what is under it, so the screen does not show
// through beside the message.
TEST_F(HUDTest, TheTranslucentBoxIsOpaqueEnoughToRead)
{
    window->setBackgroundColor(Color::black());
    const Color grey(229 / 255.0, 229 / 255.0, 229 / 255.0, 0.9);
    HUD::setBackgroundColorForAll(grey);
    HUD::showInfoWithStatus("请先登录");
    settle(HUD::kFadeDuration);
    window->layoutForDisplay();
    HUD* hud = HUD::current();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->backdrop(), nullptr);
    EXPECT_EQ(hud->backdrop()->frame(), hud->panel()->frame()) << "the blur lies under the whole box";
    auto shot = snapshotView(*window, 1);
    View* panel = hud->panel();
    // The corners have a radius of 14, so these heights keep the samples on the straight part of
    // the left edge.
    for (double y : { 14.0, panel->height() / 2, panel->height() - 14 }) {
        Point p = panel->convertPointTo({ 6, y }, nullptr);
        auto pixel = shot->pixelAt(int(p.x), int(p.y));
        // Laid straight on black, the colour would come to 0.9 * 229, about 206, and fail the
        // limit of 219.
        EXPECT_GE(pixel.g, 229 - 10) << "at " << y << ": the box's own grey, not the black under it";
        EXPECT_EQ(pixel.a, 255) << "at " << y;
    }
}

} // namespace
} // namespace ui
