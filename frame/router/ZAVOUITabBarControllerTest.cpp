/*
 * Checks the bar with the inserted placeholder and the geometry of the button over it, first on
 * controllers that are in no window, then with real taps in one. The button's place is always
 * compared with the item it covers, so the tests do not depend on how wide the bar makes its
 * items. The last test needs the controller on screen, because the button is brought to the front
 * when it appears.
 */
#include "frame/router/ZAVOUITabBarController.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <gtest/gtest.h>

namespace {

class ZAVOUITabBarControllerTest : public ZAVOFrameTestFixture {
protected:
    // Makes n distinct screens, so the tests can compare them by identity with what the bar holds.
    static std::vector<std::shared_ptr<ui::ViewController>> screens(size_t n)
    {
        std::vector<std::shared_ptr<ui::ViewController>> list;
        for (size_t i = 0; i < n; ++i) {
            auto screen = ui::ViewController::make<ui::ViewController>();
            screen->setTitle("第" + std::to_string(i) + "页");
            list.push_back(screen);
        }
        return list;
    }
    // Only the size matters to the tests: the button takes it over from its normal picture.
    static std::shared_ptr<ui::Image> picture(double w, double h)
    {
        return ui::Image::imageWithColor(1, 0.4, 0.6, 1, { w, h });
    }
};

TEST_F(ZAVOUITabBarControllerTest, ThePlaceholderGoesToTheMiddleUnderTheCentreButton)
{
    struct Case {
        size_t screens;
        size_t middle;
    };
    // An even, an odd and a small count. With 5 screens 5 / 2 rounds down to 2, so among the six
    // items the button sits left of the exact middle.
    for (Case c : { Case { 4, 2 }, Case { 5, 2 }, Case { 2, 1 } }) {
        auto tab = ui::ViewController::make<ZAVOUITabBarController>();
        auto given = screens(c.screens);
        // The list is passed by value, so `given` stays without the placeholder and can serve as
        // the reference below.
        tab->setViewControllers(given);
        auto& controllers = tab->viewControllers();
        ASSERT_EQ(controllers.size(), c.screens + 1) << c.screens;
        // `i` runs over the bar's items and `g` over the given screens; `g` stands still at the
        // placeholder. With 4 screens, item 3 is compared with given[2].
        for (size_t i = 0, g = 0; i < controllers.size(); ++i) {
            if (i == c.middle)
                EXPECT_TRUE(std::find(given.begin(), given.end(), controllers[i]) == given.end()) << "placeholder at " << i;
            else
                EXPECT_EQ(controllers[i], given[g++]) << c.screens << " item " << i;
        }
        auto& items = tab->tabBar().items();
        EXPECT_FALSE(items[c.middle]->isEnabled()) << "the covered item can never be selected";
        auto& centre = tab->centerButton();
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->superview(), &tab->tabBar());
        EXPECT_EQ(centre->locationIndexInTabBar(), c.middle);
        // Without a picture the button has exactly the frame of the item it covers.
        EXPECT_EQ(centre->frame(), items[c.middle]->view()->frame()) << c.screens;
        EXPECT_EQ(centre->tabBar().get(), &tab->tabBar());
    }
}

TEST_F(ZAVOUITabBarControllerTest, TheCentreButtonTakesItsPicturesSizeAndRisesByItsOffset)
{
    auto tab = ui::ViewController::make<ZAVOUITabBarController>();
    tab->setViewControllers(screens(4));
    auto& centre = tab->centerButton();
    // Read once, before any change: the later positions are all measured from this point.
    ui::Point item = tab->tabBar().items()[2]->view()->center();

    centre->setImage(picture(60, 50));
    EXPECT_EQ(centre->size(), (ui::Size { 60, 50 }));
    EXPECT_EQ(centre->center(), item);

    centre->setHeightOffset(10);
    // Y grows downwards, so an offset of 10 that raises the button is subtracted.
    EXPECT_EQ(centre->center(), (ui::Point { item.x, item.y - 10 }));
    EXPECT_EQ(centre->size(), (ui::Size { 60, 50 }));

    // Another state's picture neither resizes nor moves the button.
    centre->setImage(picture(20, 20), ui::ControlState::Highlighted);
    EXPECT_EQ(centre->size(), (ui::Size { 60, 50 }));
    EXPECT_EQ(centre->center(), (ui::Point { item.x, item.y - 10 }));

    // A new normal picture keeps the offset.
    centre->setImage(picture(40, 40));
    // The centre is at item.y - 10, and half the picture's 40 points goes off on both axes to
    // reach the corner.
    EXPECT_EQ(centre->frame(), (ui::Rect { item.x - 20, item.y - 10 - 20, 40, 40 }));
}

TEST_F(ZAVOUITabBarControllerTest, WithoutTheCoveredItemTheButtonStaysAtZero)
{
    // This bar has no items, so neither index 2 nor index 7 has one to take a place from; the
    // answer is zero, not a failure.
    auto bar = ui::View::make<ui::TabBar>(ui::Rect { 0, 618, 375, 49 });
    auto button = ui::View::make<ZAVOTabBarCenterButton>(bar, 2);
    EXPECT_EQ(button->frame(), ui::Rect {});
    EXPECT_EQ(button->buttonLocaitonForIndex(2), ui::Point {});
    EXPECT_EQ(button->buttonFrameForIndex(7), ui::Rect {});
    // The bottom margin is not flexible, so the button keeps its size and its distance from the
    // bar's bottom when the bar is resized.
    EXPECT_EQ(button->autoresizingMask(), ui::AutoresizingMask::FlexibleLeftMargin
            | ui::AutoresizingMask::FlexibleRightMargin | ui::AutoresizingMask::FlexibleTopMargin);
}

TEST_F(ZAVOUITabBarControllerTest, ATapOnTheCentreReachesTheButtonNotTheTab)
{
    auto tab = ui::ViewController::make<ZAVOUITabBarController>();
    tab->setViewControllers(screens(4));
    int taps = 0;
    tab->centerButton()->setImage(picture(56, 56));
    tab->centerButton()->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    // Going on screen runs viewDidLoad and viewDidAppear, which the checks on colour, translucency
    // and order below depend on.
    window->setRootViewController(tab);
    settle();
    EXPECT_EQ(tab->tabBar().backgroundColor(), ui::Color::clear());
    EXPECT_TRUE(tab->tabBar().isTranslucent());
    EXPECT_EQ(tab->tabBar().subviews().back(), tab->centerButton()) << "in front once the bar appeared";

    auto& centre = *tab->centerButton();
    // The point is in the button's own 56 by 56 space, 12 points below its centre. The
    // placeholder's item lies under it too, so the tap shows which of the two gets it.
    window->tap(centre.convertPointTo({ 28, 40 }, nullptr));
    settle();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tab->selectedIndex(), 0u);

    // The part of the placeholder's item beside the button is dead.
    auto* placeholder = tab->tabBar().items()[2]->view();
    // The lower left corner of the item, beside the button: with five equal items on a bar 375
    // points wide, each has (75 - 56) / 2 = 9.5 points free on either side. The disabled item must
    // not take the selection.
    window->tap(placeholder->convertPointTo({ 2, 45 }, nullptr));
    settle();
    EXPECT_EQ(tab->selectedIndex(), 0u);
}

} // namespace
