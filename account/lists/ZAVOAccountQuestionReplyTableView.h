#pragma once
// ZAVOAccountQuestionReplyTableView: one user's answers (type 0, `Answer`
// rows of the user's list) or the user's accepted answers (type 1,
// `AcceptedAnswer` rows loaded for that user), newest first in the reply
// row. Only answers the service numbered show. The accepted list hands
// its owner to every row. It loads nothing by itself.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>
#include <memory>

class Account;

class ZAVOAccountQuestionReplyTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    ZAVOAccountQuestionReplyTableView(ui::Rect frame, uint32_t accountQuestionReplytype, std::shared_ptr<Account> account);

    uint32_t accountQuestionReplytype() const { return m_type; }
    const std::shared_ptr<Account>& account() const { return m_account; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOAccountQuestionReplyTableView"; }

private:
    int32_t uid() const;

    uint32_t m_type;
    std::shared_ptr<Account> m_account;
};
