#pragma once
// ZAVOTopicCollectTableView: the posts a user keeps as favourites, for the
// collections page, drawn by ZAVOTopicCell. It always starts empty: making
// it forgets the cached favourites, shows the loading HUD and asks the
// service at once ("queryUid"); next pages go by the last row's
// "maxSeqId". A tapped post opens with list type 6.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOTopicCollectTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "topicList";
    static constexpr int64_t kTopicType = 6;

    ZAVOTopicCollectTableView(ui::Rect frame, int32_t accountUid);

    int32_t accountUid() const { return m_accountUid; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOTopicCollectTableView"; }

private:
    int32_t m_accountUid;
};
