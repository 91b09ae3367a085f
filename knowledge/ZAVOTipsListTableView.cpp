/*
 * Lists the stored tips of one keyword and asks the service for them on refresh. The id read from
 * m_tipsGroup goes into both the request and the store filter, which keeps the two in step; the
 * row methods then take their tips from the fetched results. A group set later reaches the request
 * at the next refresh, but the filter only when the results controller is built again.
 */
#include "knowledge/ZAVOTipsListTableView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "knowledge/ZAVOTipsCell.h"
#include "knowledge/ZAVOTipsGroup.h"
#include "platform/store/Context.h"
#include "service/knowledge/Tips.h"

using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::key;
using platform::store::SortDescriptor;

ZAVOTipsListTableView::ZAVOTipsListTableView(ui::Rect frame, platform::Json tipsGroup)
    : ZAVOBaseViewWithTableView(frame)
    , m_tipsGroup(std::move(tipsGroup))
{
    registerCellClass<ZAVOTipsCell>(ZAVOTipsCell::kReuseIdentifier);
}

void ZAVOTipsListTableView::refresh()
{
    Tips::retrieveTipsWithKeyId(ZAVOTipsGroup::keyIdOf(m_tipsGroup), refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOTipsListTableView::initfetchedResultsController()
{
    // Every keyword uses the same cache name while the filter differs, so cached results are
    // deleted before a controller is built on that name.
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<Tips>(key("keyId") == ZAVOTipsGroup::keyIdOf(m_tipsGroup), { SortDescriptor("seqId", false) });
    auto controller = std::make_shared<FetchedResultsController>(std::move(request),
        platform::store::Context::defaultContext(), std::string(), kCacheName);
    setFetchedResultsController(controller);
    // Fills the rows from the local store; the service is asked only in refresh.
    controller->performFetch();
}

std::shared_ptr<ui::TableViewCell> ZAVOTipsListTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = ZAVOBaseViewWithTableView::cellForRowAtIndexPath(tableView, indexPath);
    // setTipsCell:AtIndexPath: the row keeps a way to the reply composer.
    if (auto tipsCell = std::dynamic_pointer_cast<ZAVOTipsCell>(cell)) {
        // Held weakly, so a cell does not keep a tip alive: once the tip is gone, or if the row's
        // object is no Tips, the reply button does nothing.
        std::weak_ptr<Tips> weakTip = std::dynamic_pointer_cast<Tips>(objectAtIndexPath(indexPath));
        tipsCell->setReplyBlock([weakTip] {
            if (auto tip = weakTip.lock())
                ZAVOViewControllerTransManage::sharedInstance().goToTopicReplyViewControllerWithTopicId(tip->topicId(), nullptr);
        });
    }
    return cell;
}

void ZAVOTipsListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto tip = std::dynamic_pointer_cast<Tips>(objectAtIndexPath(indexPath));
    if (tip && !tip->topicId().empty())
        ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(tip->topicId(), kTopicType);
}
