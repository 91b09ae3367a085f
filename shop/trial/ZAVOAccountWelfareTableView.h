#pragma once
// ZAVOAccountWelfareTableView: the user's free-trial applications, oldest
// first, 20 to a page. The host (the welfare part's "我的福利社") sizes it
// and loads it once; a tap on a row does nothing.
#include "frame/base/ZAVOBaseViewWithTableView.h"

class ZAVOAccountWelfareTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "TryOrderCache";

    explicit ZAVOAccountWelfareTableView(ui::Rect frame = {});

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAccountWelfareTableView"; }
};
