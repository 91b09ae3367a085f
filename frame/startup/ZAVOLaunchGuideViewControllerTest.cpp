/*
 * Shows the guide as the root of a test window and drives it with simulated drags and taps. The
 * fixture makes the guide through the screen registry, so its registration is exercised too, and
 * the destinations are registered only by the test that needs them. Checks read the guide's own
 * getters, which return the very views on screen. Expected numbers assume a screen of 375 by 667
 * points. Input is followed by settle() before the resting state is read.
 */
#include "frame/startup/ZAVOLaunchGuideViewController.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"

#include <gtest/gtest.h>

namespace {

class ZAVOLaunchGuideViewControllerTest : public ZAVOFrameTestFixture {
protected:
    // The registrations must be in place before the guide is made by name, and the guide must be
    // in the window before its layout or touches mean anything. A failed ASSERT here keeps the
    // test body from running, so tests may use guide without checking it.
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        guide = std::dynamic_pointer_cast<ZAVOLaunchGuideViewController>(
            ZAVOScreenRegistry::shared().makeScreen("ZAVOLaunchGuideViewController"));
        ASSERT_TRUE(guide);
        window->setRootViewController(guide);
        settle();
    }
    // A swipe across the middle of the screen; negative goes forward.
    void swipe(double dx)
    {
        // The drag is centred on x = 187: swipe(-200) runs from 287 to 87, and swipe(120) from 127
        // to 247.
        window->drag({ 187 - dx / 2, 300 }, { 187 + dx / 2, 300 }, 10, 0.2);
        settle();
    }
    double offset() { return guide->scrollView()->contentOffset().x; }
    // The centre is converted out of the view's own coordinates into those that tap and hitTest on
    // the window are given.
    static ui::Point centreOf(const ui::View& view) { return view.convertPointTo({ view.bounds().midX(), view.bounds().midY() }, nullptr); }
    // A screen standing in for a destination, recording that it was made.
    void registerDestination(const std::string& name)
    {
        // The factory captures the fixture and notes each screen under its name, so a test can
        // compare the object presented with the object made. The map also keeps the screen alive
        // after it is dismissed.
        ZAVOScreenRegistry::shared().registerScreen(name, [this, name](const ZAVOScreenArguments&) {
            auto screen = ui::ViewController::make<ui::ViewController>();
            made[name] = screen;
            return screen;
        });
    }

    std::shared_ptr<ZAVOLaunchGuideViewController> guide;
    std::map<std::string, std::shared_ptr<ui::ViewController>> made;
};

TEST_F(ZAVOLaunchGuideViewControllerTest, FourPagesUnderTheDotsAndTwoButtons)
{
    auto& pager = guide->scrollView();
    EXPECT_EQ(pager->frame(), guide->view()->bounds());
    EXPECT_EQ(pager->contentSize(), (ui::Size { 375 * 4, 667 }));
    EXPECT_TRUE(pager->isPagingEnabled());
    EXPECT_FALSE(pager->bounces());
    EXPECT_FALSE(pager->showsHorizontalScrollIndicator());
    std::vector<ui::Rect> pictures;
    // Only image views count as pictures; other subviews of the pager are passed over.
    for (auto& sub : pager->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub)) {
            EXPECT_NE(image->image(), nullptr) << "every guide picture is in the resources";
            pictures.push_back(image->frame());
        }
    ASSERT_EQ(pictures.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pictures[i], (ui::Rect { 375.0 * double(i), 0, 375, 667 }));

    auto& dots = guide->pageControl();
    EXPECT_EQ(dots->numberOfPages(), 4);
    EXPECT_DOUBLE_EQ(dots->centerX(), 187.5);
    EXPECT_DOUBLE_EQ(dots->top(), 667.0 * 15 / 18);
    EXPECT_DOUBLE_EQ(dots->height(), 667.0 / 17);
    EXPECT_EQ(dots->pageIndicatorTintColor(), ui::Color::white(1, 0.4));
    EXPECT_EQ(dots->currentPageIndicatorTintColor(), ui::Color::whiteColor());
    EXPECT_FALSE(dots->isUserInteractionEnabled());

    const ui::Color red(1.0, 0.3, 0.3, 1.0);
    struct Case {
        std::shared_ptr<ui::Button> button;
        const char* title;
        ui::Rect frame;
        ui::Color title_, highlightedTitle, background, highlightedBackground;
    };
    // The expected frames follow from the width: 375 * 0.35 = 131.25 and 375 * 0.12 = 45, with
    // inner edges 10 points either side of 187.5. The two rows swap red and white, and each button
    // swaps them again when highlighted.
    for (const auto& c : std::vector<Case> {
             { guide->leftButton(), "立即登录", { 187.5 - 10 - 131.25, 667.0 * 16 / 18, 131.25, 45 }, red, ui::Color::whiteColor(),
                 ui::Color::whiteColor(), red },
             { guide->rightButton(), "随便逛逛", { 197.5, 667.0 * 16 / 18, 131.25, 45 }, ui::Color::whiteColor(), red, red,
                 ui::Color::whiteColor() },
         }) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.button->titleForState(ui::ControlState::Normal), c.title);
        EXPECT_EQ(c.button->frame(), c.frame);
        EXPECT_EQ(c.button->titleLabel()->font().fontName(), "HiraginoSansGB-W6");
        EXPECT_EQ(c.button->titleLabel()->font().pointSize(), 15);
        EXPECT_EQ(c.button->cornerRadius(), 5);
        EXPECT_EQ(c.button->borderWidth(), 1);
        EXPECT_EQ(c.button->borderColor(), ui::Color::whiteColor());
        EXPECT_TRUE(c.button->clipsToBounds());
        EXPECT_EQ(c.button->titleColorForState(ui::ControlState::Normal), c.title_);
        EXPECT_EQ(c.button->titleColorForState(ui::ControlState::Highlighted), c.highlightedTitle);
        // One-colour pictures of the colour.
        auto expectPainted = [](const std::shared_ptr<ui::Image>& image, const ui::Color& colour) {
            ASSERT_TRUE(image);
            // Colour parts run from 0 to 1 and pixels from 0 to 255. The tolerance of 1 is needed
            // because 0.3 * 255 is 76.5, which no whole pixel value can match.
            auto p = image->pixelAt(0, 0);
            EXPECT_NEAR(p.r, colour.r * 255, 1);
            EXPECT_NEAR(p.g, colour.g * 255, 1);
            EXPECT_NEAR(p.b, colour.b * 255, 1);
        };
        expectPainted(c.button->backgroundImageForState(ui::ControlState::Normal), c.background);
        expectPainted(c.button->backgroundImageForState(ui::ControlState::Highlighted), c.highlightedBackground);
    }
    // The order of the page's subviews: pager, dots, left, right.
    const auto& order = guide->view()->subviews();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], pager);
    EXPECT_EQ(order[1], dots);
    EXPECT_EQ(order[2], guide->leftButton());
    EXPECT_EQ(order[3], guide->rightButton());
}

TEST_F(ZAVOLaunchGuideViewControllerTest, SwipingMovesTheDotsAndNeverBouncesPastTheEnds)
{
    // A positive distance pulls towards a page before the first, where there is none.
    swipe(120);
    EXPECT_EQ(offset(), 0) << "no bounce before the first page";
    EXPECT_EQ(guide->pageControl()->currentPage(), 0);
    // Both frames are taken on the first page, so the loop compares every later page with the
    // starting layout.
    auto leftFrame = guide->leftButton()->frame(), rightFrame = guide->rightButton()->frame();
    for (int page = 1; page < 4; ++page) {
        // 200 points is more than half of the 375-point page, so the pager comes to rest on the
        // next page and not back on the old one.
        swipe(-200);
        EXPECT_EQ(offset(), 375.0 * page);
        EXPECT_EQ(guide->pageControl()->currentPage(), page);
        // The buttons stay in place and take the taps on every page.
        EXPECT_EQ(guide->leftButton()->frame(), leftFrame);
        EXPECT_EQ(guide->rightButton()->frame(), rightFrame);
        // The hit must be the button itself; getting the pager here would mean that it covers the
        // button and swallows the tap.
        EXPECT_EQ(window->hitTest(centreOf(*guide->leftButton())), guide->leftButton().get());
        EXPECT_EQ(window->hitTest(centreOf(*guide->rightButton())), guide->rightButton().get());
    }
    EXPECT_EQ(guide->pageControl()->currentPage(), 3) << "the fourth dot is lit";
    // Past the last page the pager stands still, also while the finger drags.
    window->sendTouch(ui::TouchPhase::Began, { 300, 300 });
    // The finger moves in ten steps of 20 points, from 300 to 100. The offset is checked after
    // each step, since an overshoot that springs back would no longer show once the pager has
    // settled. The limit is 375 * 3 = 1125.
    for (int i = 1; i <= 10; ++i) {
        loop().advance(0.02);
        window->sendTouch(ui::TouchPhase::Moved, { 300.0 - i * 20, 300 });
        EXPECT_LE(offset(), 375.0 * 3);
    }
    window->sendTouch(ui::TouchPhase::Ended, { 100, 300 });
    settle();
    EXPECT_EQ(offset(), 375.0 * 3);
    EXPECT_EQ(guide->pageControl()->currentPage(), 3);
}

TEST_F(ZAVOLaunchGuideViewControllerTest, EachButtonPresentsItsScreenInAHiddenBarNavigation)
{
    struct Case {
        std::shared_ptr<ui::Button> button;
        const char* destination;
    };
    // The loop swipes once per button and never goes back, so login is opened from page 1 at
    // offset 375 and the life-stage screen from page 2 at offset 750. That lets the checks after
    // closing prove that the page was kept, not reset to the first.
    int page = 0;
    for (const auto& c : std::vector<Case> { { guide->leftButton(), "ZAVOLoginViewController" },
             { guide->rightButton(), "ZAVOMotherStatusViewController" } }) {
        SCOPED_TRACE(c.destination);
        registerDestination(c.destination);
        swipe(-200);
        ++page;
        window->tap(centreOf(*c.button));
        settle();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(guide->presentedViewController());
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        // Comparing pointers shows that the stack holds the registry's own screen, not a second
        // one of the same kind.
        EXPECT_EQ(navigation->viewControllers()[0], made[c.destination]);
        EXPECT_TRUE(made[c.destination]->isViewVisible());

        // Closed without logging in: back on the page where the user was.
        made[c.destination]->dismissViewController(true);
        settle();
        EXPECT_EQ(guide->presentedViewController(), nullptr);
        EXPECT_TRUE(guide->isViewVisible());
        EXPECT_EQ(offset(), 375.0 * page);
        EXPECT_EQ(guide->pageControl()->currentPage(), page);
    }
}

TEST_F(ZAVOLaunchGuideViewControllerTest, AnUnbuiltDestinationLogsAndTheGuideStays)
{
    // Neither destination has been registered in this test, so makeScreen gives null and
    // presentInNavigation returns before it builds a navigation controller.
    for (const auto& button : { guide->leftButton(), guide->rightButton() }) {
        window->tap(centreOf(*button));
        settle();
        EXPECT_EQ(guide->presentedViewController(), nullptr);
    }
    auto& registry = ZAVOScreenRegistry::shared();
    for (const char* name : { "ZAVOLoginViewController", "ZAVOMotherStatusViewController" }) {
        // The recorded request proves that the tap reached the registry; an empty
        // presentedViewController alone would also fit a tap that missed the button. built is
        // false because no screen came of it.
        auto request = registry.lastRequest(name);
        ASSERT_NE(request, nullptr) << name;
        EXPECT_FALSE(request->built);
    }
}

TEST_F(ZAVOLaunchGuideViewControllerTest, EveryPageDraws)
{
    // The first page is drawn as the guide opens, and each later one after a single swipe.
    // Pictures are numbered from 1, so page 0 is compared with launch-guide-1.
    for (int page = 0; page < 4; ++page) {
        if (page)
            swipe(-200);
        expectScreenshot("launch-guide-" + std::to_string(page + 1));
    }
}

} // namespace
