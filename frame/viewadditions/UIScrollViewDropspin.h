#pragma once
// The app's pull-to-refresh additions to the platform's scroll view
// ("Dropspin" of UIScrollView), as free functions taking the scroll view
// first.
//
// The band (DropspinView) is one of the scroll view's subviews, which own
// it; pullToRefreshView() finds it there, so a band taken off its scroll
// view is no longer its band.
#include "frame/viewadditions/DropspinView.h"

#include <functional>

namespace ui {
class ScrollView;
}

namespace UIScrollViewDropspin {

// Attaches a band with `handler` in the 60 points above the content, notes
// the scroll view's insets as they are now and shows the band. A scroll
// view that has a band keeps it and its action. The scroll view must be
// owned by a shared pointer (views always are).
void addPullToRefreshWithActionHandler(ui::ScrollView& scrollView, DropspinView::ActionHandler handler,
    unsigned position = DropspinView::kPositionTop);
// Triggered, then loading: the action runs 0.55 s later.
void triggerPullToRefresh(ui::ScrollView& scrollView);
DropspinView* pullToRefreshView(const ui::ScrollView& scrollView);
// Showing follows the scroll view (one registration per key) and places the
// band; hiding stops following and slides the top inset back.
void setShowsPullToRefresh(ui::ScrollView& scrollView, bool shows);
// True unless the band is hidden (also when there is none).
bool showsPullToRefresh(const ui::ScrollView& scrollView);

} // namespace UIScrollViewDropspin
