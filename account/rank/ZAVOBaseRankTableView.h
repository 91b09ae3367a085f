#pragma once
// ZAVOBaseRankTableView: the coin ranks (yesterday's, type 10; all time,
// 11) and the counsellors (9) in one table of rank rows. The list is asked
// for once, when the table first counts its rows, and kept in `accounts`;
// an empty reply shows the empty picture and asks no more. A failure shows
// "获取排行榜列表失败" (nothing for a cancel) and, in place of the rows,
// the standard failure, whose "点击重试" (or a pull of it) asks again. No
// pull of the list or paging. A row opens the user's profile unless the name is empty
// or the guest's ("禾禾访客").
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Account;

class ZAVOBaseRankTableView : public ZAVOBaseViewWithTableView {
public:
    ZAVOBaseRankTableView(ui::Rect frame, int16_t accountType);

    int16_t accountType() const { return m_accountType; }
    // While set, follow results show no message.
    bool viewDissappear() const { return m_viewDissappear; }
    void setViewDissappear(bool gone) { m_viewDissappear = gone; }
    // The list; the first read asks the service for it.
    const std::vector<std::shared_ptr<Account>>& accounts();
    // What a failure of the list does (a new handler at each read).
    std::function<void(const platform::Error&)> noContentViewBlock();

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void checkNoContentView() override;
    void retryFirstPage() override;

    std::string className() const override { return "ZAVOBaseRankTableView"; }

private:
    int16_t m_accountType;
    bool m_viewDissappear = false;
    bool m_asked = false;
    std::vector<std::shared_ptr<Account>> m_accounts;
};
