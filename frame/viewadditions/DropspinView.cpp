/*
 * Runs the pull-to-refresh band above a scroll view's content. Once observing, each offset change
 * goes to scrollViewDidScroll, which moves the state between stopped, triggered and loading;
 * setState then lays out the band, slides the scroll view's top inset and may start the action.
 * stopAnimating leads back: it fades to the logo, returns to stopped and then ends the spin. The
 * delayed steps hold the view weakly, so it may go while they wait. Threshold and insets are
 * measured from m_originalTopInset, the inset at rest.
 */
#include "frame/viewadditions/DropspinView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/lists/ScrollView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Index of a state's entry: "all" stands for stopped where one entry is read.
size_t entryOf(unsigned state) { return state == DropspinView::kStateAll ? 0 : state; }

// Puts `value` into the entries `state` names: kStateAll the first three.
template<class T>
void putPerState(std::vector<T>& entries, unsigned state, const T& value)
{
    if (state == DropspinView::kStateAll) {
        for (size_t i = 0; i < 3 && i < entries.size(); ++i)
            entries[i] = value;
    } else if (state < entries.size()) {
        // A state past the end is ignored. The lists differ in length, three titles but four
        // subtitles and views, so each is checked against its own size.
        entries[state] = value;
    }
}

double now() { return platform::RunLoop::main().now(); }

} // namespace

DropspinView::DropspinView(ui::Rect frame)
    : ui::View(frame)
    , m_titles { "Pull to refresh...", "Release to refresh...", "Loading..." }
    , m_subtitles(4)
    , m_viewForState(4)
{
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    // Centred on the screen's width and not on the frame's, while the height is the frame's.
    double x = (ui::Screen::main().bounds().width() - kCircleSize) / 2;
    ui::Rect circle { x, (frame.height() - kCircleSize) / 2, kCircleSize, kCircleSize };
    m_circleView = ui::View::make<CircleView>(circle);
    addSubview(m_circleView);
    m_logoImgView = ui::View::make<ui::ImageView>(circle);
    m_logoImgView->setImage(ui::Image::imageNamed(kLogoImageName));
    // Lies in the same place as the arc and stays unseen until stopAnimating fades one into the
    // other.
    m_logoImgView->setAlpha(0);
    addSubview(m_logoImgView);
}

DropspinView::~DropspinView() { cancelInsetSlide(); }

// Null before setScrollView and after the scroll view has gone, so callers test it every time.
ui::ScrollView* DropspinView::scrollView() const { return dynamic_cast<ui::ScrollView*>(m_scrollView.lock().get()); }

// The scroll view must already be held by a shared_ptr; before that weak_from_this gives an empty
// pointer.
void DropspinView::setScrollView(ui::ScrollView& scrollView) { m_scrollView = scrollView.weak_from_this(); }

// ---- per-state values ----

void DropspinView::setTitle(const std::optional<std::string>& title, unsigned state)
{
    putPerState(m_titles, state, title.value_or(""));
    setNeedsLayout();
}

void DropspinView::setSubtitle(const std::optional<std::string>& subtitle, unsigned state)
{
    putPerState(m_subtitles, state, subtitle.value_or(""));
    setNeedsLayout();
}

void DropspinView::setCustomView(std::shared_ptr<ui::View> view, unsigned state)
{
    putPerState(m_viewForState, state, view);
    setNeedsLayout();
}

// ---- following the scroll view ----

bool DropspinView::isObserving() const { return m_offsetObservation.isActive(); }

void DropspinView::startObserving()
{
    ui::ScrollView* sv = scrollView();
    // A second call while observing does nothing, so an offset change is handled once.
    if (!sv || isObserving())
        return;
    m_offsetObservation = sv->observe(ui::ScrollViewKey::ContentOffset, [this](ui::ScrollView& s) { scrollViewDidScroll(s.contentOffset()); });
    m_sizeObservation = sv->observe(ui::ScrollViewKey::ContentSize, [this](ui::ScrollView&) {
        layoutSubviews();
        // Puts the band back directly above the content, its lower edge at y 0.
        setFrame({ 0, -kHeight, bounds().width(), kHeight });
    });
    m_frameObservation = sv->observe(ui::ScrollViewKey::Frame, [this](ui::ScrollView&) { layoutSubviews(); });
}

void DropspinView::stopObserving()
{
    m_offsetObservation.reset();
    m_sizeObservation.reset();
    m_frameObservation.reset();
}

void DropspinView::willMoveToSuperview(ui::View* newSuperview)
{
    if (!newSuperview && !isHidden() && isObserving())
        stopObserving();
}

void DropspinView::scrollViewDidScroll(ui::Point contentOffset)
{
    ui::ScrollView* sv = scrollView();
    if (!sv)
        return;
    if (m_state != kStateLoading) {
        // With the frame's top at -60 and a resting inset of 64, the pull triggers beyond an
        // offset of -124.
        double threshold = frame().minY() - m_originalTopInset;
        // Has to be tested first: after the release the content springs back past the threshold,
        // and the last test would turn the trigger into stopped before loading could begin.
        if (!sv->isDragging() && m_state == kStateTriggered)
            setState(kStateLoading);
        else if (contentOffset.y < threshold && sv->isDragging() && m_state == kStateStopped)
            setState(kStateTriggered);
        else if (contentOffset.y >= threshold && m_state != kStateStopped)
            setState(kStateStopped);
        // The arc follows the pull: it starts at about 7.7 points and is
        // whole at about 57.7 (a value of 0 or less draws nothing).
        float pulled = float(1.3 * std::fabs(contentOffset.y));
        // A pull of 30 points gives 39 and so 29/65, about 0.45. This comes after the state change
        // because layoutSubviews may set the arc to 1.
        m_circleView->setProgress(pulled > 75 ? 1.0 : double((pulled - 10) / 65));
        m_circleView->setNeedsDisplay();
    } else {
        ui::EdgeInsets inset = sv->contentInset();
        // While loading, the top inset follows the offset between 0 and the resting inset plus the
        // band. With a resting inset of 0 and a band of 60, an offset of -25 gives 25, -90 gives
        // 60 and 10 gives 0.
        inset.top = std::min(std::max(-sv->contentOffset().y, 0.0), m_originalTopInset + bounds().height());
        setInsetAtOnce(inset);
    }
}

// ---- states ----

void DropspinView::setState(unsigned state)
{
    // Offset changes arrive in quick succession; without this each could restart the inset slide.
    if (state == m_state)
        return;
    unsigned previous = m_state;
    // Stored before layoutSubviews, which reads it to choose the view and to start the spin.
    m_state = state;
    layoutSubviews();
    switch (state) {
    case kStateLoading: {
        setScrollViewContentInsetForLoading();
        m_isAnimating = true;
        // Only a loading that follows a trigger calls the action. triggerRefresh therefore passes
        // through triggered first, while startAnimating from stopped shows the spin alone.
        if (previous == kStateTriggered) {
            std::weak_ptr<ui::View> weak = weak_from_this();
            platform::DispatchQueue::main().after(kActionDelay, [weak] {
                auto self = std::static_pointer_cast<DropspinView>(weak.lock());
                if (self && self->m_actionHandler) {
                    // Called through a copy, so the handler may replace m_actionHandler while it
                    // runs.
                    auto action = self->m_actionHandler;
                    action();
                }
            });
        }
        break;
    }
    case kStateStopped:
    case kStateAll:
        m_isAnimating = false;
        resetScrollViewContentInset();
        break;
    default:
        break;
    }
}

void DropspinView::layoutSubviews()
{
    // The view on show may belong to the previous state, so all are taken out before the current
    // one is added.
    for (auto& view : m_viewForState)
        if (view)
            view->removeFromSuperview();
    size_t entry = entryOf(m_state);
    if (entry < m_viewForState.size() && m_viewForState[entry]) {
        auto& custom = m_viewForState[entry];
        addSubview(custom);
        ui::Size band = bounds().size, size = custom->bounds().size;
        // Centred and rounded to whole points: a view 101 wide in a band of 320 starts at 110 and
        // not at 109.5.
        custom->setFrame({ std::round((band.width - size.width) / 2), std::round((band.height - size.height) / 2), size.width,
            size.height });
        return;
    }
    if (m_state == kStateLoading) {
        roateCircleView();
    } else {
        m_circleView->setProgress(1);
        m_circleView->setNeedsDisplay();
    }
}

void DropspinView::triggerRefresh()
{
    setState(kStateTriggered);
    startAnimating();
}

void DropspinView::startAnimating()
{
    ui::ScrollView* sv = scrollView();
    // At offset 0 the band is out of sight, so it is scrolled into view and the flag tells
    // stopAnimating to scroll back. At another offset the position is left alone, now and at the
    // end.
    if (sv && std::fabs(sv->contentOffset().y) < FLT_EPSILON) {
        sv->setContentOffset({ sv->contentOffset().x, -bounds().height() }, true);
        m_wasTriggeredByUser = false;
    } else {
        m_wasTriggeredByUser = true;
    }
    setState(kStateLoading);
}

void DropspinView::stopAnimating()
{
    if (!m_isAnimating)
        return;
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::Animator::animate(kFadeDuration, [this] {
        m_logoImgView->setAlpha(1);
        m_circleView->setAlpha(0);
    }, [weak](bool) {
        // The logo stays for one more fade time before the band closes.
        platform::DispatchQueue::main().after(kFadeDuration, [weak] {
            auto self = std::static_pointer_cast<DropspinView>(weak.lock());
            if (!self)
                return;
            self->setState(kStateStopped);
            if (!self->m_wasTriggeredByUser) {
                if (ui::ScrollView* sv = self->scrollView())
                    sv->setContentOffset({ sv->contentOffset().x, -self->m_originalTopInset }, true);
            }
            self->stopCircleView();
        });
    });
}

// ---- the arc ----

void DropspinView::roateCircleView()
{
    // layoutSubviews comes here again whenever the size or frame changes during loading; the flag
    // keeps the spin from being added anew.
    if (m_isRoating)
        return;
    m_isRoating = true;
    ui::BasicAnimation spin;
    spin.property = ui::AnimatedProperty::Rotation;
    // A quarter turn in 0.25 seconds makes one turn a second. Being cumulative, each round goes on
    // from the last instead of jumping back to the start, and the linear curve keeps the speed
    // even.
    spin.to = { M_PI / 2 };
    spin.duration = 0.25;
    spin.repeatCount = ui::Animator::kInfinity;
    spin.cumulative = true;
    spin.removedOnCompletion = false;
    spin.curve = ui::AnimationCurve::Linear;
    ui::Animator::add(m_circleView, kRotateAnimationKey, spin);
}

void DropspinView::stopCircleView()
{
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::DispatchQueue::main().after(kFadeDuration, [weak] {
        auto self = std::static_pointer_cast<DropspinView>(weak.lock());
        if (!self)
            return;
        ui::Animator::removeAllAnimations(self->m_circleView.get());
        // The spin never changed the arc's own turn: it shows upright again.
        self->m_circleView->setTransform({});
        self->m_circleView->setAlpha(1);
        self->m_logoImgView->setAlpha(0);
        // Cleared only once the animation is gone, so that the next loading can add it again.
        self->m_isRoating = false;
    });
}

// ---- insets ----

void DropspinView::setScrollViewContentInsetForLoading()
{
    ui::ScrollView* sv = scrollView();
    if (!sv)
        return;
    ui::EdgeInsets inset = sv->contentInset();
    // The same limits as in scrollViewDidScroll, but reached by a slide.
    inset.top = std::min(std::max(-sv->contentOffset().y, 0.0), m_originalTopInset + bounds().height());
    setScrollViewContentInset(inset);
}

void DropspinView::resetScrollViewContentInset()
{
    ui::ScrollView* sv = scrollView();
    if (!sv)
        return;
    ui::EdgeInsets inset = sv->contentInset();
    inset.top = m_originalTopInset;
    setScrollViewContentInset(inset);
}

void DropspinView::setScrollViewContentInset(const ui::EdgeInsets& inset)
{
    ui::ScrollView* sv = scrollView();
    if (!sv)
        return;
    // Ends a slide under way, so two timers never write the inset in turn. The new one starts from
    // the inset as it is now and so does not jump.
    cancelInsetSlide();
    m_slideFrom = sv->contentInset();
    m_slideTo = inset;
    m_slideStart = now();
    std::weak_ptr<ui::View> weak = weak_from_this();
    m_insetTimer = platform::Timer::scheduled(ui::Animator::kFrameInterval, true, [weak](platform::Timer& timer) {
        if (auto self = std::static_pointer_cast<DropspinView>(weak.lock()))
            self->slideInsetStep();
        else
            timer.invalidate();
    });
}

void DropspinView::slideInsetStep()
{
    ui::ScrollView* sv = scrollView();
    if (!sv) {
        cancelInsetSlide();
        return;
    }
    // Measured by the clock and not by counting ticks, so late ticks do not lengthen the slide.
    double t = std::clamp((now() - m_slideStart) / kInsetDuration, 0.0, 1.0);
    double p = ui::animationCurveValue(ui::AnimationCurve::EaseInOut, t);
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    ui::EdgeInsets inset { mix(m_slideFrom.top, m_slideTo.top), mix(m_slideFrom.left, m_slideTo.left),
        mix(m_slideFrom.bottom, m_slideTo.bottom), mix(m_slideFrom.right, m_slideTo.right) };
    // The last step sets the target itself, free of rounding from the mix.
    if (t >= 1)
        inset = m_slideTo;
    sv->setContentInset(inset);
    // Content resting above a shrinking top edge moves with it.
    if (m_slideTo.top < m_slideFrom.top && !sv->isDragging() && !sv->isDecelerating()
        && sv->contentOffset().y < -inset.top)
        sv->setContentOffset({ sv->contentOffset().x, -inset.top });
    if (t >= 1)
        cancelInsetSlide();
}

void DropspinView::setInsetAtOnce(const ui::EdgeInsets& inset)
{
    // Otherwise the timer's next tick would overwrite the inset set here.
    cancelInsetSlide();
    if (ui::ScrollView* sv = scrollView())
        sv->setContentInset(inset);
}

void DropspinView::cancelInsetSlide()
{
    if (m_insetTimer)
        m_insetTimer->invalidate();
    m_insetTimer.reset();
}
