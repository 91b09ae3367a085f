/*
 * Moves the bounds origin over the content, driven by a finger or by a repeating timer. The pan
 * recogniser reports to panChanged(), which drags the content and on release chooses a target: a
 * page, the nearest edge or the end of a flick. startDeceleration() and decelerationTick() then
 * carry the offset there, and setContentOffset() uses the same timer for animated scrolls.
 * Whichever path writes the bounds, boundsDidChange() passes the change on to the subclass, the
 * observers and the delegate. One timer and one set of from/to fields serve all motions, so a new
 * motion replaces the running one.
 */
#include "platform/ui/lists/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/MainLoopTime.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Velocity (points per second) that moves a paging scroll view on by a page
// whatever the distance dragged.
constexpr double kPagingFlickSpeed = 300;
// A deceleration ends when its speed falls below this (points per second).
constexpr double kStopSpeed = 10;
constexpr double kIndicatorThickness = 2.5;

} // namespace

// The scroll view's pan: it begins only along an axis the view can scroll,
// so a drag the view cannot follow goes to an enclosing scroll view.
class ScrollViewPan : public PanGestureRecognizer {
public:
    explicit ScrollViewPan(ScrollView* owner)
        : m_owner(owner)
    {
    }
    // Plain pointer back to the view; ~ScrollView() sets it to null because others may still hold
    // the recogniser, hence the null tests below.
    ScrollView* m_owner;
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }

protected:
    void touchesBegan(const std::vector<Touch>& touches) override
    {
        // A finger on moving content stops it.
        if (m_owner && (m_owner->isDecelerating() || m_owner->m_animatingScroll))
            m_owner->stopScrolling();
        // Tracking starts with the touch itself, before the pan has decided whether it begins;
        // dragging starts only at Began.
        if (m_owner)
            m_owner->m_tracking = true;
        PanGestureRecognizer::touchesBegan(touches);
    }
    void touchesEnded(const std::vector<Touch>& touches) override
    {
        if (m_owner)
            m_owner->m_tracking = false;
        PanGestureRecognizer::touchesEnded(touches);
    }
    void touchesCancelled(const std::vector<Touch>& touches) override
    {
        if (m_owner)
            m_owner->m_tracking = false;
        PanGestureRecognizer::touchesCancelled(touches);
    }
    bool canBeginWithTranslation(Point t) const override
    {
        if (!m_owner || !m_owner->isScrollEnabled())
            return false;
        // The larger component picks the axis to test, and a tie counts as vertical. A translation
        // of (12, 5) asks only whether the view scrolls horizontally.
        if (std::fabs(t.x) > std::fabs(t.y))
            return m_owner->canScrollHorizontally();
        return m_owner->canScrollVertically();
    }
};

// The pan's target captures a bare `this`, so the destructor has to remove it.
ScrollView::ScrollView(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
    auto pan = std::make_shared<ScrollViewPan>(this);
    pan->addTarget([this](GestureRecognizer& r) { panChanged(static_cast<PanGestureRecognizer&>(r)); });
    m_pan = pan;
    // Attached once the view is owned (addGestureRecognizer needs that):
    // when it gets a superview or is first laid out.
}

void ScrollView::didMoveToSuperview()
{
    if (m_pan->view() != this)
        addGestureRecognizer(m_pan);
}

// Cuts every way back into the view: the pan's owner pointer, its targets and the running timer.
ScrollView::~ScrollView()
{
    static_cast<ScrollViewPan*>(m_pan.get())->m_owner = nullptr;
    m_pan->removeAllTargets();
    if (m_timer)
        m_timer->invalidate();
}

// Leaves the offset alone even when the new size makes it lie past the edge; only layout and the
// observers hear of the change.
void ScrollView::setContentSize(Size size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    setNeedsLayout();
    m_observers->notify(ScrollViewKey::ContentSize, *this);
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    setNeedsLayout();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

Point ScrollView::minimumContentOffset() const { return { -m_contentInset.left, -m_contentInset.top }; }

// Never less than the minimum, so content shorter than the view has a single resting offset and
// clampOffset() gets an ordered range. Content 1000 high with a bottom inset of 20 in a view 600
// high gives 420; content 300 high without insets gives 0, not -300.
Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    Size b = bounds().size;
    return { std::max(min.x, m_contentSize.width + m_contentInset.right - b.width),
        std::max(min.y, m_contentSize.height + m_contentInset.bottom - b.height) };
}

// Content that fits exactly does not scroll, as the comparison is strict; the always-bounce flag
// lets even short content be dragged.
bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width;
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

Point ScrollView::clampOffset(Point p) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return { std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y) };
}

// The offset is taken as given, without clamping; callers that need a resting offset clamp first,
// as scrollRectToVisible() does.
void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (!animated || !Animator::areAnimationsEnabled()) {
        // Only a scrolling animation is stopped here. A deceleration goes on, which lets a
        // delegate shift the offset during a tick without ending the motion.
        if (m_animatingScroll)
            stopScrolling();
        Rect b = bounds();
        b.origin = offset;
        setBounds(b);
        return;
    }
    stopScrolling();
    // No timer will run for a scroll of no distance, so the delegate gets its end call at once and
    // need not wait for it.
    if (offset == contentOffset()) {
        if (auto d = delegate())
            d->scrollViewDidEndScrollingAnimation(*this);
        return;
    }
    // Set after stopScrolling(), which clears it; finishDeceleration() reads it to choose the
    // delegate call.
    m_animatingScroll = true;
    startDeceleration(offset, kScrollAnimationDuration, false, false);
}

ScrollViewObservation ScrollView::observe(ScrollViewKey key, ScrollViewObservation::Callback callback)
{
    return m_observers->add(key, std::move(callback));
}

// Size and origin are reported separately, so a mere resize does not count as a scroll. For a new
// origin the order is subclass, observers, indicators, delegate; the delegate comes last and finds
// the others up to date.
void ScrollView::boundsDidChange(const Rect& old)
{
    if (old.size != bounds().size)
        m_observers->notify(ScrollViewKey::Frame, *this);
    if (old.origin == bounds().origin)
        return;
    setNeedsLayout();
    contentOffsetDidChange();
    m_observers->notify(ScrollViewKey::ContentOffset, *this);
    if (m_verticalIndicator || m_horizontalIndicator)
        placeIndicators();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
}

void ScrollView::layoutSubviews()
{
    // The pan is attached on the first layout: the view is owned by then.
    if (m_pan->view() != this)
        addGestureRecognizer(m_pan);
    // A new content size or inset asks for layout, and the indicators' length and place depend on
    // the content size.
    if (m_verticalIndicator || m_horizontalIndicator)
        placeIndicators();
}

// Each axis moves on its own, and not at all when the rect already fits. With 100 to 600 visible,
// a rect from 650 to 700 gives 700 - 500 = 200. A rect that starts before the visible part is
// aligned at its start, even if it also reaches past the end.
void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Rect visible = bounds();
    Point offset = visible.origin;
    if (rect.minX() < visible.minX())
        offset.x = rect.minX();
    else if (rect.maxX() > visible.maxX())
        offset.x = rect.maxX() - visible.size.width;
    if (rect.minY() < visible.minY())
        offset.y = rect.minY();
    else if (rect.maxY() > visible.maxY())
        offset.y = rect.maxY() - visible.size.height;
    setContentOffset(clampOffset(offset), animated);
}

// Tells the delegate nothing; a caller that owes it an end call makes that itself, as
// finishDeceleration() does. Harmless when nothing is moving.
void ScrollView::stopScrolling()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    m_decelerating = false;
    m_animatingScroll = false;
    showIndicators(false);
}

bool ScrollView::scrollToTopInWindow(View& window)
{
    std::vector<ScrollView*> found;
    std::function<void(View&)> walk = [&](View& v) {
        // A hidden or almost transparent view takes its whole subtree out of the search.
        if (v.isHidden() || v.alpha() < 0.01)
            return;
        if (auto* sv = dynamic_cast<ScrollView*>(&v); sv && sv->scrollsToTop())
            found.push_back(sv);
        for (auto& child : v.subviews())
            walk(*child);
    };
    walk(window);
    // Scroll views nested in one another count separately, so two candidates of any kind make the
    // tap do nothing.
    if (found.size() != 1)
        return false;
    ScrollView& sv = *found.front();
    auto d = sv.delegate();
    if (d && !d->scrollViewShouldScrollToTop(sv))
        return false;
    // Keeps the horizontal offset; the top is the minimum offset, which lies above zero by the top
    // inset.
    Point top { sv.contentOffset().x, sv.minimumContentOffset().y };
    sv.setContentOffset(top, false);
    if (d)
        d->scrollViewDidScrollToTop(sv);
    return true;
}

// ---- dragging ----

Point ScrollView::rubberBand(Point p) const
{
    Point clamped = clampOffset(p);
    if (!m_bounces)
        return clamped;
    Point out = p;
    if (!m_dragHorizontal)
        out.x = clamped.x;
    if (!m_dragVertical)
        out.y = clamped.y;
    return out;
}

void ScrollView::panChanged(PanGestureRecognizer& pan)
{
    // Holds the view through the delegate calls below, any of which may drop its last other owner.
    auto keep = weak_from_this().lock();
    auto d = delegate();
    switch (pan.state()) {
    case GestureRecognizerState::Began: {
        stopScrolling();
        m_dragging = true;
        // The axes are fixed for the whole drag, so a content size that changes under the finger
        // does not switch them.
        m_dragHorizontal = canScrollHorizontally();
        m_dragVertical = canScrollVertically();
        m_dragStartOffset = contentOffset();
        // The hysteresis distance is not scrolled.
        pan.setTranslation({ 0, 0 }, nullptr);
        showIndicators(true);
        if (d)
            d->scrollViewWillBeginDragging(*this);
        break;
    }
    case GestureRecognizerState::Changed: {
        Point t = pan.translationInView(nullptr);
        // Zeroed after each reading, so the translation is the movement since the last event and
        // is added to the current offset, not to the start.
        pan.setTranslation({ 0, 0 }, nullptr);
        Point offset = contentOffset();
        Point min = minimumContentOffset(), max = maximumContentOffset();
        auto step = [&](double value, double delta, double lo, double hi) {
            // Past an edge the content follows the finger at half speed.
            double next = value - delta;
            // A step that would cross the edge is halved as a whole: from offset 4 with the edge
            // at 0, a pull of 10 gives -6, so the content goes to 4 - 5 = -1.
            if (next < lo || next > hi)
                next = value - delta / 2;
            return next;
        };
        Point next = offset;
        if (m_dragHorizontal)
            next.x = step(offset.x, t.x, min.x, max.x);
        if (m_dragVertical)
            next.y = step(offset.y, t.y, min.y, max.y);
        Rect b = bounds();
        b.origin = rubberBand(next);
        setBounds(b);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        m_dragging = false;
        Point v = pan.velocityInView(nullptr);
        // The offset grows as the finger moves up or left, hence the changed sign.
        Point velocity { m_dragHorizontal ? -v.x : 0, m_dragVertical ? -v.y : 0 };
        // A cancelled drag never flicks, but it still snaps to a page or springs back from an
        // edge.
        if (pan.state() == GestureRecognizerState::Cancelled)
            velocity = {};
        Point offset = contentOffset();
        Point target = offset;
        bool bounce = false;
        bool exponential = false;
        double duration = kScrollAnimationDuration;
        // Paging comes first and ignores the flick distance; next, an offset past an edge returns
        // whatever the speed; only then does a flick count.
        if (m_pagingEnabled) {
            Size page = bounds().size;
            auto snap = [&](double start, double current, double vel, double size, double lo, double hi) {
                if (size <= 0)
                    return current;
                // A flick counts from the page where the drag started, so it moves one page at
                // most. With pages of 320, a drag from 320 to 400 rounds back to 320, but at speed
                // 500 it goes to 640. The clamp holds the last page in place.
                double startPage = std::round(start / size);
                double p = std::round(current / size);
                if (vel > kPagingFlickSpeed)
                    p = startPage + 1;
                else if (vel < -kPagingFlickSpeed)
                    p = startPage - 1;
                return std::clamp(p * size, lo, hi);
            };
            Point min = minimumContentOffset(), max = maximumContentOffset();
            target.x = m_dragHorizontal ? snap(m_dragStartOffset.x, offset.x, velocity.x, page.width, min.x, max.x) : offset.x;
            target.y = m_dragVertical ? snap(m_dragStartOffset.y, offset.y, velocity.y, page.height, min.y, max.y) : offset.y;
        } else if (clampOffset(offset) != offset) {
            target = clampOffset(offset);
            bounce = true;
        } else if (std::hypot(velocity.x, velocity.y) > kMinimumFlickSpeed) {
            // Turns the rate per millisecond into a decay constant per second; 0.998 gives about
            // 2.0. The travel is speed / k and the time ln(speed / 10) / k, so 1000 points per
            // second runs about 500 points in 2.3 seconds.
            double k = -1000.0 * std::log(m_decelerationRate);
            target = clampOffset({ offset.x + velocity.x / k, offset.y + velocity.y / k });
            double speed = std::hypot(velocity.x, velocity.y);
            duration = std::log(speed / kStopSpeed) / k;
            exponential = true;
        }
        if (d) {
            // The platform reports this velocity in points per millisecond.
            Point asked = target;
            d->scrollViewWillEndDragging(*this, { velocity.x / 1000, velocity.y / 1000 }, target);
            // A target changed by the delegate must stand, while a bounce recomputes its target at
            // each tick.
            bounce = bounce && target == asked;
        }
        // Compared after the delegate has had its say, so it can also start or prevent the motion.
        bool decelerate = target != offset;
        if (d)
            d->scrollViewDidEndDragging(*this, decelerate);
        if (decelerate) {
            m_decelerating = true;
            if (d)
                d->scrollViewWillBeginDecelerating(*this);
            startDeceleration(target, duration, exponential, true);
            // Must follow startDeceleration(), which clears the flag.
            m_decelBounce = bounce;
        } else {
            showIndicators(false);
        }
        break;
    }
    default:
        break;
    }
}

void ScrollView::startDeceleration(Point target, double duration, bool exponential, bool fromDrag)
{
    if (m_timer)
        m_timer->invalidate();
    m_decelFrom = contentOffset();
    m_decelTo = target;
    m_decelStart = mainLoopNow();
    // At least one frame, so the division by the duration in decelerationTick() is sound.
    m_decelDuration = std::max(duration, Animator::kFrameInterval);
    m_decelK = -1000.0 * std::log(m_decelerationRate);
    m_decelExponential = exponential;
    m_decelFromDrag = fromDrag;
    m_decelBounce = false;
    showIndicators(true);
    // The timer holds the view weakly, so a running scroll does not keep it alive.
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = platform::Timer::scheduled(Animator::kFrameInterval, true, [weak](platform::Timer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->decelerationTick();
    });
}

void ScrollView::decelerationTick()
{
    auto keep = weak_from_this().lock();
    // Progress follows the clock, not the number of ticks, so late ticks make larger steps but do
    // not lengthen the motion.
    double t = std::clamp((mainLoopNow() - m_decelStart) / m_decelDuration, 0.0, 1.0);
    if (m_decelBounce)
        m_decelTo = clampOffset(m_decelFrom);
    double p;
    if (m_decelExponential) {
        double e = t * m_decelDuration;
        // Divided by the decay's value at the full duration so that p reaches exactly 1 at the
        // end; the bare exponential would stop short of the target.
        p = (1 - std::exp(-m_decelK * e)) / (1 - std::exp(-m_decelK * m_decelDuration));
    } else {
        p = animationCurveValue(m_decelFromDrag ? AnimationCurve::EaseOut : AnimationCurve::EaseInOut, t);
    }
    Point want { m_decelFrom.x + (m_decelTo.x - m_decelFrom.x) * p, m_decelFrom.y + (m_decelTo.y - m_decelFrom.y) * p };
    Rect b = bounds();
    b.origin = want;
    setBounds(b);
    // A delegate that moved the offset while hearing of the scroll (a
    // circular pager re-centring) moves the rest of the motion with it.
    Point actual = contentOffset();
    // Shifting both ends keeps the remaining distance: if 700 was written and the delegate made it
    // 300, start and target both move by -400.
    double dx = actual.x - want.x, dy = actual.y - want.y;
    m_decelFrom.x += dx, m_decelFrom.y += dy;
    m_decelTo.x += dx, m_decelTo.y += dy;
    if (t >= 1)
        finishDeceleration();
}

void ScrollView::finishDeceleration()
{
    // Read before stopScrolling() clears the animation flag. The delegate is called last, with the
    // motion already over, so it can start another scroll from its callback.
    bool fromDrag = m_decelFromDrag;
    bool animating = m_animatingScroll;
    stopScrolling();
    auto d = delegate();
    if (!d)
        return;
    if (fromDrag)
        d->scrollViewDidEndDecelerating(*this);
    else if (animating)
        d->scrollViewDidEndScrollingAnimation(*this);
}

// ---- indicators ----

void ScrollView::showIndicators(bool show)
{
    if (!show) {
        if (m_verticalIndicator)
            m_verticalIndicator->removeFromSuperview();
        if (m_horizontalIndicator)
            m_horizontalIndicator->removeFromSuperview();
        m_verticalIndicator.reset();
        m_horizontalIndicator.reset();
        return;
    }
    // Keeps an indicator that is already there, since a drag and the deceleration after it both
    // ask for them.
    auto make = [this](std::shared_ptr<View>& v) {
        if (v)
            return;
        v = std::make_shared<View>();
        v->setBackgroundColor(Color::black().withAlpha(0.35));
        v->setCornerRadius(kIndicatorThickness / 2);
        v->setUserInteractionEnabled(false);
        addSubview(v);
    };
    // The size is tested as well because canScrollVertically() is also true for short content that
    // always bounces.
    if (m_showsVertical && canScrollVertically() && m_contentSize.height > bounds().size.height)
        make(m_verticalIndicator);
    if (m_showsHorizontal && canScrollHorizontally() && m_contentSize.width > bounds().size.width)
        make(m_horizontalIndicator);
    placeIndicators();
}

// The indicators are subviews and would move with the content, so the bounds origin is added to
// hold them still on screen.
void ScrollView::placeIndicators()
{
    Rect b = bounds();
    if (m_verticalIndicator && m_contentSize.height > 0) {
        double track = b.size.height - m_indicatorInsets.top - m_indicatorInsets.bottom - 4;
        // The length is the visible share of the track, at least 12 points. Content 2000 high in a
        // view of 500 without insets gives a track of 496 and a length of 124; at offset 750 the
        // indicator stands 186 along its free 372.
        double length = std::max(12.0, track * b.size.height / std::max(m_contentSize.height, b.size.height));
        double range = std::max(1.0, m_contentSize.height - b.size.height);
        double pos = std::clamp(b.origin.y / range, 0.0, 1.0) * (track - length);
        m_verticalIndicator->setFrame({ b.maxX() - kIndicatorThickness - 1, b.origin.y + m_indicatorInsets.top + 2 + pos,
            kIndicatorThickness, length });
        // Rows added during the scroll would otherwise cover it.
        bringSubviewToFront(m_verticalIndicator.get());
    }
    if (m_horizontalIndicator && m_contentSize.width > 0) {
        double track = b.size.width - m_indicatorInsets.left - m_indicatorInsets.right - 4;
        double length = std::max(12.0, track * b.size.width / std::max(m_contentSize.width, b.size.width));
        double range = std::max(1.0, m_contentSize.width - b.size.width);
        double pos = std::clamp(b.origin.x / range, 0.0, 1.0) * (track - length);
        m_horizontalIndicator->setFrame({ b.origin.x + m_indicatorInsets.left + 2 + pos,
            b.maxY() - kIndicatorThickness - 1, length, kIndicatorThickness });
        bringSubviewToFront(m_horizontalIndicator.get());
    }
}

} // namespace ui
