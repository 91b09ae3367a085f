#pragma once
// ZAVOOtherRankTableView: a statistics rank (answers today 4 and all time
// 5, topic replies today 6, accepted answers today 7 and all time 8). It
// shows that list's cached rows, count descending and reply order on ties,
// each user with the list's own count, and asks the service once, when
// made; the reply replaces the list's rows and the table follows the
// store. A failure shows "获取排行榜列表失败" (nothing for a cancel) and,
// without cached rows, the standard failure in their place, whose "点击重试"
// (or a pull of it) asks again; the empty picture shows only without cached
// rows. No pull of the list or paging.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOOtherRankTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOFetchedResultsProtocol {
public:
    ZAVOOtherRankTableView(ui::Rect frame, int16_t accountType);

    int16_t accountType() const { return m_accountType; }
    bool viewDissappear() const { return m_viewDissappear; }
    void setViewDissappear(bool gone) { m_viewDissappear = gone; }

    void initfetchedResultsController() override;
    // Asks the service for the list (with the loading form while none is
    // cached).
    void pullDate();
    void retryFirstPage() override { pullDate(); }

    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOOtherRankTableView"; }

private:
    int16_t m_accountType;
    bool m_viewDissappear = false;
};
