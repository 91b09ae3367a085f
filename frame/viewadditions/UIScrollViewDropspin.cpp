/*
 * Attaches a pull-to-refresh band to a scroll view and finds it again by searching the subviews,
 * so no separate pointer is kept. Adding a band ends by showing it, which starts its observing;
 * hiding stops that and resets the inset.
 */
#include "frame/viewadditions/UIScrollViewDropspin.h"

#include "platform/ui/lists/ScrollView.h"

namespace UIScrollViewDropspin {

void addPullToRefreshWithActionHandler(ui::ScrollView& scrollView, DropspinView::ActionHandler handler, unsigned position)
{
    if (pullToRefreshView(scrollView))
        return;
    double h = DropspinView::kHeight;
    // The negative y puts the band just above the content's origin, out of sight until the user
    // pulls down.
    auto band = ui::View::make<DropspinView>(ui::Rect { 0, -h, scrollView.bounds().width(), h });
    band->setPullToRefreshActionHandler(std::move(handler));
    band->setScrollView(scrollView);
    scrollView.addSubview(band);
    // The resting insets are recorded before the band is shown and starts to observe.
    band->setOriginalTopInset(scrollView.contentInset().top);
    band->setOriginalBottomInset(scrollView.contentInset().bottom);
    band->setPosition(position);
    setShowsPullToRefresh(scrollView, true);
}

void triggerPullToRefresh(ui::ScrollView& scrollView)
{
    if (DropspinView* band = pullToRefreshView(scrollView))
        band->triggerRefresh();
}

DropspinView* pullToRefreshView(const ui::ScrollView& scrollView)
{
    for (auto& subview : scrollView.subviews())
        if (auto* band = dynamic_cast<DropspinView*>(subview.get()))
            return band;
    return nullptr;
}

void setShowsPullToRefresh(ui::ScrollView& scrollView, bool shows)
{
    DropspinView* band = pullToRefreshView(scrollView);
    if (!band)
        return;
    band->setHidden(!shows);
    if (shows) {
        // Showing a band that already observes skips this block, so it is not registered twice and
        // its frame is left alone.
        if (!band->isObserving()) {
            band->startObserving();
            double h = DropspinView::kHeight;
            band->setFrame({ 0, -h, scrollView.bounds().width(), h });
        }
    } else if (band->isObserving()) {
        band->stopObserving();
        band->resetScrollViewContentInset();
    }
}

bool showsPullToRefresh(const ui::ScrollView& scrollView)
{
    DropspinView* band = pullToRefreshView(scrollView);
    return !band || !band->isHidden();
}

} // namespace UIScrollViewDropspin
