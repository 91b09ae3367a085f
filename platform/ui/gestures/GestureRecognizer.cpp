/*
 * Runs the state machine that gesture recognisers share and links them to views. Touches arrive
 * through deliver(), which updates the tracked touches and calls a subclass handler; the handler
 * calls setState(), and recognition goes through tryBegin(), which checks required failures, the
 * delegate and the window before the first action runs. A recogniser held back by another keeps
 * its wanted state in m_pendingState until that one fails or recognises. A finished recogniser
 * stays finished until its last tracked touch is gone or it leaves its view, and then doReset()
 * returns it to Possible.
 */
#include "platform/ui/gestures/GestureRecognizer.h"

#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"

#include <algorithm>

namespace ui {

// ---- View's side ----

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time: adding it again here changes nothing, and adding
    // it elsewhere first detaches it from the old view, which cancels a running gesture.
    if (auto old = recognizer->viewShared()) {
        if (old.get() == this)
            return;
        old->removeGestureRecognizer(recognizer.get());
    }
    m_gestures.push_back(recognizer);
    recognizer->attachToView(weak_from_this().lock());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(m_gestures.begin(), m_gestures.end(), [&](auto& r) { return r.get() == recognizer; });
    if (it == m_gestures.end())
        return;
    // Keeps the recogniser alive past the erase, since the view's list may hold the last
    // reference.
    auto keep = *it;
    m_gestures.erase(it);
    keep->detachFromView();
}

// ---- GestureRecognizer ----

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

void GestureRecognizer::removeAllTargets() { m_actions.clear(); }

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        return;
    auto self = shared_from_this();
    // A Possible recogniser that has seen touches is failed rather than left alone, so that others
    // waiting on it can go on.
    if (m_state == State::Began || m_state == State::Changed)
        moveState(State::Cancelled);
    else if (m_state == State::Possible && m_active)
        fail();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (!other || other.get() == this)
        return;
    m_requiredToFail.push_back(other);
    other->m_waitingOnMe.push_back(weak_from_this());
}

Point GestureRecognizer::locationInView(const View* inView) const
{
    Point p = m_lastLocation;
    return inView ? inView->convertPointFrom(p, nullptr) : p;
}

Window* GestureRecognizer::window() const
{
    auto w = m_window.lock();
    return w ? w->asWindow() : nullptr;
}

void GestureRecognizer::touchesCancelled(const std::vector<Touch>&)
{
    if (m_state == State::Began || m_state == State::Changed)
        setState(State::Cancelled);
    else
        setState(State::Failed);
}

void GestureRecognizer::deliver(TouchPhase phase, const std::vector<Touch>& touches)
{
    auto self = shared_from_this();
    for (auto& t : touches) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](auto& o) { return o.identifier == t.identifier; });
        if (it == m_touches.end())
            m_touches.push_back(t);
        else
            *it = t;
    }
    // The centroid is taken before the handlers run and before lifted touches are dropped, so a
    // handler for a lift still has that touch counted in: (100,100) and (140,200) give (120,150).
    if (!m_touches.empty()) {
        Point sum;
        for (auto& t : m_touches)
            sum.x += t.locationInWindow.x, sum.y += t.locationInWindow.y;
        m_lastLocation = { sum.x / double(m_touches.size()), sum.y / double(m_touches.size()) };
    }
    if (phase == TouchPhase::Began)
        m_active = true;

    // A disabled, waiting or finished recogniser gets no handler calls, but its touches are still
    // tracked, because the reset below depends on seeing them go.
    bool running = m_enabled && !isWaitingForFailure()
        && (m_state == State::Possible || m_state == State::Began || m_state == State::Changed);
    if (running) {
        switch (phase) {
        case TouchPhase::Began:
            touchesBegan(touches);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            touchesMoved(touches);
            break;
        case TouchPhase::Ended:
            touchesEnded(touches);
            break;
        case TouchPhase::Cancelled:
            touchesCancelled(touches);
            break;
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        std::erase_if(m_touches, [&](auto& o) {
            return std::any_of(touches.begin(), touches.end(), [&](auto& t) { return t.identifier == o.identifier; });
        });
    }
    resetIfFinished();
}

void GestureRecognizer::setState(State state)
{
    // A repeated Changed is let through so that further moves reach the targets.
    if (state == m_state && state != State::Changed)
        return;
    auto self = shared_from_this();
    switch (m_state) {
    case State::Possible:
        if (state == State::Began || state == State::Ended || state == State::Changed)
            tryBegin(state == State::Ended ? State::Ended : State::Began);
        else if (state == State::Failed || state == State::Cancelled)
            fail();
        return;
    case State::Began:
    case State::Changed:
        // Targets that have heard Began must also hear an end, so Failed becomes Cancelled here.
        if (state == State::Changed || state == State::Ended || state == State::Cancelled)
            moveState(state);
        else if (state == State::Failed)
            moveState(State::Cancelled);
        return;
    case State::Ended:
    case State::Cancelled:
    case State::Failed:
        // Finished: nothing changes until the reset.
        return;
    }
}

void GestureRecognizer::tryBegin(State state)
{
    for (auto& weak : m_requiredToFail) {
        auto other = weak.lock();
        if (!other)
            continue;
        auto s = other->m_state;
        if (s == State::Began || s == State::Changed || s == State::Ended) {
            fail();
            return;
        }
        // The other may still recognise, so the wanted state is held and dependencyFinished()
        // retries later. For a single tap waiting on a double tap, the lift stores Ended here;
        // when the double tap fails, tryBegin(Ended) runs again and gets past this loop.
        if (s == State::Possible && other->m_active) {
            // Whether the touches allow it (a control's own tap claims them)
            // is known only while the window still tracks them, not once
            // the other has failed.
            if (Window* w = window(); w && !w->recognizerMayBegin(*this)) {
                fail();
                return;
            }
            m_pendingState = state;
            return;
        }
    }
    m_pendingState = State::Possible;
    if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) {
        fail();
        return;
    }
    Window* w = window();
    if (w && !w->recognizerMayBegin(*this)) {
        fail();
        return;
    }
    m_state = state;
    // The window is told before the actions run, so competing recognisers and the hit view let go
    // of the touches first.
    if (w)
        w->recognizerDidBegin(*this);
    sendActions();
    for (auto& weak : std::vector(m_waitingOnMe)) {
        if (auto d = weak.lock(); d && d->m_state == State::Possible)
            d->fail();
    }
    resetIfFinished();
}

void GestureRecognizer::moveState(State state)
{
    m_state = state;
    sendActions();
    resetIfFinished();
}

void GestureRecognizer::fail()
{
    if (m_state != State::Possible) {
        if (m_state == State::Began || m_state == State::Changed)
            moveState(State::Cancelled);
        return;
    }
    auto self = shared_from_this();
    m_state = State::Failed;
    m_pendingState = State::Possible;
    for (auto& weak : std::vector(m_waitingOnMe)) {
        if (auto d = weak.lock())
            d->dependencyFinished();
    }
    resetIfFinished();
}

void GestureRecognizer::dependencyFinished()
{
    // A recogniser that has not tried to begin has nothing to resume. One with several
    // requirements may be held again by the next undecided one.
    if (!isWaitingForFailure() || m_state != State::Possible)
        return;
    tryBegin(m_pendingState);
}

void GestureRecognizer::sendActions()
{
    // Runs over a copy, so an action may add or remove targets; the change counts from the next
    // send.
    for (auto& action : std::vector(m_actions))
        action(*this);
}

void GestureRecognizer::resetIfFinished()
{
    // With two fingers down, lifting one leaves the state finished, so the remaining touch cannot
    // start the gesture a second time.
    if (!m_touches.empty())
        return;
    if (m_state == State::Ended || m_state == State::Cancelled || m_state == State::Failed)
        doReset();
}

void GestureRecognizer::doReset()
{
    m_state = State::Possible;
    m_pendingState = State::Possible;
    m_active = false;
    m_touches.clear();
    reset();
}

void GestureRecognizer::detachFromView()
{
    // Cancelled is sent while m_view is still set, so targets can still ask for the view. The
    // touches are then dropped at once, without waiting for the lift.
    if (m_state == State::Began || m_state == State::Changed)
        moveState(State::Cancelled);
    doReset();
    m_view.reset();
}

} // namespace ui
