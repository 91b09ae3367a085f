#pragma once
// ui::ScrollView: a view whose bounds origin (the content offset) moves over
// a larger content, as the platform's scroll view. A pan of the finger drags
// the content (rubber-banding past the edges when bouncing is on), a flick
// decelerates, paging snaps to whole pages, and the delegate hears of the
// scroll, the drag and the deceleration. Drags come from the window's input
// through the scroll view's own pan recogniser.
//
// Differences from the platform: no zooming; the deceleration follows a
// fixed exponential decay; the scroll indicators are added as subviews only
// while the content moves.
#include "platform/ui/core/View.h"
#include "platform/ui/lists/ScrollViewObservation.h"

#include <memory>

namespace platform {
class Timer;
}

namespace ui {

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // `targetOffset` may be changed to end the deceleration elsewhere.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetOffset)
    {
        (void)scrollView, (void)velocity, (void)targetOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) { (void)scrollView, (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView)
    {
        (void)scrollView;
        return true;
    }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) { (void)scrollView; }
};

class ScrollView : public View {
public:
    // Speed (points per second) below which a released drag does not move on.
    static constexpr double kMinimumFlickSpeed = 50;
    // Fraction of the velocity kept per millisecond while decelerating.
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    static constexpr double kScrollAnimationDuration = 0.3;

    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets() const { return m_indicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { m_indicatorInsets = insets; }

    // Offsets the content may rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool b) { m_alwaysBounceVertical = b; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool b) { m_alwaysBounceHorizontal = b; }
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVertical = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontal = shows; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays) { m_delaysContentTouches = delays; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // Scrolls just enough to show `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);
    // Ends a drag, deceleration or scrolling animation where it stands.
    void stopScrolling();
    // The status-bar tap: scrolls to the top the one scroll view of the
    // window that scrolls to top; nothing when there are several or none.
    static bool scrollToTopInWindow(View& window);

    // Observers of the content offset, the content size and the frame
    // (ScrollViewObservation.h); the registration lasts as long as the token.
    [[nodiscard]] ScrollViewObservation observe(ScrollViewKey key, ScrollViewObservation::Callback callback);
    size_t observationCount(ScrollViewKey key) const { return m_observers->count(key); }

    std::string className() const override { return "ScrollView"; }

protected:
    void boundsDidChange(const Rect& old) override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Subclasses hear every change of the offset (before the delegate).
    virtual void contentOffsetDidChange() {}

private:
    friend class ScrollViewPan;
    void panChanged(PanGestureRecognizer& pan);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point clampOffset(Point p) const;
    Point rubberBand(Point p) const;
    void startDeceleration(Point target, double duration, bool exponential, bool fromDrag);
    void decelerationTick();
    void finishDeceleration();
    void showIndicators(bool show);
    void placeIndicators();

    Size m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_indicatorInsets;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsVertical = true;
    bool m_showsHorizontal = true;
    bool m_scrollsToTop = true;
    bool m_delaysContentTouches = true;
    double m_decelerationRate = kDecelerationRateNormal;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_animatingScroll = false;
    Point m_dragStartOffset;
    bool m_dragHorizontal = true;
    bool m_dragVertical = true;

    // Deceleration (or paging snap): from, to, start time and duration.
    Point m_decelFrom;
    Point m_decelTo;
    double m_decelStart = 0;
    double m_decelDuration = 0;
    double m_decelK = 0;
    bool m_decelExponential = false;
    bool m_decelFromDrag = false;
    // A release past an edge springs back to the edge as the insets stand
    // at each step, so an inset changed meanwhile moves the end too.
    bool m_decelBounce = false;
    std::shared_ptr<platform::Timer> m_timer;

    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::weak_ptr<ScrollViewDelegate> m_delegate;
    std::shared_ptr<View> m_verticalIndicator;
    std::shared_ptr<View> m_horizontalIndicator;
    std::shared_ptr<ScrollViewObservers> m_observers = std::make_shared<ScrollViewObservers>();
};

} // namespace ui
