/*
 * Keeps a stack of screens and swaps their views inside one container view. A push or pop changes
 * m_stack first and then hands the old and new top to transition(), which starts the appearance
 * calls, places the views and leaves a record in m_transition. finishTransition() consumes that
 * record: it settles the frames, ends the appearance calls and detaches the screens that left. The
 * edge swipe makes its own record in handlePopGesture() and shortens m_stack only after the finger
 * lifts. A change requested during a timed animation ends that animation first; one requested
 * during a swipe is refused.
 */
#include "platform/ui/navigation/NavigationController.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/ContainerView.h"
#include "platform/ui/core/View.h"
#include "platform/ui/gestures/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/navigation/TabBarController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

// The back swipe: begins only when there is a screen to go back to.
class PopGestureRecognizer : public ScreenEdgePanGestureRecognizer {
public:
    explicit PopGestureRecognizer(NavigationController* nav)
        : m_nav(nav)
    {
    }
    // Raw back pointer, set to null by the controller's destructor because others may still hold
    // the recognizer.
    NavigationController* m_nav;
    std::string className() const override { return "PopGestureRecognizer"; }

protected:
    // The null test comes first, since m_nav is cleared when the controller dies. A running
    // transition blocks the swipe, so two changes do not move the same views.
    bool canBeginWithTranslation(Point t) const override
    {
        return m_nav && m_nav->viewControllers().size() > 1 && !m_nav->isTransitioning()
            && ScreenEdgePanGestureRecognizer::canBeginWithTranslation(t);
    }
};

} // namespace

// The record of one running change. Its address doubles as an identity: an animation's completion
// compares it with m_transition to learn whether its own change is still the running one.
struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    bool push = false;
    bool animated = false;
    // Set only by the swipe. Push, pop and setViewControllers() give way while it is set, because
    // the outcome is not yet known.
    bool interactive = false;
    // Screens to detach on completion. They stay children until then; a swipe fills this in only
    // once it is decided that it pops.
    std::vector<std::shared_ptr<ViewController>> removed;
};

// The recognizer is made here but attached to a view only in viewDidLoad(). Its target captures a
// raw this, which the destructor has to remove again.
NavigationController::NavigationController()
{
    auto gesture = std::make_shared<PopGestureRecognizer>(this);
    gesture->addTarget([this](GestureRecognizer& r) { handlePopGesture(r); });
    m_popGesture = gesture;
}

// Makes the root a child at once without loading its view. A null root leaves the stack empty.
NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : NavigationController()
{
    if (root) {
        addChildViewController(root);
        m_stack.push_back(root);
    }
}

// interactivePopGestureRecognizer() shares ownership, so the recognizer can outlive this object;
// both ways back to it are cut. The cast holds because the constructor is the one place that
// assigns m_popGesture.
NavigationController::~NavigationController()
{
    static_cast<PopGestureRecognizer*>(m_popGesture.get())->m_nav = nullptr;
    m_popGesture->removeAllTargets();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

// What this controller presents wins over what the top screen presents, and the bare top comes
// last. Null with an empty stack and nothing presented.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    if (auto p = presentedViewController())
        return p;
    auto top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

bool NavigationController::wantsBottomBarHidden() const
{
    // The whole stack is asked, not just the top: a plain screen pushed over one that hides the
    // bar keeps it hidden.
    return std::any_of(m_stack.begin(), m_stack.end(), [](auto& vc) { return vc->hidesBottomBarWhenPushed(); });
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const
{
    if (auto top = topViewController())
        return { top };
    return {};
}

// False while the container is still Appearing; transition() and finishTransition() treat that
// state separately.
bool NavigationController::isShowing() const { return m_appearance == Appearance::Appeared; }

// The area left for a screen. With bounds of 320 x 480 and the bar shown, top is 20 + 44 = 64,
// giving y 64 and height 416; with the bar hidden it is the full bounds. Empty before the view
// exists.
Rect NavigationController::contentFrame() const
{
    Rect b = m_view ? m_view->bounds() : Rect {};
    if (m_barHidden)
        return b;
    double top = kStatusBarHeight + kNavigationBarHeight;
    return { b.origin.x, b.origin.y + top, b.size.width, b.size.height - top };
}

void NavigationController::loadView()
{
    auto& device = platform::DeviceProfile::current();
    auto container = std::make_shared<ContainerView>(Rect(0, 0, device.screenWidth, device.screenHeight), "NavigationContainerView");
    container->onLayout = [this] { layoutContainer(); };
    setView(container);
}

void NavigationController::viewDidLoad()
{
    m_bar = std::make_shared<View>();
    m_bar->setBackgroundColor(Color::white(0.97));
    m_barTitle = std::make_shared<Label>();
    m_barTitle->setFont(Font::boldSystemFontOfSize(17));
    m_barTitle->setTextAlignment(TextAlignment::Center);
    m_bar->addSubview(m_barTitle);
    m_view->addSubview(m_bar);
    m_view->addGestureRecognizer(m_popGesture);
    // A screen stacked before the view was loaded is put in here, since transition() and the first
    // push skip view work until then.
    if (auto top = topViewController()) {
        auto& v = top->view();
        v->setFrame(contentFrame());
        m_view->insertSubviewBelow(v, m_bar.get());
    }
    updateBar();
    layoutContainer();
}

void NavigationController::layoutContainer()
{
    if (!m_view)
        return;
    Rect b = m_view->bounds();
    // The bar is made in viewDidLoad(), so a layout pass before that finds none. The title keeps
    // 60 free on both sides: 200 wide in a bar of 320.
    if (m_bar) {
        m_bar->setFrame({ 0, 0, b.size.width, kStatusBarHeight + kNavigationBarHeight });
        m_barTitle->setFrame({ 60, kStatusBarHeight, b.size.width - 120, kNavigationBarHeight });
    }
    // During a transition the views are off their resting place on purpose; setting the frame here
    // would make them jump. finishTransition() sets the final frames.
    if (m_transition)
        return;
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == m_view.get())
        top->view()->setFrame(contentFrame());
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    m_bar->setHidden(m_barHidden);
    auto top = topViewController();
    m_barTitle->setText(top ? top->title() : std::string());
    // Keeps the bar above the screens, whatever was inserted meanwhile.
    if (m_view)
        m_view->bringSubviewToFront(m_bar.get());
}

// The second argument is ignored, so the change takes effect at once. The direct layoutContainer()
// call makes the frames right on return instead of at the next layout pass; during a transition
// the screens get theirs in finishTransition().
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    updateBar();
    if (m_view)
        m_view->setNeedsLayout();
    layoutContainer();
}

View* NavigationController::navigationBar()
{
    // The bar exists only after viewDidLoad(), so asking for it forces the load.
    loadViewIfNeeded();
    return m_bar.get();
}

// Has to run after m_stack has changed, because wantsBottomBarHidden() reads the stack. Does
// nothing outside a tab bar controller.
void NavigationController::notifyBottomBar()
{
    if (auto* tab = tabBarController())
        tab->updateTabBarVisibility();
}

// ---- stack changes ----

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    // Ends a timed slide early so the new one starts from settled views.
    if (m_transition && !m_transition->interactive)
        finishTransition(true);
    // Still set when a swipe is under way, or when a callback of the finish above began another
    // change. The push is then dropped.
    if (m_transition)
        return;
    auto from = topViewController();
    controller->setMovingToParent(true);
    addChildViewController(controller);
    m_stack.push_back(controller);
    // The first screen has nothing to slide over, so it gets no Transition. The parent notice and
    // bar updates that finishTransition() would do are done here instead.
    if (!from) {
        controller->setMovingToParent(false);
        if (isViewLoaded()) {
            auto& v = controller->view();
            v->setFrame(contentFrame());
            m_view->insertSubviewBelow(v, m_bar.get());
        }
        controller->didMoveToParentViewController(this);
        updateBar();
        notifyBottomBar();
        return;
    }
    transition(from, controller, true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // The root is not popped, and a swipe in progress is not interrupted; both return null.
    if (m_stack.size() < 2 || (m_transition && m_transition->interactive))
        return nullptr;
    if (m_transition)
        finishTransition(true);
    auto from = m_stack.back();
    // The stack shrinks before the slide, so topViewController() already names the uncovered
    // screen while the old one is moving out. The old one is passed as removed and stays a child
    // until the end.
    m_stack.pop_back();
    from->setMovingFromParent(true);
    transition(from, m_stack.back(), false, animated, { from });
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller, bool animated)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](auto& vc) { return vc.get() == controller; });
    // Nothing to pop when the target is absent or already on top; a running swipe refuses as well.
    if (it == m_stack.end() || it + 1 == m_stack.end() || (m_transition && m_transition->interactive))
        return {};
    if (m_transition)
        finishTransition(true);
    // From [root, a, b, c] to a, popped becomes [b, c] and the stack [root, a]. Only c takes part
    // in the transition; b is merely detached at its end.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    auto from = popped.back();
    from->setMovingFromParent(true);
    transition(from, m_stack.back(), false, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    // Guards front(), which is undefined on an empty vector.
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    if (m_transition && !m_transition->interactive)
        finishTransition(true);
    if (m_transition)
        return;
    // A controller given twice keeps its first place.
    std::vector<std::shared_ptr<ViewController>> list;
    // Null entries are dropped too.
    for (auto& vc : controllers)
        if (vc && std::find(list.begin(), list.end(), vc) == list.end())
            list.push_back(vc);
    // The old top has to be read before m_stack is replaced below.
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& vc : m_stack)
        if (std::find(list.begin(), list.end(), vc) == list.end())
            removed.push_back(vc);
    // Screens that are already children are not added again and keep their parent link.
    for (auto& vc : list)
        if (vc->parentViewController() != this)
            addChildViewController(vc);
    m_stack = list;
    auto to = topViewController();
    // With the same top, or with no old or new top, there is nothing to slide. Views are swapped
    // directly, with unanimated appearance calls if the container is showing.
    if (from == to || !from || !to) {
        if (from && from != to && from->isViewLoaded() && from->view()->superview() == m_view.get()) {
            if (isShowing())
                from->beginAppearanceTransition(false, false);
            from->view()->removeFromSuperview();
            if (isShowing())
                from->endAppearanceTransition();
        }
        for (auto& vc : removed)
            vc->removeFromParentViewController();
        if (to && isViewLoaded() && to->view()->superview() != m_view.get()) {
            if (isShowing())
                to->beginAppearanceTransition(true, false);
            to->view()->setFrame(contentFrame());
            m_view->insertSubviewBelow(to->view(), m_bar.get());
            if (isShowing())
                to->endAppearanceTransition();
        }
        updateBar();
        notifyBottomBar();
        return;
    }
    // Like the platform: a new top that was not in the stack comes in as a
    // push, otherwise as a pop.
    bool wasBelow = std::find(removed.begin(), removed.end(), from) != removed.end()
        && std::find(list.begin(), list.end() - 1, from) == list.end() - 1;
    bool push = !wasBelow || std::find(list.begin(), list.end(), from) == list.end();
    transition(from, to, push, animated, removed);
}

// Expects m_stack to hold the new order already and no other transition to be running.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
    bool push, bool animated, std::vector<std::shared_ptr<ViewController>> removed)
{
    m_transition = std::make_unique<Transition>();
    m_transition->from = from;
    m_transition->to = to;
    m_transition->push = push;
    m_transition->animated = animated;
    m_transition->removed = std::move(removed);
    Transition* current = m_transition.get();

    // Without a container view only the bookkeeping is left: flags, parent links and the bottom
    // bar.
    if (!isViewLoaded()) {
        finishTransition(true);
        return;
    }
    bool showing = isShowing();
    bool appearing = m_appearance == Appearance::Appearing;
    // Loads before the first appearance call, so a screen's load precedes the old top's
    // willDisappear.
    to->loadViewIfNeeded();
    if (showing || appearing) {
        if (auto d = delegate())
            d->willShowViewController(*this, *to, animated && showing);
        from->beginAppearanceTransition(false, animated && showing);
        // The container is itself still appearing, so the old top's change is closed at once. The
        // new top's is left open; finishTransition() ends it only if the container has Appeared.
        if (appearing)
            from->endAppearanceTransition();
        to->beginAppearanceTransition(true, animated && showing);
    }
    auto& toView = to->view();
    Rect content = contentFrame();
    toView->setFrame(content);
    auto fromView = from->isViewLoaded() ? from->view() : nullptr;
    // A push goes on top, just under the bar. A pop goes beneath the leaving view, which uncovers
    // it while sliding away.
    if (push || !fromView || fromView->superview() != m_view.get())
        m_view->insertSubviewBelow(toView, m_bar.get());
    else
        m_view->insertSubviewBelow(toView, fromView.get());
    updateBar();
    notifyBottomBar();

    // Unanimated, off screen, animations switched off or no old view: everything is settled before
    // this returns.
    if (!(animated && showing && Animator::areAnimationsEnabled()) || !fromView) {
        finishTransition(true);
        return;
    }
    // With a width of 320 and x 0, a pushed view starts at 320, while a popped-to view starts at
    // -96 and moves slower than the one leaving, which gives the parallax.
    double w = content.size.width;
    if (push)
        toView->setLeft(content.origin.x + w);
    else
        toView->setLeft(content.origin.x - w * 0.3);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The first block captures locals by reference, so it must run before animate() returns. The
    // completion may come later, hence the weak pointer; if finishTransition() has already emptied
    // m_transition, the comparison fails and nothing is finished twice.
    Animator::animate(kTransitionDuration, 0, { AnimationCurve::EaseInOut }, [&] {
        toView->setLeft(content.origin.x);
        fromView->setLeft(push ? content.origin.x - w * 0.3 : content.origin.x + w);
    }, [weak, current](bool) {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (self && self->m_transition.get() == current)
            self->finishTransition(true);
    });
}

void NavigationController::finishTransition(bool completed)
{
    if (!m_transition)
        return;
    // Emptied before anything else, so a completion set off by removing the animations finds no
    // match, and callbacks see isTransitioning() false and may start a new change.
    auto t = std::move(m_transition);
    if (t->from->isViewLoaded())
        Animator::removeAllAnimations(t->from->view().get());
    if (t->to->isViewLoaded())
        Animator::removeAllAnimations(t->to->view().get());
    Rect content = contentFrame();
    bool showing = isShowing() || m_appearance == Appearance::Appearing;
    if (completed) {
        if (t->from != t->to && t->from->isViewLoaded()) {
            t->from->view()->removeFromSuperview();
            // The covered view was shifted left by the slide; resetting it now means it is in
            // place when shown again.
            t->from->view()->setFrame(content);
        }
        if (t->to->isViewLoaded())
            t->to->view()->setFrame(content);
        if (showing) {
            t->from->endAppearanceTransition();
            if (m_appearance == Appearance::Appeared)
                t->to->endAppearanceTransition();
        }
        // Only now do popped screens lose their parent, so they could still reach this controller
        // during the slide.
        for (auto& vc : t->removed) {
            vc->removeFromParentViewController();
            vc->setMovingFromParent(false);
        }
        if (t->push) {
            t->to->setMovingToParent(false);
            t->to->didMoveToParentViewController(this);
        }
        // The delegate hears last, when views and parent links are settled.
        if (showing)
            if (auto d = delegate())
                d->didShowViewController(*this, *t->to, t->animated);
    } else {
        // An interactive pop given up: the old top stays.
        if (t->to->isViewLoaded())
            t->to->view()->removeFromSuperview();
        if (t->from->isViewLoaded())
            t->from->view()->setFrame(content);
        // Both screens had already begun the opposite change. Beginning the reverse and ending it
        // gives them a matching pair of calls; m_stack was not touched, so it needs no repair.
        t->to->beginAppearanceTransition(false, true);
        t->from->beginAppearanceTransition(true, true);
        t->to->endAppearanceTransition();
        t->from->endAppearanceTransition();
        t->from->setMovingFromParent(false);
    }
    updateBar();
    notifyBottomBar();
}

void NavigationController::handlePopGesture(GestureRecognizer& recognizer)
{
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    if (!m_view)
        return;
    Rect content = contentFrame();
    double w = content.size.width;
    switch (recognizer.state()) {
    case GestureRecognizerState::Began: {
        // Checked again because the stack may have changed since the recognizer allowed the swipe.
        // Without a record the later states return early.
        if (m_stack.size() < 2 || m_transition || !isShowing())
            return;
        auto from = m_stack.back();
        auto to = m_stack[m_stack.size() - 2];
        // Made here and not by transition(), because m_stack must keep both screens until the
        // swipe is decided.
        m_transition = std::make_unique<Transition>();
        m_transition->from = from;
        m_transition->to = to;
        m_transition->interactive = true;
        m_transition->animated = true;
        from->setMovingFromParent(true);
        if (auto d = delegate())
            d->willShowViewController(*this, *to, true);
        from->beginAppearanceTransition(false, true);
        to->beginAppearanceTransition(true, true);
        auto& toView = to->view();
        toView->setFrame(content);
        toView->setLeft(content.origin.x - w * 0.3);
        m_view->insertSubviewBelow(toView, from->view().get());
        break;
    }
    case GestureRecognizerState::Changed: {
        if (!m_transition || !m_transition->interactive)
            return;
        // Clamped so the views stay within the slide. At width 320 and tx 100, the top is at 100
        // and the one below at -96 + 30 = -66.
        double tx = std::clamp(pan.translationInView(m_view.get()).x, 0.0, w);
        m_transition->from->view()->setLeft(content.origin.x + tx);
        m_transition->to->view()->setLeft(content.origin.x - w * 0.3 + tx * 0.3);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        if (!m_transition || !m_transition->interactive)
            return;
        double tx = pan.translationInView(m_view.get()).x;
        double vx = pan.velocityInView(m_view.get()).x;
        // At width 320 a release past 160, or one moving right faster than 500, pops. A cancelled
        // swipe does not, however far it went.
        bool complete = recognizer.state() == GestureRecognizerState::Ended && (tx > w / 2 || vx > 500);
        Transition* current = m_transition.get();
        auto fromView = m_transition->from->view();
        auto toView = m_transition->to->view();
        if (complete) {
            // The stack changes only here, and the old top is now listed for detaching.
            m_stack.pop_back();
            m_transition->removed = { m_transition->from };
        }
        std::weak_ptr<ViewController> weak = weak_from_this();
        // Runs the rest of the way, or back, in half the usual time. The record stays interactive,
        // so pushes and pops are refused until this ends.
        Animator::animate(kTransitionDuration / 2, 0, { AnimationCurve::EaseOut }, [&] {
            fromView->setLeft(complete ? content.origin.x + w : content.origin.x);
            toView->setLeft(complete ? content.origin.x : content.origin.x - w * 0.3);
        }, [weak, current, complete](bool) {
            auto self = std::static_pointer_cast<NavigationController>(weak.lock());
            if (self && self->m_transition.get() == current)
                self->finishTransition(complete);
        });
        break;
    }
    default:
        break;
    }
}

} // namespace ui
