#pragma once
// ZAVOQuestionCollectTableView: the questions a user has collected, for the
// collections page. It always starts empty: making it forgets the cached
// favourites, shows the loading HUD and asks the service at once. It uses
// the base list's standard callbacks.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOQuestionCollectTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    ZAVOQuestionCollectTableView(ui::Rect frame, int32_t accountUid);

    int32_t accountUid() const { return m_accountUid; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOQuestionCollectTableView"; }

private:
    int32_t m_accountUid;
};
