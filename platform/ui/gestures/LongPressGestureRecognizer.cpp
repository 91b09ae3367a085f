/*
 * Recognises a held touch by racing a one-shot timer against movement and lift. Touch-down records
 * the start point and schedules the timer; while the state is Possible, moving too far or lifting
 * cancels it and fails the gesture. Once the timer has set Began, moves report Changed and the
 * lift reports Ended.
 */
#include "platform/ui/gestures/LongPressGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void LongPressGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    if (state() != State::Possible || m_timer)
        return;
    m_start = touches.front().locationInWindow;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    // The callback holds only a weak reference, so a pending timer neither keeps the recogniser
    // alive nor touches a destroyed one.
    m_timer = platform::Timer::scheduled(m_minimumPressDuration, false, [weak](platform::Timer&) {
        if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock())) {
            self->m_timer.reset();
            if (self->state() == State::Possible && self->numberOfTouches() > 0)
                self->setState(State::Began);
        }
    });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    if (state() == State::Possible) {
        Point p = touches.front().locationInWindow;
        // The limit itself still passes: with the default 10, a drift of (6, 8) measures exactly
        // 10.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_allowableMovement) {
            stopTimer();
            setState(State::Failed);
        }
        return;
    }
    setState(State::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<Touch>&)
{
    stopTimer();
    if (state() == State::Possible)
        setState(State::Failed);
    else
        setState(State::Ended);
}

void LongPressGestureRecognizer::reset()
{
    stopTimer();
}

} // namespace ui
