#pragma once
// ui::NavigationController: a stack of screens, as the platform's navigation
// controller. Pushing shows a screen over the current one (sliding in from
// the right when animated), popping goes back; a swipe from the left edge
// pops interactively. Only the top screen's view is in the window once a
// transition has ended.
//
// Appearance order of a push: the old top's viewWillDisappear, the new top's
// viewWillAppear, then viewDidDisappear and viewDidAppear; a pop mirrors it.
// Screens removed from the middle of the stack hear nothing.
//
// Differences from the platform: the navigation bar is a plain bar with the
// top screen's title (the app hides it and draws its own title bar); there
// are no bar button items.
#include "platform/ui/core/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class Label;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewController& vc, bool animated)
    {
        (void)nav, (void)vc, (void)animated;
    }
    virtual void didShowViewController(NavigationController& nav, ViewController& vc, bool animated)
    {
        (void)nav, (void)vc, (void)animated;
    }
};

class NavigationController : public ViewController {
public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kStatusBarHeight = 20;

    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it (or this) presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller already in the stack is not pushed again.
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Returns the popped screen; nothing when the root is the top.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // Returns the popped screens, bottom first; nothing when `controller`
    // is not in the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    View* navigationBar();

    // The swipe from the left edge that pops the top screen. Enabled unless
    // switched off; its delegate may veto it.
    const std::shared_ptr<GestureRecognizer>& interactivePopGestureRecognizer() const { return m_popGesture; }

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { m_delegate = std::move(d); }

    // Whether the tab bar of an enclosing tab bar controller should hide:
    // some screen in the stack hides the bottom bar when pushed.
    bool wantsBottomBarHidden() const;

    bool isTransitioning() const { return m_transition != nullptr; }

    ViewController* childViewControllerForStatusBarStyle() const override { return topViewController().get(); }
    std::string className() const override { return "NavigationController"; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;

private:
    struct Transition;
    void layoutContainer();
    Rect contentFrame() const;
    bool isShowing() const;
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool push,
        bool animated, std::vector<std::shared_ptr<ViewController>> removed);
    void finishTransition(bool completed);
    void handlePopGesture(GestureRecognizer& recognizer);
    void updateBar();
    void notifyBottomBar();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    bool m_barHidden = false;
    std::shared_ptr<View> m_bar;
    std::shared_ptr<Label> m_barTitle;
    std::shared_ptr<GestureRecognizer> m_popGesture;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
    std::unique_ptr<Transition> m_transition;
};

} // namespace ui
