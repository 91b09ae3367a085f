/*
 * Checks the button additions against exact colours, frames and insets, and the avatar loading
 * against a local test server. The layout tests compare with sizes the views report, so they do
 * not depend on font metrics except for a title being narrower or wider than 32 points. The avatar
 * test goes through the image view variants first and ends with the button's, using one served
 * picture whose size and clear corners tell it from the placeholder.
 */
#include "frame/viewadditions/UIButtonZAVOAdditions.h"
#include "frame/viewadditions/UIImageViewZAVOAdditions.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace UIButtonZAVOAdditions;

namespace {

class UIButtonZAVOAdditionsTest : public ZAVOWidgetTestFixture {};

// The contrast ratio of two opaque colours, as the accessibility guidelines
// measure it (1 to 21).
double contrastRatio(const ui::Color& a, const ui::Color& b)
{
    // Turns a gamma-encoded sRGB channel from 0 to 1 into linear light, since luminance is a
    // weighted sum of linear values.
    auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto luminance = [&](const ui::Color& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); };
    double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(UIButtonZAVOAdditionsTest, TheSecondaryStyleCanBeRead)
{
    // White on the lilac comes to about 1.3, the violet title on it to about 5.3.
    EXPECT_LT(contrastRatio(ui::Color::whiteColor(), secondaryBackgroundColor()), 4.5) << "white on lilac, the old look";
    EXPECT_GE(contrastRatio(secondaryTitleColor(), secondaryBackgroundColor()), 4.5);
    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 135, 35 });
    // Starts with a white title, so the check below passes only if styleAsSecondary replaces it.
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitle("取消");
    styleAsSecondary(*button);
    EXPECT_EQ(button->backgroundColor(), secondaryBackgroundColor());
    EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), secondaryTitleColor());
}

TEST_F(UIButtonZAVOAdditionsTest, ImageAboveTitleInsets)
{
    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 100, 60 });
    button->setImage(ui::Image::imageWithColor(1, 0, 0, 1, { 20, 20 }));
    button->setTitle("ab");
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    button->layoutIfNeeded();
    // The sizes the button has laid out are what count: pin the title's.
    button->titleLabel()->setSize({ 40, 14 });
    centerImageAndTitle(*button);
    // The total is 20 + 14 + 6 = 40: the image moves up by 40 - 20 = 20, and the title down by 40
    // - 14 = 26.
    EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets { -20, 0, 0, -40 }));
    EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets { 0, -20, -26, 0 }));

    // This button gets no layout call of its own, so centerImageAndTitle has to lay it out before
    // it measures. The expected insets use the title size found right afterwards.
    auto real = ui::View::make<ui::Button>(ui::Rect { 0, 0, 100, 60 });
    real->setImage(ui::Image::imageWithColor(1, 0, 0, 1, { 20, 20 }));
    real->setTitle("删除");
    centerImageAndTitle(*real);
    ui::Size t = real->titleLabel()->frame().size;
    double tt = 20 + t.height + 6;
    EXPECT_EQ(real->imageEdgeInsets(), (ui::EdgeInsets { -(tt - 20), 0, 0, -t.width }));
    EXPECT_EQ(real->titleEdgeInsets(), (ui::EdgeInsets { 0, -20, -(tt - t.height), 0 }));
}

TEST_F(UIButtonZAVOAdditionsTest, Factories)
{
    // One character at 12 points is narrower than the picture, so the picture sets the width; the
    // six characters below are wider and set it themselves.
    auto shortTile = homeTabButtonWithImageName("Icon", "问");
    EXPECT_EQ(shortTile->width(), 32);
    ASSERT_EQ(shortTile->subviews().size() >= 2, true);
    auto wide = homeTabButtonWithImageName("Icon", "知识百科大全");
    EXPECT_GT(wide->width(), 32);
    for (auto& button : { shortTile, wide }) {
        // The factory adds the picture and then the label, so they are the last two subviews,
        // whatever the button holds before them.
        auto& picture = *button->subviews()[button->subviews().size() - 2];
        auto& title = *button->subviews().back();
        EXPECT_NEAR(picture.centerX(), button->width() / 2, 1e-9);
        EXPECT_NEAR(title.centerX(), button->width() / 2, 1e-9);
        EXPECT_EQ(title.top(), 37);
        EXPECT_EQ(button->height(), title.bottom());
    }
    auto small = buttonWithTitle("更多");
    EXPECT_EQ(small->frame(), (ui::Rect { 0, 0, 47, 21 }));
    EXPECT_EQ(small->titleColorForState(ui::ControlState::Normal), ui::Color::rgb(153, 153, 153));
    EXPECT_EQ(createZAVOButton()->backgroundColor(), ui::Color::rgb(254, 113, 161));
    EXPECT_EQ(gotoRightButton()->size(), ui::Image::imageNamed("右边箭头")->size());
}

TEST_F(UIButtonZAVOAdditionsTest, AvatarsKeepThePlaceholderOnBadAddressesAndComeInRound)
{
    auto view = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 40, 40 });
    UIImageViewZAVOAdditions::setCircleHeader(view, "");
    loop().runUntilIdle();
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->pixelAt(0, 0).a, 0); // the round placeholder
    UIImageViewZAVOAdditions::setRectHeader(view, "not an address");
    loop().runUntilIdle();
    // This compares pointers, so it also relies on imageNamed giving the same object for the same
    // name.
    EXPECT_EQ(view->image(), ui::Image::imageNamed("头像"));

    // An opaque square, so a clear corner in the loaded result can only come from the round cut.
    auto png = ui::Image::imageWithColor(0, 0, 1, 1, { 16, 16 })->pngData();
    server.route("GET", "/images/me.png", devservice::Reply(200, "image/png", png));
    UIImageViewZAVOAdditions::setHeader(view, server.url("images/me.png"));
    // The width of 16 shows that the served picture has arrived, and the clear corner that it has
    // been cut.
    ASSERT_TRUE(wait([&] { return view->image() && view->image()->pixelWidth() == 16 && view->image()->pixelAt(0, 0).a == 0; }));
    EXPECT_EQ(view->image()->pixelAt(8, 8).b, 255);

    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 40, 40 });
    setCircleHeader(button, server.url("images/me.png"));
    ASSERT_TRUE(wait([&] {
        auto bg = button->backgroundImageForState(ui::ControlState::Normal);
        return bg && bg->pixelWidth() == 16 && bg->pixelAt(0, 0).a == 0;
    }));
}

} // namespace
