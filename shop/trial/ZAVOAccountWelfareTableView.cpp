/*
 * Shows stored TryOrder objects through a fetched results controller, while refresh() and
 * retrieveMore() ask the service for the first or a further page and pass the outcome to the base
 * class's blocks.
 */
#include "shop/trial/ZAVOAccountWelfareTableView.h"

#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/shop/TryOrder.h"
#include "shop/ZAVOShopPageSupport.h"
#include "shop/trial/ZAVOAccountWelfareTableCell.h"

using namespace platform::store;

namespace {

using ZAVOShopPageSupport::kPageSize;

} // namespace

ZAVOAccountWelfareTableView::ZAVOAccountWelfareTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    registerCellClass<ZAVOAccountWelfareTableCell>(ZAVOAccountWelfareTableCell::kReuseIdentifier);
}

void ZAVOAccountWelfareTableView::initfetchedResultsController()
{
    // The cache goes before a controller is built under the same name, so that nothing kept from
    // an earlier fetch is used.
    FetchedResultsController::deleteCacheWithName(std::string(kCacheName));
    // Ascending id stands for oldest first; createTime plays no part, so order 3 comes before
    // order 4 even if it was created later.
    auto request = FetchRequest::of<TryOrder>({}, { SortDescriptor("tryOrderId", true) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOAccountWelfareTableView::refresh()
{
    TryOrder::retrieveTryOrderWithSuccess(refreshSuccessWithHasMoreBlock(), refreshFailureBlock());
}

void ZAVOAccountWelfareTableView::retrieveMore()
{
    TryOrder::retrieveMoreTryOrderWithcurPage(currPage(), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOAccountWelfareTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Applications open nothing.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
