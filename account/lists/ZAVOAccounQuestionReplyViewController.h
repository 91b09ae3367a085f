#pragma once
// ZAVOAccounQuestionReplyViewController: "%@的回答" with the user's
// nickname, the segments "全部回答" and "被采纳回答" over one
// ZAVOAccountQuestionReplyTableView each. A list loads its first page when
// made; choosing its segment again only shows it.
#include "account/lists/ZAVOPagedSegmentViewController.h"

class Account;

class ZAVOAccounQuestionReplyViewController : public ZAVOPagedSegmentViewController {
public:
    ZAVOAccounQuestionReplyViewController();

    const std::shared_ptr<Account>& account() const { return m_account; }
    void setAccount(std::shared_ptr<Account> account) { m_account = std::move(account); }

    std::string className() const override { return "ZAVOAccounQuestionReplyViewController"; }

protected:
    void viewDidLoad() override;
    std::shared_ptr<ui::View> makeTableAtIndex(uint32_t index, ui::Rect frame) override;

private:
    std::shared_ptr<Account> m_account;
};
