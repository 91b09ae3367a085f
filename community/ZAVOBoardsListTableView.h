#pragma once
// ZAVOBoardsListTableView: every board of the community, in the service's
// order ("isInitLocalBoard", by `orderId`), one ZAVOBoardsListCell each
// with its subscribe toggle; pull to refresh asks for all boards again
// (there are no further pages). A tapped row opens the board.
#include "frame/base/ZAVOBaseViewWithTableView.h"

class ZAVOBoardsListTableView : public ZAVOBaseViewWithTableView,
                                public virtual ZAVOViewControllerProtocol,
                                public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr const char* kCacheName = "BoardCell";

    explicit ZAVOBoardsListTableView(ui::Rect frame);

    void refresh() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOBoardsListTableView"; }
};
