#pragma once
// ZAVOMessageCenterTableView: the list of one kind of message (the row of
// the kind table its index path names): the stored records of the kind's
// entity, newest first, filtered by the kind's predicate, loaded from the
// service page by page. A successful first page clears the kind's counter
// of new items (after the list took the page); a failed one, and further
// pages, leave it. A row's tap opens its question, post or conversation;
// the received answers' buttons ask the owner (cellMethodProtocol) to
// accept, appreciate or reply.
//
// A next page is marked by the last listed record that carries a mark
// (seqId, lastMessageTime of 1 or more); a record without one still shows.
// An index path outside the table makes an empty list that asks nothing.
// Main loop only.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "messages/ZAVOMainMessageData.h"

#include <functional>
#include <memory>
#include <optional>

class cellMethodProtocol;

class ZAVOMessageCenterTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kBackgroundImage = "messageBack";
    static constexpr int64_t kPageLimit = 20;
    static constexpr int64_t kTopicType = 6;

    ZAVOMessageCenterTableView(ui::Rect frame, ui::IndexPath indexpath);

    std::shared_ptr<cellMethodProtocol> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<cellMethodProtocol> delegate) { m_delegate = std::move(delegate); }
    const ui::IndexPath& indexPath() const { return m_indexPath; }
    // The kind's row of the table, none outside it.
    const ZAVOMainMessageData::Row* tableInfoDic() const { return m_tableInfoDic; }
    const std::function<void()>& selectBlock() const { return m_selectBlock; }
    void setSelectBlock(std::function<void()> block) { m_selectBlock = std::move(block); }

    // Shows the loading HUD or dismisses it, then refreshes.
    void refreshWithShowLoading(bool showLoading) override;

    void initfetchedResultsController() override;
    void refresh() override;
    void retrieveMore() override;

    // The next page's mark of the listed records, none when no record has
    // one.
    std::optional<int64_t> nextPageMark();

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOMessageCenterTableView"; }

private:
    void attachAnswerActions(ui::TableViewCell& cell, const platform::store::ObjectPtr& answer);
    void callOwner(const std::string& action, std::vector<std::any> parameter);

    std::weak_ptr<cellMethodProtocol> m_delegate;
    ui::IndexPath m_indexPath;
    const ZAVOMainMessageData::Row* m_tableInfoDic = nullptr;
    std::function<void()> m_selectBlock;
};
