#pragma once
// ZAVOKnowLedgeListTableView: every stored article (the day's articles and
// favourites too, until the first page replaces them all), in sections by
// article group, highest group first and newest first inside a group, as
// large cards under a grey band naming the group. Pull to refresh asks for
// the first page, which replaces every stored article; the footer asks for
// the next pages while a page brought 20 or more. A tap opens the
// article's page.
#include "frame/base/ZAVOBaseViewWithTableView.h"

class ZAVOKnowLedgeListTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "article";
    static constexpr double kHeaderHeight = 34;
    static constexpr const char* kHeaderImageName = "时间图标";

    explicit ZAVOKnowLedgeListTableView(ui::Rect frame = {});

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;

    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOKnowLedgeListTableView"; }
};
