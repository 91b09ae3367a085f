#pragma once
// ui::InfiniteScrollingView: the load-more footer of a scroll view, a
// facility the platform's lists commonly get from a small library. Attached
// once to a scroll view, it sits in a band of its own height right below the
// content (the scroll view's bottom inset grows by that band while it
// shows) and moves through three states as the user drags:
//   stopped;
//   triggered: the content is dragged up past its end, the finger still down;
//   loading: released while triggered; the owner's handler runs at once and a
//            spinner turns until the owner calls stopAnimating().
// The end of the content is the offset at which the content's last point
// meets the scroll view's bottom edge, or the top when the content is
// shorter than the view, so that pulling a short list up also asks for more.
//
// A custom view per state (centred in the band) replaces the default look:
// nothing while stopped or triggered, a grey spinner while loading.
//
// The scroll view owns the footer as one of its subviews; of() finds it
// again. It follows the scroll view through ScrollView::observe() while it
// shows, and stops when hidden or taken off the scroll view.
#include "platform/ui/core/View.h"
#include "platform/ui/lists/ScrollViewObservation.h"

#include <array>
#include <functional>
#include <memory>

namespace ui {

class ActivityIndicatorView;
class ScrollView;

enum class InfiniteScrollingState : unsigned { Stopped = 0, Triggered = 1, Loading = 2, All = 10 };

class InfiniteScrollingView : public View {
public:
    static constexpr double kHeight = 60;
    using Handler = std::function<void()>;

    // Attaches a footer with `handler` and shows it. A scroll view that has
    // one keeps it, and its handler.
    static InfiniteScrollingView& add(ScrollView& scrollView, Handler handler);
    // The footer attached to the scroll view, or null.
    static InfiniteScrollingView* of(const ScrollView& scrollView);

    explicit InfiniteScrollingView(Rect frame = {});
    ~InfiniteScrollingView() override;

    // Showing follows the scroll view and adds the band to its bottom inset;
    // hiding stops following, puts the inset back and stops a loading.
    bool isShowing() const { return m_showing; }
    void setShowing(bool showing);

    InfiniteScrollingState state() const { return m_state; }
    bool isAnimating() const { return m_state == InfiniteScrollingState::Loading; }
    // Loading without running the handler.
    void startAnimating();
    // Back to stopped (the owner calls it when its page has come).
    void stopAnimating();

    // All covers the three states; a null view clears the entry.
    void setCustomView(std::shared_ptr<View> view, InfiniteScrollingState state);
    View* customView(InfiniteScrollingState state) const;

    ScrollView* scrollView() const;
    const Handler& handler() const { return m_handler; }

    std::string className() const override { return "InfiniteScrollingView"; }

protected:
    void layoutSubviews() override;
    void willMoveToSuperview(View* newSuperview) override;

private:
    void setState(InfiniteScrollingState state);
    void scrollViewDidScroll(ScrollView& scrollView);
    void place(ScrollView& scrollView);
    void observe(ScrollView& scrollView);
    void stopObserving();
    void setBottomInset(ScrollView& scrollView, double bottom);

    Handler m_handler;
    InfiniteScrollingState m_state = InfiniteScrollingState::Stopped;
    bool m_showing = false;
    double m_originalBottomInset = 0;
    std::array<std::shared_ptr<View>, 3> m_customViews;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    ScrollViewObservation m_offsetObservation;
    ScrollViewObservation m_sizeObservation;
    ScrollViewObservation m_frameObservation;
};

} // namespace ui
