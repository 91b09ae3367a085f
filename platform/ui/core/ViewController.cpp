/*
 * Runs a screen's life: it makes the view on demand, links controllers into a parent tree, relays
 * appearance changes to children and drives modal transitions. Each appearance change is a begin
 * and end pair. A modal transition begins in presentViewController or dismissViewController and
 * ends in finishPresentation or finishDismissal, called directly or from the animation's
 * completion. Modal state is kept on the root of the container tree, where m_transitioning holds
 * off a second transition until the first has finished.
 */
#include "platform/ui/core/ViewController.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kPresentationDuration = 0.35;

Rect screenBounds()
{
    auto& d = platform::DeviceProfile::current();
    return { 0, 0, d.screenWidth, d.screenHeight };
}
} // namespace

ViewController::ViewController() = default;

// Children and the view may be held elsewhere and outlive this object, so their raw pointers back
// to it are cleared. The view is left alone if it now belongs to another controller.
ViewController::~ViewController()
{
    for (auto& child : m_children)
        child->m_parent = nullptr;
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
}

const std::shared_ptr<View>& ViewController::view()
{
    // m_loading stops recursion: a loadView that calls view() before setting one gets null back. A
    // view given through setView beforehand skips both loadView and viewDidLoad.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override of loadView that sets no view falls back to the default one, so viewDidLoad
        // can count on a view.
        if (!m_view)
            ViewController::loadView();
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto view = std::make_shared<View>(screenBounds());
    // Like the platform's default view: it follows its container's size.
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setView(view);
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(this);
}

void ViewController::setTitle(const std::string& title)
{
    m_title = title;
    // Only an empty item title is filled in, so a title given to the item itself survives later
    // changes of the controller's title.
    if (m_tabBarItem && m_tabBarItem->title().empty())
        m_tabBarItem->setTitle(title);
}

TabBarItem& ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = std::make_shared<TabBarItem>(m_title, nullptr);
    return *m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { m_tabBarItem = std::move(item); }

// ---- containment ----

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    if (child->parentViewController() == this)
        return;
    // Leaving the old parent first keeps the child in one m_children list at a time. The hook on
    // the next line runs before m_parent is set, so parentViewController() is still null inside
    // it.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children.push_back(child);
    child->m_parent = this;
}

void ViewController::removeFromParentViewController()
{
    ViewController* parent = m_parent;
    if (!parent)
        return;
    // The parent's list may hold the last reference, so this one keeps the object alive through
    // the erase and the lines after it.
    auto self = weak_from_this().lock();
    std::erase_if(parent->m_children, [this](auto& c) { return c.get() == this; });
    m_parent = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself, and the
    // nearest one wins.
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* tab = dynamic_cast<TabBarController*>(p))
            return tab;
    return nullptr;
}

// ---- appearance ----

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Only a repeat in the same direction is ignored. A controller that is still disappearing can
    // turn back to appearing without an end call in between.
    if (appearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        // Loading comes before the state change, so viewDidLoad runs ahead of viewWillAppear.
        loadViewIfNeeded();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // The list is a copy taken after this controller's own hook, so children added in that hook
    // take part, and child hooks may change m_children during the loop.
    for (auto& child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The state changes before the hook runs, so isViewVisible() is already true in viewDidAppear.
    // With no transition open, neither this controller nor its children are touched.
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (auto& child : appearanceChildren())
        child->endAppearanceTransition();
}

void ViewController::endEditing()
{
    // m_view is read directly so that ending editing does not load a view. A responder outside
    // this view keeps its focus.
    auto responder = View::currentFirstResponder();
    if (responder && m_view && responder->isDescendantOf(m_view.get()))
        responder->resignFirstResponder();
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    // The style in force is that of the key window's visible screen, which
    // need not be this one.
    Application::shared().setStatusBarStyle(statusBarStyleInForce());
}

StatusBarStyle ViewController::statusBarStyleInForce()
{
    auto window = Window::keyWindow();
    if (!window || !window->rootViewController())
        return StatusBarStyle::Default;
    // The walk up the presented screens stops at the first one that is not full screen. With a
    // root, a full-screen modal and an alert over it, the modal decides the style. Only then does
    // it go down through the containers' children.
    ViewController* vc = window->rootViewController().get();
    while (vc->presentedViewController()
        && vc->presentedViewController()->modalPresentationStyle() == ModalPresentationStyle::FullScreen)
        vc = vc->presentedViewController().get();
    while (auto* child = vc->childViewControllerForStatusBarStyle())
        vc = child;
    return vc->preferredStatusBarStyle();
}

// ---- presentation ----

ViewController* ViewController::presentationRoot()
{
    ViewController* vc = this;
    while (auto* parent = vc->parentViewController())
        vc = parent;
    return vc;
}

Window* ViewController::hostWindow() const
{
    // Reads m_view rather than view(), so asking for the window loads nothing. The result is null
    // when the root's view is not loaded or not in a window.
    auto* self = const_cast<ViewController*>(this)->presentationRoot();
    return self->m_view ? self->m_view->window() : nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
    std::function<void()> completion)
{
    if (!controller)
        return;
    auto host = presentationRoot()->weak_from_this().lock();
    if (!host)
        return;
    Window* window = host->hostWindow();
    // A refused presentation changes no state and does not run the completion.
    if (host->m_presented || controller->m_presenting.lock() || host->m_transitioning) {
        platform::log::warn("present {}: {} is already presenting", controller->className(), host->className());
        return;
    }
    if (!window) {
        platform::log::warn("present {}: the view of {} is not in a window", controller->className(), host->className());
        return;
    }
    // The raw window pointer is used again after the appearance hooks have run, so this reference
    // keeps the window alive until the method returns.
    auto windowShared = std::static_pointer_cast<Window>(window->shared());
    // The host owns the presented controller and is only weakly referenced back, which avoids an
    // ownership cycle. The links are set before the view loads, so the hooks can already see them.
    host->m_presented = controller;
    controller->m_presenting = host;
    controller->m_beingPresented = true;
    host->m_transitioning = true;
    bool full = controller->m_presentationStyle == ModalPresentationStyle::FullScreen;

    // This may load the view, which is why the presented screen's load comes before the host's
    // viewWillDisappear.
    auto& view = controller->view();
    view->setFrame(window->bounds());
    if (full)
        host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    window->addContentView(view);
    if (animated && Animator::areAnimationsEnabled()) {
        view->setTop(window->height());
        // The animation keeps the presented controller alive but not the host. If the host is gone
        // by the end, neither finishPresentation nor the completion runs.
        std::weak_ptr<ViewController> weakHost = host;
        Animator::animate(kPresentationDuration, 0, { AnimationCurve::EaseOut }, [&] { view->setTop(0); },
            [weakHost, controller, completion = std::move(completion)](bool) mutable {
                if (auto h = weakHost.lock())
                    h->finishPresentation(controller, std::move(completion));
            });
    } else {
        host->finishPresentation(controller, std::move(completion));
    }
}

void ViewController::finishPresentation(const std::shared_ptr<ViewController>& presented, std::function<void()> completion)
{
    // Cleared before the hooks, so viewDidAppear or the completion can start the next transition.
    m_transitioning = false;
    presented->m_beingPresented = false;
    if (presented->m_view)
        presented->m_view->setTop(0);
    // viewDidAppear may dismiss the screen at once, without animation. m_presented is then empty,
    // and the check below keeps the host's view in the window.
    presented->endAppearanceTransition();
    if (presented->m_presentationStyle == ModalPresentationStyle::FullScreen) {
        // Like the platform, a full-screen presentation takes the covered
        // screen's view out of the window until the dismissal.
        if (m_view && m_presented == presented)
            m_view->removeFromSuperview();
        endAppearanceTransition();
    }
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    std::shared_ptr<ViewController> target;
    // With a presenting b and b presenting c, a call on a targets b and takes c along, while a
    // call on b or c targets c.
    ViewController* root = presentationRoot();
    if (root->m_presented)
        target = root->m_presented;
    else if (root->m_presenting.lock())
        target = root->weak_from_this().lock();
    // With nothing to dismiss the completion still runs, unlike the return below for a transition
    // already under way.
    if (!target) {
        if (completion)
            completion();
        return;
    }
    auto host = target->m_presenting.lock();
    if (!host || target->m_beingDismissed || host->m_transitioning)
        return;
    // Full-screen presentations take the covered views out of the window:
    // with a chain above the target, only the top one may still be in it.
    Window* window = host->hostWindow();
    // If a, b and c are all full screen, only c's view is in the window, so the loop passes b and
    // finds the window through c.
    for (auto p = target; !window && p; p = p->m_presented)
        if (p->m_view)
            window = p->m_view->window();

    host->m_transitioning = true;
    target->m_beingDismissed = true;
    bool full = target->m_presentationStyle == ModalPresentationStyle::FullScreen;

    // Screens presented above the target leave with it, without animation.
    std::vector<std::shared_ptr<ViewController>> above;
    for (auto p = target->m_presented; p; p = p->m_presented)
        above.push_back(p);
    // Hooks run from the top screen down, so a screen hears of its leaving after the ones above
    // it.
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        (*it)->beginAppearanceTransition(false, false);
    target->beginAppearanceTransition(false, animated);
    if (full) {
        host->beginAppearanceTransition(true, animated);
        // An over-full-screen host never left the window and skips this. A returning view gets the
        // window's current bounds, which may have changed while it was out.
        if (window && host->m_view && !host->m_view->superview()) {
            host->m_view->setFrame(window->bounds());
            // Back under the screen that is leaving: the window root goes
            // to the bottom, a presented screen under its presented one.
            if (window->rootViewController().get() == host.get())
                window->insertSubview(host->m_view, 0);
            else if (target->m_view && target->m_view->superview() == window)
                window->insertSubviewBelow(host->m_view, target->m_view.get());
            else
                window->addContentView(host->m_view);
        }
    }
    for (auto& p : above) {
        if (p->m_view)
            p->m_view->removeFromSuperview();
    }
    auto view = target->m_view;
    // A target covered by another full-screen presentation is not in the window, so it has nothing
    // to slide and finishes at once even when animated.
    if (animated && view && view->window() && Animator::areAnimationsEnabled()) {
        double height = view->window()->height();
        std::weak_ptr<ViewController> weakHost = host;
        Animator::animate(kPresentationDuration, 0, { AnimationCurve::EaseIn }, [&] { view->setTop(height); },
            [weakHost, target, completion = std::move(completion)](bool) mutable {
                if (auto h = weakHost.lock())
                    h->finishDismissal(target, std::move(completion));
            });
    } else {
        host->finishDismissal(target, std::move(completion));
    }
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion)
{
    m_transitioning = false;
    bool full = presented->m_presentationStyle == ModalPresentationStyle::FullScreen;
    if (full)
        endAppearanceTransition();
    if (presented->m_view)
        presented->m_view->removeFromSuperview();
    // Holds strong references to the target and all screens above it, so they survive their last
    // hooks while the links between them are cut below.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto p = presented; p; p = p->m_presented)
        chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->endAppearanceTransition();
    for (auto& p : chain) {
        p->m_presenting.reset();
        p->m_beingDismissed = false;
        auto next = p->m_presented;
        p->m_presented.reset();
        (void)next;
    }
    // The link is gone before the completion runs, so the completion can present another screen
    // from the same host.
    if (m_presented == presented)
        m_presented.reset();
    if (completion)
        completion();
}

} // namespace ui
