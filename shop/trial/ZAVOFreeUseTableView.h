#pragma once
// ZAVOFreeUseTableView: the free trials, latest start first, 20 to a page;
// what the store holds shows before any answer. A row opens the trial's
// page in every state.
#include "frame/base/ZAVOBaseViewWithTableView.h"

class ZAVOFreeUseTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "TryItemCache";

    explicit ZAVOFreeUseTableView(ui::Rect frame = {});

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOFreeUseTableView"; }
};
