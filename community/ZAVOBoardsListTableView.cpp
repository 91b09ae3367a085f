/*
 * Lists the stored boards: the constructor registers the row class, installs a results controller
 * over the store and then updates the no-content view. Pulling to refresh asks the service for the
 * boards, with the base list's blocks handling the outcome, and a tapped row passes its board id
 * to the router.
 */
#include "community/ZAVOBoardsListTableView.h"

#include "community/ZAVOBoardsListCell.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/FetchedResultsController.h"
#include "service/community/Board.h"

using namespace platform::store;

ZAVOBoardsListTableView::ZAVOBoardsListTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    registerCellClass<ZAVOBoardsListCell>(ZAVOBoardsListCell::kReuseIdentifier);
    // This class's own member: the list is whole enough for it here.
    ZAVOBoardsListTableView::initfetchedResultsController();
    checkNoContentView();
}

void ZAVOBoardsListTableView::initfetchedResultsController()
{
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<Board>(key("isInitLocalBoard") == true, { SortDescriptor("orderId", true) });
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    // The list holds the controller before the first fetch runs, so it is already in place when
    // results come in.
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOBoardsListTableView::refresh()
{
    Board::retrieveAllSuccess(refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOBoardsListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A null object or one that is not a Board fails the cast, and the tap opens nothing.
    if (auto board = std::dynamic_pointer_cast<Board>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().gotoBoardWithBoardId(board->boardId());
}
