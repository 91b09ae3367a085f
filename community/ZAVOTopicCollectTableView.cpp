/*
 * Feeds the favourites table from a fetched results controller over stored posts marked isFav,
 * highest seqId first. The constructor clears the old favourites and builds that controller before
 * it sends the first request, so the table has its source when the reply comes. First and later
 * pages are asked for through Topic, and their outcome goes to the base class's success and
 * failure blocks.
 */
#include "community/ZAVOTopicCollectTableView.h"

#include "community/ZAVOTopicCell.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/community/Topic.h"

using namespace platform::store;

namespace {

constexpr size_t kFavouritePageSize = 20;

} // namespace

ZAVOTopicCollectTableView::ZAVOTopicCollectTableView(ui::Rect frame, int32_t accountUid)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountUid(accountUid)
{
    registerCellClass<ZAVOTopicCell>(ZAVOTopicCell::kReuseIdentifier);
    // This class's own members: the list is whole enough for them here.
    ZAVOTopicCollectTableView::initfetchedResultsController();
    if (!hasData()) {
        HUDZAVOAddition::showLoading();
        ZAVOTopicCollectTableView::refresh();
    }
}

void ZAVOTopicCollectTableView::initfetchedResultsController()
{
    // The list always starts from the service: favourites shown before may
    // have been dropped since.
    auto& context = Context::defaultContext();
    // This must run before the fetch below. Once the old rows are deleted that fetch finds
    // nothing, hasData() is false, and the constructor goes on to ask the service.
    for (auto& stale : context.fetch<Topic>(key("isFav") == true))
        context.deleteObject(stale);
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<Topic>(key("isFav") == true, { SortDescriptor("seqId", false) }, kFavouritePageSize);
    request.fetchBatchSize = kFavouritePageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), context, std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOTopicCollectTableView::refresh()
{
    Topic::retrieveFavWithQueryUid(m_accountUid, refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOTopicCollectTableView::retrieveMore()
{
    // Rows are sorted by falling seqId, so the last one holds the lowest: with 700 down to 681
    // loaded the mark is 681. With no rows it stays 0.
    int64_t mark = 0;
    if (auto controller = fetchedResultsController()) {
        auto rows = controller->fetchedObjects();
        if (auto last = rows.empty() ? nullptr : std::dynamic_pointer_cast<Topic>(rows.back()))
            mark = last->seqId();
    }
    Topic::retrieveMoreFavWithWithQueryUid(m_accountUid, mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOTopicCollectTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A row whose object is missing or no Topic ignores the tap.
    if (auto topic = std::dynamic_pointer_cast<Topic>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(topic->topicId(), kTopicType);
}
