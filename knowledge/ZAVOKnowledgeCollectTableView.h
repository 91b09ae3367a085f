#pragma once
// ZAVOKnowledgeCollectTableView: the articles a user has collected, for the
// collections page, newest article id first, as compact rows. It always
// starts empty: making it forgets the stored favourites, shows the loading
// HUD and asks the service at once. A tap opens the article's page.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOKnowledgeCollectTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "FavArticlCache";
    static constexpr size_t kPageSize = 20;

    // `initWithFrame:withUid:`
    ZAVOKnowledgeCollectTableView(ui::Rect frame, int32_t accountUid);

    int32_t accountUid() const { return m_accountUid; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOKnowledgeCollectTableView"; }

private:
    int32_t m_accountUid;
};
