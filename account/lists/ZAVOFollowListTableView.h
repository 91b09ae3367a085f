#pragma once
// ZAVOFollowListTableView: the users one user follows (follow type 0) or
// that user's fans (1), newest relation first ("seqId" descending), paged
// by the last row's seqId. A row opens the user's profile. On one's own
// list every row carries the follow button; a tap follows or unfollows
// what the row shows, in place (one request per row at a time), and the row
// redraws from the status the follow wrote to it (a follow made on another
// page, a profile's, writes it as well):
//
//   list    status   request              new status
//   fans    1        "follow/create.json" 2
//   fans    2        "follow/delete.json" 1
//   follow  0        "follow/create.json" 2 if it came mutual, else 1
//   follow  1, 2     "follow/delete.json" 0
//
// Making the list forgets only its own cached rows (that owner, that list
// type): other users' lists and the conversations keep theirs. A new list
// therefore starts empty and loads its first page.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class Fans;
class ZAVOFollowTableCell;

class ZAVOFollowListTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kReuseIdentifier = "FansListCell";

    ZAVOFollowListTableView(ui::Rect frame, int32_t uid, uint32_t followType);

    int32_t uid() const { return m_uid; }
    uint32_t followType() const { return m_followType; }
    bool isFansList() const;
    // The list of the current user (the setting "uid").
    bool isOwnList() const;

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void setFansCell(ZAVOFollowTableCell& cell, const ui::IndexPath& indexPath);

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOFollowListTableView"; }

private:
    int16_t fansType() const;
    void follow(const std::shared_ptr<Fans>& row, int32_t status, const std::weak_ptr<ZAVOFollowTableCell>& cell);

    int32_t m_uid;
    uint32_t m_followType;
};
