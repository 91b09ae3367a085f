#pragma once
// ui::ViewController: the platform's view controller. It makes its view on
// first use (loadView, then viewDidLoad), hears when its view appears and
// disappears, holds child controllers, and presents and dismisses other
// controllers modally.
//
// Appearance order follows the platform: on a full-screen presentation the
// presenter's viewWillDisappear comes first, then the presented controller's
// viewWillAppear and viewDidAppear, then the presenter's viewDidDisappear; a
// dismissal mirrors it. Animated transitions finish on the run loop's clock.
//
// Differences from the platform: there is no storyboard or nib loading; the
// status-bar style is only reported (the Application records it); two
// presentation styles exist, full screen and over full screen.
#include "platform/ui/core/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;
class Window;
class NavigationController;
class TabBarController;
class TabBarItem;

enum class StatusBarStyle {
    Default,      // dark text
    LightContent, // white text
};

enum class ModalPresentationStyle {
    FullScreen,     // the presenter's view leaves the window and disappears
    OverFullScreen, // the presenter stays visible underneath (alerts)
};

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    template<typename T = ViewController, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) { return std::make_shared<T>(std::forward<Args>(args)...); }

    // The view, made on first use.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { (void)view(); }
    // Replaces the view without calling viewDidLoad (the platform's setter).
    void setView(std::shared_ptr<View> view);

    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title);

    // The tab bar item, made on first use with the controller's title.
    TabBarItem& tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // Containment.
    ViewController* parentViewController() const { return m_parent; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Modal presentation. A controller inside a container presents from the
    // container at the root of its hierarchy, as the platform does.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
        std::function<void()> completion = {});
    // Dismisses the controller this one presented (with everything above it)
    // or, when it presents nothing, itself from its presenter.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting.lock().get(); }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }

    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // Hands the style in force (statusBarStyleInForce) to the Application.
    void setNeedsStatusBarAppearanceUpdate();
    // The controller whose status-bar style is in force: the top of the
    // presentation chain, then the visible child of containers.
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    // The style asked for by the key window's screens.
    static StatusBarStyle statusBarStyleInForce();

    bool isViewVisible() const { return m_appearance == Appearance::Appeared; }

    // Drivers of the appearance hooks, used by containers, the window and
    // presentation. Calls that do not change the state are ignored, so a hook
    // never runs twice in a row.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Ends editing in the view (resigns a first responder inside it).
    void endEditing();

    virtual std::string className() const { return "ViewController"; }

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
    virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }
    // Children that take part in this controller's appearance; containers
    // give their visible child only.
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const { return m_children; }

    void setMovingToParent(bool moving) { m_movingToParent = moving; }
    void setMovingFromParent(bool moving) { m_movingFromParent = moving; }

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController* presentationRoot();
    Window* hostWindow() const;
    void finishPresentation(const std::shared_ptr<ViewController>& presented, std::function<void()> completion);
    void finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion);

    std::shared_ptr<View> m_view;
    bool m_loading = false;
    std::string m_title;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    ViewController* m_parent = nullptr; // the parent owns this controller
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    bool m_movingToParent = false;
    bool m_movingFromParent = false;
    bool m_hidesBottomBarWhenPushed = false;
    bool m_transitioning = false;
};

} // namespace ui
