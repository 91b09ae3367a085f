/*
 * Hosts a root controller's view with overlays above it, and turns raw touches into calls on
 * gesture recognizers and views. Each touch is tracked by identifier in m_touches from Began until
 * Ended or Cancelled, with its hit view and the recognizers chosen at the start. Recognizers
 * receive a phase before the view does, and recognizerMayBegin and recognizerDidBegin settle
 * conflicts from the same table. Callbacks can change that table, so sendTouch works on copies and
 * looks the entry up again after delivering. A file-wide list and a weak key window reference are
 * shared by all windows.
 */
#include "platform/ui/core/Window.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/core/MainLoopTime.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Weak, so being key does not keep a window alive; once it is destroyed, keyWindow() returns null.
std::weak_ptr<View> g_keyWindow;
// Holds raw pointers without ownership; the constructor and destructor keep the list matched to
// the living windows.
std::vector<Window*>& windows()
{
    static std::vector<Window*> list;
    return list;
}

// Two touches make a double tap when the second begins this soon after the
// first ended and this close to it.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 40;
// A touch that wandered further than this is a drag, not a tap.
constexpr double kTapSlop = 10;


// Only a manual clock moves by the given seconds. Otherwise the seconds are unused and the loop
// just runs its pending work.
void advanceClock(double seconds)
{
    auto& loop = platform::RunLoop::main();
    if (loop.clock().isManual())
        loop.advance(seconds);
    else
        loop.runUntilIdle();
}


// A control's own tap wins over a tap recogniser on one of its ancestors,
// as on the platform, so buttons inside a tappable view keep working.
bool handlesTapsItself(const View& view)
{
    auto* control = dynamic_cast<const Control*>(&view);
    return control && control->isEnabled();
}
} // namespace

Window::Window()
    : Window(Rect(0, 0, platform::DeviceProfile::current().screenWidth, platform::DeviceProfile::current().screenHeight))
{
}

Window::Window(Rect frame)
    : View(frame)
{
    windows().push_back(this);
}

Window::~Window()
{
    std::erase(windows(), this);
}

std::vector<Window*> Window::allWindows() { return windows(); }

std::shared_ptr<Window> Window::keyWindow()
{
    auto view = g_keyWindow.lock();
    // The downcast holds because makeKeyWindow() is the only place that stores a view here.
    return view ? std::static_pointer_cast<Window>(view) : nullptr;
}

void Window::makeKeyWindow() { g_keyWindow = weak_from_this(); }

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
    // A repeated call still makes the window key and unhides it, but the root's appearance
    // callbacks run only the first time.
    if (m_visible)
        return;
    m_visible = true;
    if (m_rootViewController)
        appear(m_rootViewController, true);
    layoutIfNeeded();
}

bool Window::isKeyWindow() const { return g_keyWindow.lock().get() == this; }

void Window::resetKeyWindow() { g_keyWindow.reset(); }

void Window::appear(const std::shared_ptr<ViewController>& controller, bool appearing)
{
    controller->beginAppearanceTransition(appearing, false);
    controller->endAppearanceTransition();
}

// Swaps the root while keeping appearance callbacks paired around the view changes: begin, change
// the hierarchy, end. They are sent only if the window has been made visible; before that,
// makeKeyAndVisible() sends them for the root.
void Window::setRootViewController(const std::shared_ptr<ViewController>& controller)
{
    if (controller == m_rootViewController)
        return;
    auto old = m_rootViewController;
    if (old) {
        // The screens the old root presented go with it.
        std::vector<std::shared_ptr<ViewController>> chain;
        // The vector's strong references keep the presented controllers alive until the teardown
        // is done, even after the links to them are reset.
        for (auto p = old->presentedViewController(); p; p = p->presentedViewController())
            chain.push_back(p);
        if (m_visible) {
            // Goes from the topmost screen down: if the root presents A and A presents B, the
            // order is B, A, root.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                (*it)->beginAppearanceTransition(false, false);
            old->beginAppearanceTransition(false, false);
        }
        for (auto& p : chain) {
            if (p->isViewLoaded())
                p->view()->removeFromSuperview();
        }
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (m_visible) {
            for (auto it = chain.rbegin(); it != chain.rend(); ++it)
                (*it)->endAppearanceTransition();
            old->endAppearanceTransition();
        }
        for (auto& p : chain)
            p->m_presenting.reset();
        old->m_presented.reset();
    }
    m_rootViewController = controller;
    if (controller) {
        auto& view = controller->view();
        view->setFrame(bounds());
        if (m_visible)
            controller->beginAppearanceTransition(true, false);
        // Index 0 puts the root's view beneath overlays and other content already in the window.
        insertSubview(view, 0);
        if (m_visible)
            controller->endAppearanceTransition();
    }
    setNeedsLayout();
}

void Window::addOverlay(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    addSubview(view);
    // Drops dead entries and any earlier entry for this view, so adding an overlay twice records
    // it once.
    std::erase_if(m_overlays, [&](auto& w) { auto v = w.lock(); return !v || v == view; });
    m_overlays.push_back(view);
}

// Inserts the view just below the lowest overlay, or on top if there is none. With subviews root,
// content, overlay, the index is 2.
void Window::addContentView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    // Overlays that were removed or moved to another parent must not count when the insertion
    // point is sought.
    std::erase_if(m_overlays, [this](auto& w) { auto v = w.lock(); return !v || v->superview() != this; });
    size_t index = subviews().size();
    for (size_t i = 0; i < subviews().size(); ++i) {
        bool isOverlay = std::any_of(m_overlays.begin(), m_overlays.end(), [&](auto& w) { return w.lock() == subviews()[i]; });
        if (isOverlay && subviews()[i] != view) {
            index = i;
            break;
        }
    }
    insertSubview(view, index);
}

void Window::layoutSubviews()
{
    if (m_rootViewController && m_rootViewController->isViewLoaded()) {
        auto& view = m_rootViewController->view();
        // A root view that has been moved under another parent keeps the frame it has there.
        if (view->superview() == this)
            view->setFrame(bounds());
    }
}

void Window::layoutForDisplay() { layoutIfNeeded(); }

// ---- input ----

void Window::sendTouch(TouchPhase phase, Point location, int64_t identifier)
{
    // A handler may release the last outside reference to this window, so one is held for the
    // whole call. For a window not owned by a shared_ptr this is null rather than an exception.
    auto keepAlive = weak_from_this().lock();
    double time = mainLoopNow();

    if (phase == TouchPhase::Began) {
        // An identifier that begins again while still tracked first gets its old touch cancelled.
        // This also clears the last tap, so the new touch counts as a first tap.
        if (m_touches.count(identifier))
            sendTouch(TouchPhase::Cancelled, m_touches[identifier].touch.locationInWindow, identifier);
        // Hit testing reads frames, so pending layout has to run first.
        layoutIfNeeded();
        View* hit = hitTest(convertPointFrom(location, nullptr));
        // A touch that hits nothing is not tracked, and its later phases are ignored.
        if (!hit)
            return;
        TrackedTouch tracked;
        tracked.hitView = hit->shared();
        tracked.start = location;
        Touch& touch = tracked.touch;
        touch.identifier = identifier;
        touch.phase = TouchPhase::Began;
        touch.locationInWindow = location;
        touch.previousLocationInWindow = location;
        touch.timestamp = time;
        touch.view = tracked.hitView;
        // The time runs from the end of the previous tap. If that ended at 1.00 s and this touch
        // begins at 1.20 s, 10 points away, both limits hold and a count of 1 becomes 2.
        bool again = time - m_lastTapTime <= kMultiTapInterval && distanceBetween(location, m_lastTapPoint) <= kMultiTapDistance;
        touch.tapCount = again ? m_lastTapCount + 1 : 1;

        // Collects recognizers from the hit view upwards, so the innermost come first. The set is
        // fixed for the life of the touch; one added or enabled later does not receive it.
        for (View* v = hit; v; v = v->superview()) {
            for (auto& r : v->gestureRecognizers()) {
                if (!r->isEnabled())
                    continue;
                auto s = r->state();
                if (s != GestureRecognizerState::Possible && s != GestureRecognizerState::Began
                    && s != GestureRecognizerState::Changed)
                    continue;
                if (auto d = r->delegate(); d && !d->shouldReceiveTouch(*r, touch))
                    continue;
                tracked.recognizers.push_back(r);
            }
        }
        auto recognizers = tracked.recognizers;
        auto hitView = tracked.hitView;
        // Stored before delivery, because the arbitration methods find a recognizer's touches by
        // searching m_touches.
        m_touches[identifier] = std::move(tracked);
        for (auto& r : recognizers) {
            r->m_window = weak_from_this();
            r->deliver(TouchPhase::Began, { touch });
        }
        // A recognizer may have claimed or ended the touch during delivery, in which case the view
        // never sees it begin.
        auto it = m_touches.find(identifier);
        if (it != m_touches.end() && !it->second.cancelledInView)
            hitView->touchesBegan({ it->second.touch });
        return;
    }

    auto it = m_touches.find(identifier);
    if (it == m_touches.end())
        return;
    Touch touch = it->second.touch;
    touch.previousLocationInWindow = touch.locationInWindow;
    touch.locationInWindow = location;
    touch.timestamp = time;
    touch.phase = phase;
    it->second.touch = touch;
    // Keeps the furthest distance from the start, not the current one: a finger that goes 30
    // points out and comes back still counts as a drag.
    it->second.maxTravel = std::max(it->second.maxTravel, distanceBetween(location, it->second.start));
    auto recognizers = it->second.recognizers;
    auto hitView = it->second.hitView;

    for (auto& r : recognizers)
        r->deliver(phase, { touch });

    // The old iterator may be invalid after the recognizers' callbacks, hence the fresh lookup
    // here and again after the view's.
    it = m_touches.find(identifier);
    if (it == m_touches.end())
        return;
    if (!it->second.cancelledInView) {
        switch (phase) {
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            hitView->touchesMoved({ touch });
            break;
        case TouchPhase::Ended:
            hitView->touchesEnded({ touch });
            break;
        case TouchPhase::Cancelled:
            hitView->touchesCancelled({ touch });
            break;
        case TouchPhase::Began:
            break;
        }
    }
    if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled)
        return;
    it = m_touches.find(identifier);
    if (it == m_touches.end())
        return;
    if (phase == TouchPhase::Ended && it->second.maxTravel <= kTapSlop) {
        m_lastTapTime = time;
        m_lastTapPoint = location;
        m_lastTapCount = touch.tapCount;
    } else {
        // A time this far in the past fails the interval test, so the next touch starts at a count
        // of 1.
        m_lastTapTime = -1e18;
    }
    // Removed last, so recognizers handling the final phase can still be arbitrated against the
    // others on this touch.
    m_touches.erase(it);
}

void Window::tap(Point location, int64_t identifier)
{
    sendTouch(TouchPhase::Began, location, identifier);
    sendTouch(TouchPhase::Ended, location, identifier);
}

void Window::drag(Point from, Point to, int steps, double duration, int64_t identifier)
{
    // At least one step, which also avoids dividing by zero below. Moving from x = 0 to 100 in 4
    // steps over 0.2 s advances 0.05 s before each move, to 25, 50, 75 and 100.
    steps = std::max(steps, 1);
    sendTouch(TouchPhase::Began, from, identifier);
    for (int i = 1; i <= steps; ++i) {
        advanceClock(duration / steps);
        double f = double(i) / steps;
        sendTouch(TouchPhase::Moved, { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f }, identifier);
    }
    sendTouch(TouchPhase::Ended, to, identifier);
}

void Window::press(Point location, double duration, int64_t identifier)
{
    sendTouch(TouchPhase::Began, location, identifier);
    advanceClock(duration);
    sendTouch(TouchPhase::Ended, location, identifier);
}

void Window::cancelAllTouches()
{
    // Identifiers are copied first because sendTouch() erases entries from m_touches.
    std::vector<std::pair<int64_t, Point>> ids;
    for (auto& [id, t] : m_touches)
        ids.emplace_back(id, t.touch.locationInWindow);
    for (auto& [id, p] : ids)
        sendTouch(TouchPhase::Cancelled, p, id);
}

// ---- gesture arbitration ----

bool Window::mayRunTogether(GestureRecognizer& a, GestureRecognizer& b) const
{
    // Consent from either delegate is enough; with no delegate on either side the two exclude each
    // other.
    if (auto d = a.delegate(); d && d->shouldRecognizeSimultaneouslyWith(a, b))
        return true;
    if (auto d = b.delegate(); d && d->shouldRecognizeSimultaneouslyWith(b, a))
        return true;
    return false;
}

bool Window::controlClaimsTap(const TrackedTouch& touch, GestureRecognizer& recognizer) const
{
    if (!dynamic_cast<TapGestureRecognizer*>(&recognizer))
        return false;
    View* owner = recognizer.view();
    // Stops before the recognizer's own view, so a tap recognizer attached to a control itself is
    // not blocked. For a button inside a tappable card, the card's recognizer is refused.
    for (View* v = touch.hitView.get(); v && v != owner; v = v->superview()) {
        if (handlesTapsItself(*v))
            return true;
    }
    return false;
}

// Answers no if an enabled control claims the tap or an incompatible recognizer is already running
// on a shared touch. A recognizer with no tracked touch is allowed.
bool Window::recognizerMayBegin(GestureRecognizer& recognizer)
{
    for (auto& [id, t] : m_touches) {
        bool involved = std::any_of(t.recognizers.begin(), t.recognizers.end(), [&](auto& r) { return r.get() == &recognizer; });
        if (!involved)
            continue;
        if (controlClaimsTap(t, recognizer))
            return false;
        for (auto& other : t.recognizers) {
            if (other.get() == &recognizer)
                continue;
            auto s = other->state();
            bool running = s == GestureRecognizerState::Began || s == GestureRecognizerState::Changed;
            if (running && !mayRunTogether(recognizer, *other))
                return false;
        }
    }
    return true;
}

void Window::recognizerDidBegin(GestureRecognizer& recognizer)
{
    // Gathered first and acted on after the loop, since fail() and touchesCancelled() may run code
    // that changes m_touches. The shared pointers keep the targets alive meanwhile.
    std::vector<std::shared_ptr<GestureRecognizer>> toFail;
    std::vector<std::pair<std::shared_ptr<View>, Touch>> toCancel;
    for (auto& [id, t] : m_touches) {
        bool involved = std::any_of(t.recognizers.begin(), t.recognizers.end(), [&](auto& r) { return r.get() == &recognizer; });
        if (!involved)
            continue;
        for (auto& other : t.recognizers) {
            if (other.get() != &recognizer && other->state() == GestureRecognizerState::Possible
                && !mayRunTogether(recognizer, *other))
                toFail.push_back(other);
        }
        if (recognizer.cancelsTouchesInView() && !t.cancelledInView) {
            // Set before the view is told, so it gets one cancellation and sendTouch() passes it
            // nothing more for this touch. Recognizers go on receiving it.
            t.cancelledInView = true;
            Touch c = t.touch;
            c.phase = TouchPhase::Cancelled;
            toCancel.emplace_back(t.hitView, c);
        }
    }
    for (auto& r : toFail)
        r->fail();
    for (auto& [view, touch] : toCancel)
        view->touchesCancelled({ touch });
}

} // namespace ui
