/*
 * Drives a tab bar controller in a test window and checks selection, delegate calls, appearance
 * order and item views. The fixture wraps four titled screens in navigation controllers, lays the
 * window out and clears the log, so each test sees just the events it causes. Taps go through the
 * window at an item's centre, which exercises the path from touch to delegate; other tests select
 * in code.
 */
#include "platform/ui/navigation/TabBarController.h"

#include "platform/ui/core/LoggingViewController.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Log = LoggingViewController::Log;

// A titled screen; its tests follow appearance only, so loading is not logged.
class TitledScreen : public LoggingViewController {
public:
    TitledScreen(std::string name, Log* log)
        : LoggingViewController(std::move(name), log)
    {
        // The parameter name was moved from in the base initialiser and hides the method, so the
        // title is read back through this->name().
        setTitle(this->name());
    }

protected:
    void viewDidLoad() override { ViewController::viewDidLoad(); }
};

// Writes down each delegate call with the controller's title. The controller that refuse points to
// is turned down by address, and its question is still recorded.
struct TabBarRecorder : TabBarControllerDelegate {
    std::vector<std::string> calls;
    ViewController* refuse = nullptr;
    bool shouldSelectViewController(TabBarController&, ViewController& vc) override
    {
        calls.push_back("should:" + vc.title());
        return &vc != refuse;
    }
    void didSelectViewController(TabBarController&, ViewController& vc) override { calls.push_back("did:" + vc.title()); }
};

class TabBarTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        for (auto name : { "home", "shop", "messages", "me" }) {
            auto s = std::make_shared<TitledScreen>(name, &log);
            auto nav = std::make_shared<NavigationController>(s);
            // The delegate is handed the navigation controller, not the screen inside it, so the
            // recorded titles come from here.
            nav->setTitle(name);
            screens.push_back(s);
            navs.push_back(nav);
        }
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({ navs.begin(), navs.end() });
        // The controller keeps a weak pointer to its delegate, so the fixture's member is what
        // keeps the recorder alive.
        delegate = std::make_shared<TabBarRecorder>();
        tabs->setDelegate(delegate);
        window->setRootViewController(tabs);
        // Item views need their frames before itemCentre() can give a point to tap.
        window->layoutForDisplay();
        log.clear();
    }
    // The centre of the item's view, in the window.
    Point itemCentre(size_t i)
    {
        View* v = tabs->tabBar().itemView(i);
        return v->convertPointTo({ v->width() / 2, v->height() / 2 }, nullptr);
    }
    Log log;
    std::vector<std::shared_ptr<TitledScreen>> screens;
    std::vector<std::shared_ptr<ViewController>> navs;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<TabBarRecorder> delegate;
};

// Loading the container shows index 0 alone, so the second screen has no view yet. The bar's top
// is 480 - 49 = 431.
TEST_F(TabBarTest, FirstTabIsSelectedAndShown)
{
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(screens[0]->isViewVisible());
    EXPECT_FALSE(screens[1]->isViewLoaded()) << "other tabs load when first shown";
    EXPECT_EQ(tabs->tabBar().items().size(), 4u);
    EXPECT_EQ(tabs->tabBar().selectedItem(), &navs[0]->tabBarItem());
    EXPECT_EQ(tabs->tabBar().frame(), (Rect { 0, 480 - 49, 320, 49 }));
}

// The log fixes the order in show(): both "will" calls, the swap of views, then both "did" calls,
// with the outgoing screen first.
TEST_F(TabBarTest, TappingAnItemAsksThenSelectsThenTells)
{
    window->tap(itemCentre(2));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:messages", "did:messages" }));
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(log, (Log { "home.willDisappear", "messages.willAppear", "home.didDisappear", "messages.didAppear" }));
    EXPECT_EQ(tabs->tabBar().selectedItem(), &navs[2]->tabBarItem());
}

TEST_F(TabBarTest, RefusedSelectionChangesNothing)
{
    // The navigation controller is named here, as the recorder compares the address it is handed;
    // the inner screen would never match.
    delegate->refuse = navs[2].get();
    window->tap(itemCentre(2));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:messages" }));
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(TabBarTest, DisabledItemTakesNoTap)
{
    navs[1]->tabBarItem().setEnabled(false);
    window->tap(itemCentre(1));
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(tabs->selectedIndex(), 0u);
}

TEST_F(TabBarTest, SelectingInCodeTellsNoDelegate)
{
    tabs->setSelectedIndex(3);
    EXPECT_EQ(tabs->selectedIndex(), 3u);
    EXPECT_TRUE(delegate->calls.empty());
    // Four screens give the indexes 0 to 3, so 9 falls to the range check in setSelectedIndex().
    tabs->setSelectedIndex(9);
    EXPECT_EQ(tabs->selectedIndex(), 3u) << "an index past the end is ignored";
    tabs->setSelectedViewController(navs[1]);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(TabBarTest, TappingTheSelectedTabPopsItsStackToTheRoot)
{
    auto nav = std::static_pointer_cast<NavigationController>(navs[0]);
    nav->pushViewController(std::make_shared<TitledScreen>("detail", &log), false);
    window->tap(itemCentre(0));
    // The pop is asked for with animation, so the loop is advanced before the stack is counted.
    loop().advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "should:home", "did:home" }));
}

TEST_F(TabBarTest, BadgeShowsOnTheItemAndGoesAway)
{
    auto& item = navs[2]->tabBarItem();
    // Finds the badge by its text. A null result means no label reads "99+"; it does not tell
    // whether the label was removed or merely changed.
    auto findBadge = [&]() -> Label* {
        for (auto& child : tabs->tabBar().itemView(2)->subviews())
            if (auto* l = dynamic_cast<Label*>(child.get()); l && l->text() == "99+")
                return l;
        return nullptr;
    };
    item.setBadgeValue("99+");
    ASSERT_NE(findBadge(), nullptr);
    EXPECT_FALSE(findBadge()->isHidden());
    item.setBadgeValue(std::nullopt);
    EXPECT_EQ(item.badgeValue(), std::nullopt);
    EXPECT_EQ(findBadge(), nullptr);
}

// This controller is never put in a window, so the item views must come from the bar made in its
// constructor.
TEST_F(TabBarTest, ItemViewsExistAsSoonAsScreensAreGiven)
{
    auto fresh = std::make_shared<TabBarController>();
    std::vector<std::shared_ptr<ViewController>> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(std::make_shared<ViewController>());
    fresh->setViewControllers(five);
    ASSERT_NE(five[2]->tabBarItem().view(), nullptr);
    View* middle = five[2]->tabBarItem().view();
    // Five items on a bar 375 wide get 75 each, so the item at index 2 spans 150 to 225 and its
    // centre is 187.5.
    EXPECT_DOUBLE_EQ(middle->centerX(), 375.0 / 2) << "items share the bar's width";
    TabBarItem loose;
    EXPECT_EQ(loose.view(), nullptr);
}

TEST_F(TabBarTest, SelectedTitleColourComesFromTheItem)
{
    auto& item = navs[1]->tabBarItem();
    item.setSelectedTitleColor(Color(1, 0.3, 0.3));
    tabs->setSelectedIndex(1);
    // The label is found once and read again after the next selection, so the test relies on the
    // bar recolouring its labels rather than replacing them.
    Label* title = nullptr;
    for (auto& child : item.view()->subviews())
        if (auto* l = dynamic_cast<Label*>(child.get()); l && l->text() == "shop")
            title = l;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textColor(), Color(1, 0.3, 0.3));
    tabs->setSelectedIndex(0);
    EXPECT_EQ(title->textColor(), tabs->tabBar().unselectedTitleColor());
}

// The third controller moves from index 2 to index 1 and stays selected. An empty log proves that
// it was neither hidden nor shown again, while a dropped controller loses its parent.
TEST_F(TabBarTest, ReplacingTheScreensKeepsTheSelectedOneWhenItStays)
{
    tabs->setSelectedIndex(2);
    log.clear();
    tabs->setViewControllers({ navs[3], navs[2] });
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(navs[0]->parentViewController(), nullptr);
}

} // namespace
} // namespace ui
