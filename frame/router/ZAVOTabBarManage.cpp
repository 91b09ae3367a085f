/*
 * Builds the main tab bar, one navigation stack for each entry of kTabs, and keeps the router's
 * top controller in step with the selected tab. The shared instance creates the bar on first use
 * and acts as its delegate. Taps on tabs pass through shouldSelectViewController, which turns
 * guests away from messages, and then didSelectViewController, which hands the chosen stack to the
 * router. Selection from code goes through changeSelectIndex, which updates the bar and the router
 * itself.
 */
#include "frame/router/ZAVOTabBarManage.h"

#include "frame/base/ZAVOBaseViewController.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/TabBarItem.h"
#include "service/account/Account.h"

namespace {

std::shared_ptr<ZAVOTabBarManage>& sharedManage()
{
    // Made first, so it outlives the screens and observers let go at exit.
    platform::NotificationCenter::defaultCenter();
    static std::shared_ptr<ZAVOTabBarManage> manage;
    return manage;
}

// Asks the registry for the tab's screen and falls back to a plain titled one, so each tab gets a
// root and the tab positions don't shift when a screen isn't registered.
std::shared_ptr<ui::ViewController> tabScreen(const ZAVOTabBarManage::Tab& tab)
{
    if (auto screen = ZAVOScreenRegistry::shared().makeScreen(tab.screen))
        return screen;
    // The tab stays usable, titled, until its screen is built.
    auto screen = ui::ViewController::make<ZAVOBaseViewController>();
    screen->loadViewIfNeeded();
    screen->titleView()->setTitle(tab.title);
    // A tab's root has nowhere to go back to.
    screen->titleView()->leftButton()->setHidden(true);
    return screen;
}

} // namespace

ZAVOTabBarManage& ZAVOTabBarManage::sharedInstance()
{
    auto& manage = sharedManage();
    if (!manage) {
        // The pointer is stored before the build, so a nested sharedInstance() call finds this
        // instance instead of starting a second build. The build can't move into the constructor
        // either: weak_from_this() is empty until a shared_ptr owns the object.
        manage = std::make_shared<ZAVOTabBarManage>();
        // Built once the instance exists: the tab bar's delegate is the
        // shared instance itself.
        manage->m_mainViewController = manage->createMainViewController();
    }
    return *manage;
}

// Lets a caller check without the side effect of sharedInstance(), which would build the whole tab
// bar.
bool ZAVOTabBarManage::hasSharedInstance() { return sharedManage() != nullptr; }

void ZAVOTabBarManage::resetForTests() { sharedManage().reset(); }

ZAVOTabBarManage::ZAVOTabBarManage() = default;

ZAVOTabBarManage::~ZAVOTabBarManage() = default;

const std::shared_ptr<ui::View>& ZAVOTabBarManage::backView()
{
    if (!m_backView) {
        // The strip takes the bottom 49 points: on a 667-point screen it starts at 618. The bounds
        // are read once, when the view is made.
        ui::Rect screen = ui::Screen::main().bounds();
        m_backView = ui::View::make<ui::View>(ui::Rect { 0, screen.height() - 49, screen.width(), 49 });
        m_backView->setBackgroundColor(ui::Color::whiteColor());
    }
    return m_backView;
}

std::shared_ptr<ZAVOUITabBarController> ZAVOTabBarManage::createMainViewController()
{
    std::vector<std::shared_ptr<ui::ViewController>> navigations;
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const Tab& tab = kTabs[i];
        auto screen = tabScreen(tab);
        if (i == kMessageTab) {
            // Kept so that shouldSelectViewController recognises this tab by pointer even when the
            // screen is the fallback, whose class name differs from the registered one.
            m_messageScreen = screen;
            screen->view()->addSubview(backView());
        }
        auto nav = ui::ViewController::make<ui::NavigationController>(screen);
        nav->setNavigationBarHidden(true);
        auto item = std::make_shared<ui::TabBarItem>(tab.title, ui::Image::imageNamed(tab.image), ui::Image::imageNamed(tab.selectedImage));
        item->setSelectedTitleColor(ui::Color(1.0, 0.3, 0.3));
        nav->setTabBarItem(item);
        navigations.push_back(nav);
    }

    auto tabBar = ui::ViewController::make<ZAVOUITabBarController>();
    // Must be set before navigationControllerOfTab(0) is called below, which returns null while
    // this member is empty and would leave the router without a stack.
    m_tabBarController = tabBar;
    tabBar->setDelegate(weak_from_this());
    tabBar->setViewControllers(navigations);

    tabBar->setSelectedIndex(0);
    ZAVOViewControllerTransManage::sharedInstance().setTopViewController(navigationControllerOfTab(0));

    auto& centre = tabBar->centerButton();
    centre->setImage(ui::Image::imageNamed(kCenterImage));
    // Clears the actions already on the button, so that a tap runs only the one added next.
    centre->removeAllActions();
    centre->addAction([](ui::Control&) {
        ZAVOViewControllerTransManage::sharedInstance().PopSendViewWithBoardId(-1, std::nullopt, std::nullopt, 0, nullptr);
    }, ui::ControlEvent::TouchUpInside);
    return tabBar;
}

// `tab` is an index into kTabs, while positionOfTab gives the place in the controller's own list;
// the two are range-checked separately. The result is null before the bar is built, for an unknown
// tab, or when the controller there is not a navigation stack.
std::shared_ptr<ui::NavigationController> ZAVOTabBarManage::navigationControllerOfTab(size_t tab) const
{
    if (!m_tabBarController || tab >= kTabs.size())
        return nullptr;
    auto& controllers = m_tabBarController->viewControllers();
    size_t position = positionOfTab(tab);
    if (position >= controllers.size())
        return nullptr;
    return std::dynamic_pointer_cast<ui::NavigationController>(controllers[position]);
}

// An unknown tab changes neither the selection nor the router, so the two can't drift apart.
void ZAVOTabBarManage::changeSelectIndex(size_t tab)
{
    auto nav = navigationControllerOfTab(tab);
    if (!nav)
        return;
    m_tabBarController->setSelectedIndex(positionOfTab(tab));
    ZAVOViewControllerTransManage::sharedInstance().setTopViewController(nav);
}

void ZAVOTabBarManage::setMessageBadgeCount(const std::optional<std::string>& count)
{
    if (!m_tabBarController)
        return;
    auto& items = m_tabBarController->tabBar().items();
    size_t position = positionOfTab(kMessageTab);
    if (position < items.size())
        items[position]->setBadgeValue(count);
}

bool ZAVOTabBarManage::shouldSelectViewController(ui::TabBarController&, ui::ViewController& vc)
{
    auto* nav = dynamic_cast<ui::NavigationController*>(&vc);
    auto top = nav ? nav->topViewController() : nullptr;
    // Looks at the top of the stack, not its root: with another screen pushed over messages, a
    // guest isn't stopped here.
    bool messages = top && (top == m_messageScreen || top->className() == kTabs[kMessageTab].screen);
    if (messages && Account::isGuestAccount()) {
        // Returning false refuses the selection, so the guest is sent to log in while the current
        // tab stays.
        ZAVOViewControllerTransManage::sharedInstance().gotoLogin();
        return false;
    }
    return true;
}

void ZAVOTabBarManage::didSelectViewController(ui::TabBarController&, ui::ViewController& vc)
{
    // The router needs shared ownership, but the delegate receives a plain reference, so the owner
    // is recovered through shared_from_this(). The static cast relies on the dynamic_cast having
    // already proved the type.
    if (auto* nav = dynamic_cast<ui::NavigationController*>(&vc))
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(
            std::static_pointer_cast<ui::NavigationController>(nav->shared_from_this()));
}
