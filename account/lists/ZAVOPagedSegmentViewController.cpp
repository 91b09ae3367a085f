/*
 * Runs a segment bar and a pager whose lists are made on demand. A tap reaches selectSegment()
 * through the bar's block, while a swipe is handed to the bar, which follows the pager. Bar and
 * pager are built on first use, the pager from the bar's bottom edge and the number of titles, so
 * the titles have to be final before either getter is called.
 */
#include "account/lists/ZAVOPagedSegmentViewController.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/ui/core/Screen.h"

ZAVOPagedSegmentViewController::ZAVOPagedSegmentViewController(std::vector<std::string> titles, Again again, bool loadsNewList)
    : m_titles(std::move(titles))
    , m_again(again)
    , m_loadsNewList(loadsNewList)
{
}

ZAVOPagedSegmentViewController::~ZAVOPagedSegmentViewController()
{
    // The pager is shared and may outlive the page, so it must not keep the page as delegate. The
    // member is tested directly because scrollView() would build a pager here.
    if (m_scrollView)
        m_scrollView->setDelegate({});
}

const std::shared_ptr<ZAVOTopSegementView>& ZAVOPagedSegmentViewController::segementView()
{
    if (!m_segementView) {
        // The page owns the bar and the bar owns the block; a strong pointer would close the
        // circle and neither would be freed.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        double top = titleView() ? titleView()->bottom() : 0;
        m_segementView = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, top, ui::Screen::main().bounds().width(), kSegmentHeight },
            [weak](uint32_t index) {
                if (auto self = std::dynamic_pointer_cast<ZAVOPagedSegmentViewController>(weak.lock()))
                    self->selectSegment(index);
            });
        m_segementView->refreshMenusWithTitleArray(m_titles);
    }
    return m_segementView;
}

const std::shared_ptr<ui::ScrollView>& ZAVOPagedSegmentViewController::scrollView()
{
    if (!m_scrollView) {
        ui::Rect bounds = view()->bounds();
        // The pager takes what the bar leaves: in a view 568 high with the bar ending at 99 it is
        // 469 high.
        double top = segementView()->bottom();
        m_scrollView = ZAVOTopSegementView::makePager({ 0, top, bounds.width(), bounds.height() - top },
            static_cast<uint32_t>(m_titles.size()));
        // shared_from_this() needs a page already owned by a shared_ptr, so this getter cannot be
        // used in a constructor.
        m_scrollView->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    }
    return m_scrollView;
}

void ZAVOPagedSegmentViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    view()->addSubview(segementView());
    view()->addSubview(scrollView());
}

std::shared_ptr<ui::View> ZAVOPagedSegmentViewController::tableAtIndex(uint32_t index) const
{
    auto it = m_tableDic.find(tableKey(index));
    return it == m_tableDic.end() ? nullptr : it->second;
}

// Meant for a segment without a list: a second call would replace the entry in m_tableDic while
// the earlier view stayed in the pager.
void ZAVOPagedSegmentViewController::appendTableViewAtIndex(uint32_t index)
{
    const auto& pager = scrollView();
    // Pages lie side by side, so with a pager 320 wide segment 2 starts at 640.
    ui::Rect frame { index * pager->width(), 0, pager->width(), pager->height() };
    // A null list leaves no entry, so the next choice of this segment asks for it again.
    auto table = makeTableAtIndex(index, frame);
    if (!table)
        return;
    table->setFrame(frame);
    pager->addSubview(table);
    m_tableDic[tableKey(index)] = table;
    if (m_loadsNewList)
        if (auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(table))
            list->refreshWithShowLoading(true);
}

void ZAVOPagedSegmentViewController::selectSegment(uint32_t index)
{
    for (auto& [key, table] : m_tableDic)
        if (auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(table))
            list->setScrollToTop(false);
    if (auto table = tableAtIndex(index)) {
        if (auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(table)) {
            list->setScrollToTop(true);
            if (m_again == Again::Reload)
                list->refreshWithShowLoading(false);
        }
    } else {
        appendTableViewAtIndex(index);
    }
    scrollView()->setContentOffset({ index * scrollView()->width(), 0 }, false);
}

void ZAVOPagedSegmentViewController::scrollViewDidEndDecelerating(ui::ScrollView& pager)
{
    segementView()->followPager(pager, static_cast<uint32_t>(m_titles.size()));
}
