#pragma once
// ZAVORecommendShopTableView: the recommended shops of one type (1 good
// shops, 2 popular, 3 new; any other type is listed too) in the service's
// order, paged; a row opens the vendor owner's profile on its shop tab.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVORecommendShopTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "RecommendShopCache";

    ZAVORecommendShopTableView(ui::Rect frame, int64_t recommendShopType);

    int64_t recommendShopType() const { return m_recommendShopType; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVORecommendShopTableView"; }

private:
    int64_t m_recommendShopType;
};
