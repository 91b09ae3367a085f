#pragma once
// ui::TabBarController: screens side by side, one shown at a time, chosen by
// the tab bar at the bottom, as the platform's tab bar controller.
//
// Selection rules as on the platform: a tap on an enabled item asks the
// delegate whether to select (should select); a tap on the selected item
// pops its navigation controller to the root; the delegate hears of every
// tap it allowed (did select). Selecting in code asks and tells nobody.
// The bar hides while the selected navigation stack holds a screen that
// hides the bottom bar.
//
// Differences from the platform: no "More" tab; the selected screen's view
// always fills the controller's view (the bar lies over it, translucent).
#include "platform/ui/core/ViewController.h"
#include "platform/ui/navigation/TabBar.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& tab, ViewController& vc)
    {
        (void)tab, (void)vc;
        return true;
    }
    virtual void didSelectViewController(TabBarController& tab, ViewController& vc) { (void)tab, (void)vc; }
};

class TabBarController : public ViewController {
public:
    static constexpr size_t kNotFound = std::numeric_limits<size_t>::max();

    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_controllers; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    size_t selectedIndex() const { return m_selected; }
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    TabBar& tabBar() { return *m_tabBar; }
    const std::shared_ptr<TabBar>& tabBarView() const { return m_tabBar; }

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { m_delegate = std::move(d); }

    // Hides or shows the bar for the selected screen (called by navigation
    // controllers when their stack changes).
    void updateTabBarVisibility();
    // What a user's tap on the item at `index` does (the bar calls it).
    void userSelectedItem(size_t index);

    ViewController* childViewControllerForStatusBarStyle() const override { return selectedViewController().get(); }
    std::string className() const override { return "TabBarController"; }

protected:
    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    void show(size_t index);
    void layoutContent();

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    size_t m_selected = kNotFound;
    std::shared_ptr<TabBar> m_tabBar;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

} // namespace ui
