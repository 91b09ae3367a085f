/*
 * Judges a stroke from its start point and time alone, without a timer, by comparing each later
 * touch with them. The gesture stays undecided until it has covered the minimum distance; that
 * first long enough touch settles it as Recognized or Failed. Running out of time is noticed only
 * when the next touch event arrives.
 */
#include "platform/ui/gestures/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    m_start = touches.front().locationInWindow;
    m_startTime = touches.front().timestamp;
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    const Touch& t = touches.front();
    if (t.timestamp - m_startTime > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    double dx = t.locationInWindow.x - m_start.x, dy = t.locationInWindow.y - m_start.y;
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    double along = horizontal ? std::fabs(dx) : std::fabs(dy);
    if (along < kMinimumDistance)
        return;
    unsigned dir = horizontal ? (dx > 0 ? SwipeDirectionRight : SwipeDirectionLeft) : (dy > 0 ? SwipeDirectionDown : SwipeDirectionUp);
    // A stroke that leans too far off its axis is no swipe.
    double across = horizontal ? std::fabs(dy) : std::fabs(dx);
    // With 40 along the axis, 20 across still passes and 21 fails.
    if ((m_direction & dir) && across <= along / 2)
        setState(State::Recognized);
    else
        setState(State::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    touchesMoved(touches);
    if (state() == State::Possible)
        setState(State::Failed);
}

} // namespace ui
