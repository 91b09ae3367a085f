/*
 * Tracks a dragged point in window coordinates and derives a translation and a velocity from it.
 * Touch-down fixes the start; each move updates the current point and a short queue of timed
 * samples, then decides whether the drag begins, fails, changes or stays undecided. Results are
 * kept in window axes and converted to a view's axes only when asked for. reset() clears the drag
 * but keeps the touch limits.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include "platform/ui/core/View.h"

#include <cmath>

namespace ui {

namespace {
// Velocity is measured over the samples of this last span of the drag.
constexpr double kVelocityWindow = 0.1;
} // namespace

Point PanGestureRecognizer::windowTranslation() const
{
    return { m_current.x - m_start.x + m_offset.x, m_current.y - m_start.y + m_offset.y };
}

// A vector in window axes expressed in the axes of `inView`: the difference
// of two converted points, so scaling and rotation are honoured.
Point PanGestureRecognizer::axesIn(Point v, const View* inView) const
{
    if (!inView)
        return v;
    Point a = inView->convertPointFrom({ 0, 0 }, nullptr);
    Point b = inView->convertPointFrom(v, nullptr);
    return { b.x - a.x, b.y - a.y };
}

Point PanGestureRecognizer::windowVectorFrom(Point v, const View* inView) const
{
    if (!inView)
        return v;
    Point a = inView->convertPointTo({ 0, 0 }, nullptr);
    Point b = inView->convertPointTo(v, nullptr);
    return { b.x - a.x, b.y - a.y };
}

Point PanGestureRecognizer::translationInView(const View* inView) const { return axesIn(windowTranslation(), inView); }

void PanGestureRecognizer::setTranslation(Point translation, const View* inView)
{
    Point w = windowVectorFrom(translation, inView);
    // Solves windowTranslation() for the offset, so the next read returns the given value: after a
    // drag of 30, setting 0 stores -30, and moving on to 35 reports 5.
    m_offset = { w.x - (m_current.x - m_start.x), w.y - (m_current.y - m_start.y) };
}

Point PanGestureRecognizer::velocityInView(const View* inView) const { return axesIn(m_velocity, inView); }

void PanGestureRecognizer::touchesBegan(const std::vector<Touch>& touches)
{
    // The first touch-down sets the start; after that the non-empty queue keeps later fingers from
    // moving it.
    if (state() == State::Possible && m_samples.empty()) {
        m_start = m_current = touches.front().locationInWindow;
        m_samples.push_back({ m_start, touches.front().timestamp });
    }
    if (numberOfTouches() > m_maximumTouches)
        setState(State::Failed);
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch>& touches)
{
    const Touch& t = touches.front();
    m_current = t.locationInWindow;
    m_samples.push_back({ m_current, t.timestamp });
    // Trimming stops at two samples, so even a move after a long pause has an earlier point to
    // measure from.
    while (m_samples.size() > 2 && t.timestamp - m_samples.front().time > kVelocityWindow)
        m_samples.pop_front();
    const Sample& first = m_samples.front();
    double dt = t.timestamp - first.time;
    // Events with nearly equal timestamps keep the previous velocity instead of dividing by almost
    // zero.
    if (dt > 1e-6)
        m_velocity = { (m_current.x - first.location.x) / dt, (m_current.y - first.location.y) / dt };

    if (state() == State::Possible) {
        Point tr = windowTranslation();
        if (std::hypot(tr.x, tr.y) < kHysteresis || numberOfTouches() < m_minimumTouches)
            return;
        if (!canBeginWithTranslation(tr)) {
            setState(State::Failed);
            return;
        }
        setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch>& touches)
{
    const Touch& t = touches.front();
    // A finger that rested before lifting has no speed left.
    if (!m_samples.empty() && t.timestamp - m_samples.back().time > kVelocityWindow)
        m_velocity = {};
    m_current = t.locationInWindow;
    if (state() == State::Possible)
        setState(State::Failed);
    else
        setState(State::Ended);
}

void PanGestureRecognizer::reset()
{
    m_samples.clear();
    m_velocity = {};
    m_offset = {};
    m_start = m_current = {};
}

} // namespace ui
