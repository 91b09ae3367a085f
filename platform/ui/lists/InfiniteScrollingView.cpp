/*
 * Follows a scroll view through observations and turns its movement into the footer's states.
 * add() attaches the footer and setShowing() widens the inset and subscribes; offset changes then
 * go to scrollViewDidScroll(), size and frame changes to place(). State changes all pass through
 * setState(), which lays the band out at once and runs the handler when a triggered pull becomes a
 * loading one.
 */
#include "platform/ui/lists/InfiniteScrollingView.h"

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/lists/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

InfiniteScrollingView& InfiniteScrollingView::add(ScrollView& scrollView, Handler handler)
{
    if (auto* existing = of(scrollView))
        return *existing;
    auto footer = View::make<InfiniteScrollingView>(Rect { 0, scrollView.contentSize().height, scrollView.bounds().width(), kHeight });
    footer->m_handler = std::move(handler);
    // Read before setShowing() adds the band, as this is the value that hiding puts back.
    footer->m_originalBottomInset = scrollView.contentInset().bottom;
    footer->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    // Has to come before setShowing(), which finds the scroll view through the superview and would
    // otherwise change nothing but the flag and visibility.
    scrollView.addSubview(footer);
    footer->setShowing(true);
    return *footer;
}

InfiniteScrollingView* InfiniteScrollingView::of(const ScrollView& scrollView)
{
    for (auto& subview : scrollView.subviews())
        if (auto* footer = dynamic_cast<InfiniteScrollingView*>(subview.get()))
            return footer;
    return nullptr;
}

InfiniteScrollingView::InfiniteScrollingView(Rect frame)
    : View(frame)
{
    m_spinner = View::make<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    m_spinner->setHidesWhenStopped(true);
    m_spinner->sizeToFit();
    addSubview(m_spinner);
}

InfiniteScrollingView::~InfiniteScrollingView() = default;

ScrollView* InfiniteScrollingView::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void InfiniteScrollingView::setShowing(bool showing)
{
    ScrollView* sv = scrollView();
    m_showing = showing;
    setHidden(!showing);
    if (!sv)
        return;
    if (showing) {
        // Computed from the saved inset rather than the current one, so showing twice adds 60
        // points once.
        setBottomInset(*sv, m_originalBottomInset + kHeight);
        observe(*sv);
        place(*sv);
    } else {
        // Observation ends before the inset shrinks, so an offset change caused by that cannot
        // start a loading.
        stopObserving();
        setBottomInset(*sv, m_originalBottomInset);
        setState(InfiniteScrollingState::Stopped);
    }
}

void InfiniteScrollingView::setBottomInset(ScrollView& sv, double bottom)
{
    // Reads the current insets first, to keep the other three edges as they are.
    EdgeInsets inset = sv.contentInset();
    inset.bottom = bottom;
    sv.setContentInset(inset);
}

void InfiniteScrollingView::observe(ScrollView& sv)
{
    // The three observations are set and reset together, so the first one answers for all.
    if (m_offsetObservation.isActive())
        return;
    m_offsetObservation = sv.observe(ScrollViewKey::ContentOffset, [this](ScrollView& s) { scrollViewDidScroll(s); });
    m_sizeObservation = sv.observe(ScrollViewKey::ContentSize, [this](ScrollView& s) { place(s); });
    m_frameObservation = sv.observe(ScrollViewKey::Frame, [this](ScrollView& s) { place(s); });
}

void InfiniteScrollingView::stopObserving()
{
    m_offsetObservation.reset();
    m_sizeObservation.reset();
    m_frameObservation.reset();
}

void InfiniteScrollingView::willMoveToSuperview(View* newSuperview)
{
    if (!newSuperview)
        stopObserving();
}

void InfiniteScrollingView::place(ScrollView& sv)
{
    setFrame({ 0, sv.contentSize().height, sv.bounds().width(), kHeight });
    setNeedsLayout();
}

void InfiniteScrollingView::scrollViewDidScroll(ScrollView& sv)
{
    // While loading, the bounce back and further drags are ignored; the state is left through
    // setState() from stopAnimating() or hiding.
    if (m_state == InfiniteScrollingState::Loading)
        return;
    // Content of 1000 in a 480-point view ends at offset 520; content of 200 gives 0. The footer's
    // own inset is not counted, so the pull triggers before the whole band is in view.
    double end = std::max(0.0, sv.contentSize().height - sv.bounds().height());
    double y = sv.contentOffset().y;
    // Comes first so that a release wins over the return below the end: the first offset change
    // after the finger lifts starts the loading, wherever the offset is by then.
    if (!sv.isDragging() && m_state == InfiniteScrollingState::Triggered)
        setState(InfiniteScrollingState::Loading);
    else if (y > end && sv.isDragging() && m_state == InfiniteScrollingState::Stopped)
        setState(InfiniteScrollingState::Triggered);
    else if (y <= end && m_state != InfiniteScrollingState::Stopped)
        setState(InfiniteScrollingState::Stopped);
}

void InfiniteScrollingView::setState(InfiniteScrollingState state)
{
    // All is a selector for custom views with the value 10; kept as a state it would index past
    // the three entries in layoutSubviews().
    if (state == InfiniteScrollingState::All)
        state = InfiniteScrollingState::Stopped;
    // A repeated state does nothing, so the handler cannot run twice for one loading.
    if (state == m_state)
        return;
    InfiniteScrollingState previous = m_state;
    m_state = state;
    setNeedsLayout();
    // Shows the new look before the handler runs, as the handler may change the state again.
    layoutIfNeeded();
    if (state == InfiniteScrollingState::Loading && previous == InfiniteScrollingState::Triggered && m_handler) {
        // Holds a reference until the handler returns, in case removing the footer drops the last
        // other one.
        auto keep = weak_from_this().lock();
        auto handler = m_handler; // the handler may take the footer away
        handler();
    }
}

void InfiniteScrollingView::startAnimating() { setState(InfiniteScrollingState::Loading); }

void InfiniteScrollingView::stopAnimating() { setState(InfiniteScrollingState::Stopped); }

void InfiniteScrollingView::setCustomView(std::shared_ptr<View> view, InfiniteScrollingState state)
{
    // Takes the old view out of the band before its entry is replaced. With All, the same view
    // fills all three entries.
    auto put = [this, &view](size_t index) {
        if (m_customViews[index])
            m_customViews[index]->removeFromSuperview();
        m_customViews[index] = view;
    };
    if (state == InfiniteScrollingState::All) {
        for (size_t i = 0; i < m_customViews.size(); ++i)
            put(i);
    } else if (size_t(state) < m_customViews.size()) {
        put(size_t(state));
    }
    setNeedsLayout();
}

View* InfiniteScrollingView::customView(InfiniteScrollingState state) const
{
    size_t index = size_t(state);
    return index < m_customViews.size() ? m_customViews[index].get() : nullptr;
}

void InfiniteScrollingView::layoutSubviews()
{
    // Every custom view goes first and the current one is added back after, which also works when
    // several states share a view.
    for (auto& view : m_customViews)
        if (view)
            view->removeFromSuperview();
    Size band = bounds().size;
    auto centre = [&band](View& v) {
        Size size = v.bounds().size;
        // Rounded to whole points: a 100 by 33 view in a 320 by 60 band lands at x 110 and y 14,
        // from 13.5.
        v.setFrame({ std::round((band.width - size.width) / 2), std::round((band.height - size.height) / 2), size.width,
            size.height });
    };
    auto& custom = m_customViews[size_t(m_state)];
    if (custom) {
        // The spinner hides when stopped, so it does not show behind the custom view.
        m_spinner->stopAnimating();
        addSubview(custom);
        centre(*custom);
        return;
    }
    centre(*m_spinner);
    if (m_state == InfiniteScrollingState::Loading)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
}

} // namespace ui
