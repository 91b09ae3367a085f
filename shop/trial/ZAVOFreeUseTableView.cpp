/*
 * Lists stored TryItem objects through a fetched results controller, while refresh and
 * retrieveMore ask TryItem for new data and hand it the inherited success and failure blocks. Rows
 * use the cell class registered in the constructor, and a tapped row leaves through
 * ZAVOTryItemAction.
 */
#include "shop/trial/ZAVOFreeUseTableView.h"

#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/shop/TryItem.h"
#include "shop/ZAVOShopPageSupport.h"
#include "shop/trial/ZAVOFreeUserTableCell.h"
#include "shop/trial/ZAVOTryItemAction.h"

using namespace platform::store;

namespace {

using ZAVOShopPageSupport::kPageSize;

} // namespace

ZAVOFreeUseTableView::ZAVOFreeUseTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    registerCellClass<ZAVOFreeUserTableCell>(ZAVOFreeUserTableCell::kReuseIdentifier);
}

void ZAVOFreeUseTableView::initfetchedResultsController()
{
    // The cache saved under this name is dropped before a controller with the same name is built,
    // so the fetch below cannot start from results kept for an earlier request.
    FetchedResultsController::deleteCacheWithName(std::string(kCacheName));
    auto request = FetchRequest::of<TryItem>({}, { SortDescriptor("startTime", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOFreeUseTableView::refresh()
{
    TryItem::retrieveTryItemWithsuccess(refreshSuccessWithHasMoreBlock(), refreshFailureBlock());
}

void ZAVOFreeUseTableView::retrieveMore()
{
    TryItem::retrieveMoreTyrItemWithcurPage(currPage(), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOFreeUseTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Deselecting comes before the cast, so the row loses its highlight even when the object there
    // is no TryItem and nothing opens.
    tableView.deselectRowAtIndexPath(indexPath, false);
    // The trial's id stays whole: narrowed, a large id would open another
    // trial's page.
    if (auto item = std::dynamic_pointer_cast<TryItem>(objectAtIndexPath(indexPath)))
        ZAVOTryItemAction::gotoFreeUseDetail(item->detailUrl(), item->tryItemId());
}
