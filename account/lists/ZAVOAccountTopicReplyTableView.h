#pragma once
// ZAVOAccountTopicReplyTableView: one user's replies to topics, newest
// first by post time, in the reply row; a row opens its topic (type 6).
// Only replies the service numbered show. Rows sort by post time, so the
// next page's mark is the smallest seqId of the author's cached replies,
// not the last row's: no page is skipped or repeated.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>
#include <memory>

class Account;

class ZAVOAccountTopicReplyTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kReuseIdentifier = "AccountTopicReplyCell";
    static constexpr int64_t kTopicType = 6;

    ZAVOAccountTopicReplyTableView(ui::Rect frame, std::shared_ptr<Account> account);

    const std::shared_ptr<Account>& account() const { return m_account; }
    // The next page's "maxSeqId" (0 without cached replies).
    int64_t nextPageMark() const;

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAccountTopicReplyTableView"; }

private:
    int32_t uid() const;

    std::shared_ptr<Account> m_account;
};
