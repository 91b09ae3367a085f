/*
 * Counts taps by following fingers down and up, and recognises once enough taps with the required
 * number of fingers have completed. m_starts, m_fingersDown and m_maxFingers describe the tap in
 * progress, while m_taps and m_firstTapStart carry over from one tap to the next. Between taps a
 * one-shot timer runs; a new touch stops it, and its expiry fails the gesture.
 */
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace ui {

namespace {
} // namespace

TapGestureRecognizer::~TapGestureRecognizer() { stopTimer(); }

void TapGestureRecognizer::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    stopTimer();
    for (auto& t : touches) {
        // The first finger of the first tap sets the reference point. Fingers of later taps are
        // measured against it, while further fingers of the first tap are not.
        if (m_taps == 0 && m_fingersDown == 0 && m_starts.empty())
            m_firstTapStart = t.locationInWindow;
        else if (m_taps > 0 && distanceBetween(t.locationInWindow, m_firstTapStart) > kMultiTapDistance) {
            setState(State::Failed);
            return;
        }
        m_starts.emplace_back(t.identifier, t.locationInWindow);
        ++m_fingersDown;
    }
    m_maxFingers = std::max(m_maxFingers, m_fingersDown);
    if (m_fingersDown > m_touchesRequired)
        setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    for (auto& t : touches) {
        for (auto& [id, start] : m_starts) {
            if (id == t.identifier && distanceBetween(start, t.locationInWindow) > kAllowableMovement) {
                setState(State::Failed);
                return;
            }
        }
    }
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    touchesMoved(touches);
    if (state() != State::Possible)
        return;
    m_fingersDown -= int(touches.size());
    if (m_fingersDown > 0)
        return;
    m_fingersDown = 0;
    m_starts.clear();
    // The peak count is compared because fingers may land one by one: with two required, a tap
    // that only ever had one finger down fails here.
    if (m_maxFingers != m_touchesRequired) {
        setState(State::Failed);
        return;
    }
    m_maxFingers = 0;
    ++m_taps;
    if (m_taps >= m_tapsRequired) {
        setState(State::Recognized);
        return;
    }
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timer = platform::Timer::scheduled(kMaximumTapInterval, false, [weak](platform::Timer&) {
        if (auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock())) {
            self->m_timer.reset();
            self->setState(State::Failed);
        }
    });
}

void TapGestureRecognizer::reset()
{
    stopTimer();
    m_taps = 0;
    m_fingersDown = 0;
    m_maxFingers = 0;
    m_starts.clear();
}

} // namespace ui
