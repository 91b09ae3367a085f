/*
 * Shows one of several child controllers at a time under a bar of their items. A tap goes from the
 * bar's onItemTapped to userSelectedItem, which asks the delegate; selecting in code skips that
 * step, and both end in show(), which swaps the views and forwards appearance calls. m_selected
 * indexes m_controllers or is kNotFound, and the bar's items stand in the same order as
 * m_controllers, so one index serves both. Selection works before the view is loaded: show() then
 * just records it, and loadView() places the chosen view later.
 */
#include "platform/ui/navigation/TabBarController.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/core/ContainerView.h"
#include "platform/ui/core/View.h"
#include "platform/ui/navigation/NavigationController.h"

#include <algorithm>

namespace ui {

TabBarController::TabBarController()
{
    auto& device = platform::DeviceProfile::current();
    // The bar exists from the start, laid out for the screen, so its item
    // views have their places as soon as screens are given.
    m_tabBar = std::make_shared<TabBar>(Rect(0, device.screenHeight - TabBar::kHeight, device.screenWidth, TabBar::kHeight));
    // The handler holds a raw this, while tabBarView() hands out shared ownership of the bar. The
    // destructor therefore clears the handler, as the bar can outlive the controller.
    m_tabBar->onItemTapped = [this](TabBarItem& item) {
        auto& items = m_tabBar->items();
        auto it = std::find_if(items.begin(), items.end(), [&](auto& i) { return i.get() == &item; });
        if (it != items.end())
            userSelectedItem(size_t(it - items.begin()));
    };
}

TabBarController::~TabBarController() { m_tabBar->onItemTapped = nullptr; }

void TabBarController::loadView()
{
    auto& device = platform::DeviceProfile::current();
    auto container = std::make_shared<ContainerView>(Rect(0, 0, device.screenWidth, device.screenHeight), "TabBarContainerView");
    // Frames are set again at each layout of the container, so the bar and the selected view
    // follow a change of its size.
    container->onLayout = [this] { layoutContent(); };
    setView(container);
    container->addSubview(m_tabBar);
    // Catches up with a selection made before the view was loaded. The child goes below the bar,
    // as it fills the container and would cover the bar otherwise.
    if (m_selected != kNotFound) {
        auto& v = m_controllers[m_selected]->view();
        v->setFrame(container->bounds());
        container->insertSubviewBelow(v, m_tabBar.get());
    }
    layoutContent();
}

void TabBarController::layoutContent()
{
    if (!m_view)
        return;
    Rect b = m_view->bounds();
    m_tabBar->setFrame({ b.origin.x, b.maxY() - TabBar::kHeight, b.size.width, TabBar::kHeight });
    // isViewLoaded() is tested first so that a layout pass does not load a child's view by asking
    // for it.
    if (auto vc = selectedViewController(); vc && vc->isViewLoaded() && vc->view()->superview() == m_view.get())
        vc->view()->setFrame(b);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const
{
    if (auto vc = selectedViewController())
        return { vc };
    return {};
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    // kNotFound is the largest size_t, so the range test also covers the case of no selection.
    return m_selected < m_controllers.size() ? m_controllers[m_selected] : nullptr;
}

// Removes the controllers that are absent from the new list, rebuilds the list without nulls and
// duplicates, then picks the selection. The old selected controller keeps its place in the
// selection if it stays; otherwise the old index is reused if still in range, else 0. With index 2
// selected and replaced by two new controllers, index 0 is shown.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    auto old = selectedViewController();
    bool showing = m_appearance == Appearance::Appeared;
    for (auto& vc : m_controllers) {
        if (std::find(controllers.begin(), controllers.end(), vc) != controllers.end())
            continue;
        if (vc == old && showing)
            vc->beginAppearanceTransition(false, false);
        if (vc->isViewLoaded() && m_view && vc->view()->superview() == m_view.get())
            vc->view()->removeFromSuperview();
        if (vc == old && showing)
            vc->endAppearanceTransition();
        vc->removeFromParentViewController();
    }
    m_controllers.clear();
    for (auto& vc : controllers)
        if (vc && std::find(m_controllers.begin(), m_controllers.end(), vc) == m_controllers.end())
            m_controllers.push_back(vc);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& vc : m_controllers) {
        addChildViewController(vc);
        // Called for its effect, as the result is dropped, before m_tabBarItem is shared with the
        // bar.
        vc->tabBarItem();
        items.push_back(vc->m_tabBarItem);
    }
    m_tabBar->setItems(items);
    size_t index = m_controllers.empty() ? kNotFound : 0;
    if (old) {
        auto it = std::find(m_controllers.begin(), m_controllers.end(), old);
        if (it != m_controllers.end())
            index = size_t(it - m_controllers.begin());
        else if (m_selected < m_controllers.size())
            index = m_selected;
    }
    // A removed controller has already had its disappearance calls above. Clearing m_selected
    // keeps show() from taking whatever now stands at that index for the outgoing screen.
    m_selected = kNotFound;
    if (old && index != kNotFound && m_controllers[index] == old)
        m_selected = index; // still shown; only the bar changed
    show(index);
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index >= m_controllers.size())
        return;
    show(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (it != m_controllers.end())
        show(size_t(it - m_controllers.begin()));
}

// Takes kNotFound or an index within m_controllers; callers check the range, as the element is
// read unchecked.
void TabBarController::show(size_t index)
{
    if (index == kNotFound) {
        m_selected = kNotFound;
        m_tabBar->setSelectedItem(nullptr);
        return;
    }
    auto next = m_controllers[index];
    m_tabBar->setSelectedItem(next->m_tabBarItem.get());
    if (index == m_selected) {
        if (m_view && next->view()->superview() != m_view.get()) {
            next->view()->setFrame(m_view->bounds());
            m_view->insertSubviewBelow(next->view(), m_tabBar.get());
        }
        updateTabBarVisibility();
        return;
    }
    auto old = selectedViewController();
    m_selected = index;
    if (!m_view) {
        updateTabBarVisibility();
        return;
    }
    bool showing = m_appearance == Appearance::Appeared;
    next->loadViewIfNeeded();
    // Both begin calls come before the views are swapped and both end calls after, the outgoing
    // screen first each time. Outside the Appeared state no transitions are sent from here.
    if (showing) {
        if (old)
            old->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    if (old && old->isViewLoaded() && old->view()->superview() == m_view.get())
        old->view()->removeFromSuperview();
    auto& v = next->view();
    v->setFrame(m_view->bounds());
    m_view->insertSubviewBelow(v, m_tabBar.get());
    if (showing) {
        if (old)
            old->endAppearanceTransition();
        next->endAppearanceTransition();
    }
    updateTabBarVisibility();
}

void TabBarController::userSelectedItem(size_t index)
{
    if (index >= m_controllers.size())
        return;
    auto vc = m_controllers[index];
    auto& item = vc->tabBarItem();
    if (!item.isEnabled())
        return;
    auto d = delegate();
    if (d && !d->shouldSelectViewController(*this, *vc))
        return;
    // A tap on the selected item leaves the selection alone, yet the delegate is still told below.
    if (index == m_selected) {
        if (auto* nav = dynamic_cast<NavigationController*>(vc.get()))
            nav->popToRootViewController(true);
    } else {
        show(index);
    }
    if (d)
        d->didSelectViewController(*this, *vc);
}

void TabBarController::updateTabBarVisibility()
{
    auto* nav = dynamic_cast<NavigationController*>(selectedViewController().get());
    m_tabBar->setHidden(nav && nav->wantsBottomBarHidden());
}

} // namespace ui
