#pragma once
// ZAVOMasterTableView: every talent the service recommends ("禾禾达人"),
// newest mark first, paged by the talents' sequence numbers, one
// ZAVOMasterCell each with its follow button. A row opens the talent's
// profile.
//
// After each first page the talents the user already follows are marked:
// from the user's follow rows (`Fans`), fetched first when the store has
// none; a marked talent's account gets `followStatus` 1 and its `Follows`
// row status 1 (made when missing), and the rows are drawn again.
//
// Follow, through ZAVOFollowAction: a guest gets the login prompt and
// nothing is sent; else "follow/create.json" or, for a talent the button
// shows followed, "follow/delete.json", one request per talent at a time
// (a double tap follows once), through Account's follow and unfollow,
// which keep her stored relations in step wherever a follow starts; the
// row is drawn again. Outcomes show as HUD messages unless
// `viewDissappear` is set.
#include "frame/base/ZAVOBaseViewWithTableView.h"

class ZAVOMasterCell;

class ZAVOMasterTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "TalentDTOCache";

    explicit ZAVOMasterTableView(ui::Rect frame);

    bool viewDissappear() const { return m_viewDissappear; }
    void setViewDissappear(bool value) { m_viewDissappear = value; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void setMasterCell(ZAVOMasterCell& cell, const ui::IndexPath& indexPath);
    // Marks the talents the current user follows (above).
    void markFollowedTalents();

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOMasterTableView"; }

private:
    // Whether a follow row was marked.
    bool applyFollowMarks();

    bool m_viewDissappear = false;
};
