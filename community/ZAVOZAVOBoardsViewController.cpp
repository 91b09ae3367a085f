/*
 * Makes the boards list on first use, adds it to the page and starts its refresh on load, then
 * leaves the upload to Board when the page goes.
 */
#include "community/ZAVOZAVOBoardsViewController.h"

#include "community/ZAVOBoardsListTableView.h"
#include "service/community/Board.h"

const std::shared_ptr<ZAVOBoardsListTableView>& ZAVOZAVOBoardsViewController::boardsListView()
{
    if (!m_boardsListView) {
        // Measured once, at the first call, so the title view must already have its frame then.
        double top = titleView()->bottom();
        m_boardsListView = ui::View::make<ZAVOBoardsListTableView>(
            ui::Rect { 0, top, view()->width(), view()->height() - top });
    }
    return m_boardsListView;
}

void ZAVOZAVOBoardsViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(boardsListView());
    boardsListView()->refreshWithShowLoading(true);
}

void ZAVOZAVOBoardsViewController::viewWillDisappear(bool animated)
{
    ZAVOBaseViewController::viewWillDisappear(animated);
    Board::asynUploadAcccountFollowBoards();
}
