#pragma once
// ZAVOCycleScrollView: an endless horizontal pager. It shows a circular run
// of pages (after the last comes the first), lets the user swipe both ways
// and moves one page on by itself every interval. It holds at most three
// page views, the previous, the current and the next page side by side in
// a paging scroll view three pages wide; after every page change it asks
// its page source for the three again and re-centres on the middle one.
//
// The automatic advance is a repeating timer paused and resumed by its fire
// date: paused at creation, resumed one interval after the pages are set
// and after a drag ends. The timer holds the pager weakly and is
// invalidated when the pager goes. With no pages nothing is asked of the
// page source, whatever the scroll view does.
#include "frame/base/ZAVOScrollDelegateRelay.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/View.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ZAVOCycleScrollView : public ui::View {
public:
    // (page wanted, current page) -> the view of that page.
    using FetchContentView = std::function<std::shared_ptr<ui::View>(int32_t pageIndex, int32_t currentPageIndex)>;
    using TotalPagesCount = std::function<int32_t()>;
    using TapAction = std::function<void(int32_t pageIndex)>;

    explicit ZAVOCycleScrollView(ui::Rect frame);
    // With a paused repeating timer of that period (none for 0 or less).
    ZAVOCycleScrollView(ui::Rect frame, double animationDuration);
    ~ZAVOCycleScrollView() override;

    // Starts over at page 0 with the count the callback gives now (the
    // callback is not kept); with 1 or more pages lays them out and resumes
    // the advance one period later.
    void setTotalPagesCount(const TotalPagesCount& totalPagesCount);
    void setFetchContentViewAtIndex(FetchContentView source) { m_fetchContentViewAtIndex = std::move(source); }
    void setTapActionBlock(TapAction action) { m_tapActionBlock = std::move(action); }
    void pauseScroll();
    void resumeScroll();

    void configContentViews();
    void setScrollViewContentDataSource();
    int32_t getValidNextPageIndexWithPageIndex(int32_t index) const;
    void animationTimerDidFired();
    void contentViewTapAction();

    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView);
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    int32_t currentPageIndex() const { return m_currentPageIndex; }
    int32_t totalPageCount() const { return m_totalPageCount; }
    const std::vector<std::shared_ptr<ui::View>>& contentViews() const { return m_contentViews; }
    const std::shared_ptr<platform::Timer>& animationTimer() const { return m_animationTimer; }
    double animationDuration() const { return m_animationDuration; }

    std::string className() const override { return "ZAVOCycleScrollView"; }

private:
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ZAVOScrollDelegateRelay> m_scrollDelegate;
    FetchContentView m_fetchContentViewAtIndex;
    TapAction m_tapActionBlock;
    int32_t m_currentPageIndex = 0;
    int32_t m_totalPageCount = 0;
    std::vector<std::shared_ptr<ui::View>> m_contentViews;
    std::shared_ptr<platform::Timer> m_animationTimer;
    double m_animationDuration = 0;
    // Callbacks handed to the timer and to the page views' recognisers
    // check that the pager still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
