/*
 * Builds a tab bar over a horizontal pager and fills the pager's slots on demand. The first page
 * is added when the view is about to appear, the second by a tab tap or by the first scroll to the
 * right. Every path goes through the same map of pages, so a page is made once and keeps its rows
 * while the user moves between tabs.
 */
#include "knowledge/ZAVOEditDateViewSettingController.h"

#include "knowledge/ZAVOCalculateDateTableView.h"
#include "knowledge/ZAVOEnterDateTableView.h"

#include <algorithm>

ZAVOEditDateViewSettingController::ZAVOEditDateViewSettingController() = default;

ZAVOEditDateViewSettingController::~ZAVOEditDateViewSettingController() = default;

void ZAVOEditDateViewSettingController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    auto& title = titleView();
    title->setTitle(kTitle);

    // The tab bar is owned by this controller and holds the callback, so a strong pointer in it
    // would form a cycle and keep both alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_segementView = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, title->bottom(), view()->width(), kSegmentHeight },
        [weak](uint32_t index) {
            if (auto self = std::static_pointer_cast<ZAVOEditDateViewSettingController>(weak.lock()))
                self->selectSegment(index);
        });
    m_segementView->refreshMenusWithTitleArray({ "选择预产期", "计算预产期" });
    view()->addSubview(m_segementView);

    const double top = m_segementView->bottom();
    m_scrollView = ZAVOTopSegementView::makePager({ 0, top, view()->width(), view()->height() - top }, kPageCount);
    // The aliasing pointer shares ownership with the controller but points at its delegate base;
    // it needs the controller to be held by a shared_ptr already.
    m_scrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(shared_from_this(), this));
    view()->addSubview(m_scrollView);
}

void ZAVOEditDateViewSettingController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Made when the page first shows; coming back (after an alert) keeps
    // what the user entered.
    appendTableViewAtIndex(0);
}

void ZAVOEditDateViewSettingController::appendTableViewAtIndex(uint32_t index)
{
    // A reference to the map's slot, so assigning to it below stores the page. The lookup may
    // leave an empty slot, which is why readers of the map test for null.
    auto& kept = m_tableDic[tableKey(index)];
    if (kept || !m_scrollView)
        return;
    // Pages lie side by side: at width 375, index 1 starts at x = 375.
    const ui::Rect frame { index * m_scrollView->width(), 0, m_scrollView->width(), m_scrollView->height() };
    if (index == 0)
        kept = ui::View::make<ZAVOEnterDateTableView>(frame);
    else
        kept = ui::View::make<ZAVOCalculateDateTableView>(frame);
    m_scrollView->addSubview(kept);
}

void ZAVOEditDateViewSettingController::selectSegment(uint32_t index)
{
    index = std::min(index, kPageCount - 1);
    // Clears the flag on all pages before the selected one gets it, so two pages never hold it
    // together.
    for (auto& [key, page] : m_tableDic)
        if (page)
            page->setScrollToTop(false);
    if (auto& page = m_tableDic[tableKey(index)])
        page->setScrollToTop(true);
    else
        appendTableViewAtIndex(index);
    m_scrollView->setContentOffset({ index * m_scrollView->width(), 0 }, false);
}

void ZAVOEditDateViewSettingController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    m_segementView->followPager(scrollView, kPageCount);
}

void ZAVOEditDateViewSettingController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // Offsets at or below zero show nothing of the second page, as at rest on the first or when
    // pulled past its left edge.
    if (&scrollView != m_scrollView.get() || scrollView.contentOffset().x <= 0)
        return;
    if (!m_tableDic[tableKey(1)]) {
        appendTableViewAtIndex(1);
        m_tableDic[tableKey(1)]->layoutIfNeeded();
    }
}
