/*
 * Keeps three page views in a paging scroll view and rests with the middle one in sight. A swipe
 * or the timer moves the offset; scrollViewDidScroll notices when a neighbour has fully arrived,
 * steps the index and calls configContentViews, which fetches the views anew and jumps back to the
 * middle. The jump is meant to go unseen, as the same page stands in both places. A single page is
 * laid out alone at offset 0. The page source has to be set before setTotalPagesCount, which lays
 * out the pages at once.
 */
#include "frame/widgets/ZAVOCycleScrollView.h"

#include "service/support/additions/NSTimerControl.h"
#include "service/support/additions/NSTimerZAVOAddition.h"

#include <algorithm>
#include <cmath>

namespace {
// The recogniser the pager put on a page view, found again on the next
// rebuild so that a view shown again gets no second one.
constexpr const char* kTapKey = "ZAVOCycleScrollViewTap";
} // namespace

ZAVOCycleScrollView::ZAVOCycleScrollView(ui::Rect frame) : ui::View(frame)
{
    setAutoresizesSubviews(true);
    m_scrollView = ui::View::make<ui::ScrollView>(bounds());
    m_scrollView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setContentSize({ 3 * m_scrollView->width(), m_scrollView->height() });
    m_scrollView->setContentOffset({ m_scrollView->width(), 0 });
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setScrollsToTop(false);
    m_scrollDelegate = std::make_shared<ZAVOScrollDelegateRelay>();
    // The pager owns the relay, so these may hold the pager plainly.
    m_scrollDelegate->didScroll = [this](ui::ScrollView& s) { scrollViewDidScroll(s); };
    m_scrollDelegate->willBeginDragging = [this](ui::ScrollView& s) { scrollViewWillBeginDragging(s); };
    m_scrollDelegate->didEndDragging = [this](ui::ScrollView& s, bool d) { scrollViewDidEndDragging(s, d); };
    m_scrollDelegate->didEndDecelerating = [this](ui::ScrollView& s) { scrollViewDidEndDecelerating(s); };
    m_scrollView->setDelegate(m_scrollDelegate);
    addSubview(m_scrollView);
}

ZAVOCycleScrollView::ZAVOCycleScrollView(ui::Rect frame, double animationDuration) : ZAVOCycleScrollView(frame)
{
    if (animationDuration <= 0)
        return;
    m_animationDuration = animationDuration;
    std::weak_ptr<bool> alive = m_alive;
    m_animationTimer = platform::Timer::scheduled(animationDuration, true, [this, alive](platform::Timer&) {
        if (alive.lock())
            animationTimerDidFired();
    });
    NSTimerControl::pauseTimer(*m_animationTimer);
}

ZAVOCycleScrollView::~ZAVOCycleScrollView()
{
    if (m_animationTimer)
        m_animationTimer->invalidate();
}

void ZAVOCycleScrollView::setTotalPagesCount(const TotalPagesCount& totalPagesCount)
{
    m_currentPageIndex = 0;
    m_totalPageCount = totalPagesCount ? totalPagesCount() : 0;
    if (m_totalPageCount < 1)
        return;
    configContentViews();
    resumeScroll();
}

void ZAVOCycleScrollView::pauseScroll()
{
    if (m_animationTimer)
        NSTimerControl::pauseTimer(*m_animationTimer);
}

void ZAVOCycleScrollView::resumeScroll()
{
    if (m_animationTimer)
        NSTimerZAVOAddition::resumeTimerAfterTimeInterval(*m_animationTimer, m_animationDuration);
}

// Wraps just one step beyond either end: with 4 pages -1 gives 3 and 4 gives 0, while other values
// pass through unchanged. That is enough because the callers ask for the current index plus or
// minus 1.
int32_t ZAVOCycleScrollView::getValidNextPageIndexWithPageIndex(int32_t index) const
{
    if (index == -1)
        return m_totalPageCount - 1;
    if (index == m_totalPageCount)
        return 0;
    return index;
}

void ZAVOCycleScrollView::setScrollViewContentDataSource()
{
    int32_t previous = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
    int32_t next = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
    m_contentViews.clear();
    if (!m_fetchContentViewAtIndex)
        return;
    double w = m_scrollView->width(), h = m_scrollView->height();
    if (m_totalPageCount == 1) {
        m_contentViews.push_back(m_fetchContentViewAtIndex(m_currentPageIndex, m_currentPageIndex));
        m_scrollView->setContentSize({ w, h });
        return;
    }
    // The order is the slot order, left to right. With two pages the previous and next index are
    // equal and the source is asked twice for that page; it has to return separate views, as one
    // view can hold only one origin.
    m_contentViews.push_back(m_fetchContentViewAtIndex(previous, m_currentPageIndex));
    m_contentViews.push_back(m_fetchContentViewAtIndex(m_currentPageIndex, m_currentPageIndex));
    m_contentViews.push_back(m_fetchContentViewAtIndex(next, m_currentPageIndex));
    m_scrollView->setContentSize({ 3 * w, h });
}

void ZAVOCycleScrollView::configContentViews()
{
    // Iterates over a copy, since removal changes the scroll view's own list.
    for (auto& v : std::vector(m_scrollView->subviews()))
        v->removeFromSuperview();
    setScrollViewContentDataSource();
    double w = m_scrollView->width();
    std::weak_ptr<bool> alive = m_alive;
    for (size_t i = 0; i < m_contentViews.size(); ++i) {
        auto& view = m_contentViews[i];
        // A null page leaves its slot empty; the others keep their places because the origin comes
        // from i.
        if (!view)
            continue;
        view->setUserInteractionEnabled(true);
        if (auto* old = view->associatedValue(kTapKey))
            view->removeGestureRecognizer(std::any_cast<std::shared_ptr<ui::TapGestureRecognizer>>(*old).get());
        auto tap = std::make_shared<ui::TapGestureRecognizer>([this, alive](ui::GestureRecognizer&) {
            if (alive.lock())
                contentViewTapAction();
        });
        view->addGestureRecognizer(tap);
        view->setAssociatedValue(kTapKey, tap);
        view->setOrigin({ static_cast<double>(i) * w, 0 });
        m_scrollView->addSubview(view);
    }
    m_scrollView->setContentOffset({ m_contentViews.size() > 1 ? w : 0, 0 });
}

// The index is left to scrollViewDidScroll: at width 320 the offset glides from 320 to 640, which
// there counts as one page forward.
void ZAVOCycleScrollView::animationTimerDidFired()
{
    ui::Point p = m_scrollView->contentOffset();
    m_scrollView->setContentOffset({ p.x + m_scrollView->width(), p.y }, true);
}

void ZAVOCycleScrollView::contentViewTapAction()
{
    if (m_tapActionBlock) {
        // A copy, so that the block may call setTapActionBlock without destroying itself while it
        // runs.
        auto block = m_tapActionBlock;
        block(m_currentPageIndex);
    }
}

void ZAVOCycleScrollView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // Without pages the index arithmetic has nothing to point at.
    if (m_totalPageCount < 1)
        return;
    // Truncated toward zero: at width 320, 639.6 becomes 639 and is not yet the next page, while
    // 0.7 becomes 0 and already counts as the previous page.
    auto x = static_cast<int64_t>(std::trunc(scrollView.contentOffset().x));
    // A single page has no neighbour to reach, so a pull of 1 point already rebuilds it; index 0 +
    // 1 equals the count and wraps to 0.
    double threshold = m_totalPageCount == 1 ? 1 : 2 * scrollView.width();
    if (x >= threshold) {
        m_currentPageIndex = getValidNextPageIndexWithPageIndex(m_currentPageIndex + 1);
        configContentViews();
    }
    if (x <= 0) {
        m_currentPageIndex = getValidNextPageIndexWithPageIndex(m_currentPageIndex - 1);
        configContentViews();
    }
}

void ZAVOCycleScrollView::scrollViewWillBeginDragging(ui::ScrollView&) { pauseScroll(); }

// Resumes whether or not the scroll view still glides; the wait is a full period, counted from the
// release.
void ZAVOCycleScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool) { resumeScroll(); }

void ZAVOCycleScrollView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    scrollView.setContentOffset({ m_totalPageCount == 1 ? 0 : scrollView.width(), 0 }, true);
}
