#pragma once
// ZAVOAccountQuestionViewController: "%@的提问" with the user's nickname
// (one's own too), the segments "全部问题" and "等待采纳" over one
// ZAVOAccountQuestionTableView each. Choosing a segment again reloads its
// first page, since both lists share the author's cached questions.
#include "account/lists/ZAVOPagedSegmentViewController.h"

class Account;

class ZAVOAccountQuestionViewController : public ZAVOPagedSegmentViewController {
public:
    ZAVOAccountQuestionViewController();

    const std::shared_ptr<Account>& account() const { return m_account; }
    void setAccount(std::shared_ptr<Account> account) { m_account = std::move(account); }

    std::string className() const override { return "ZAVOAccountQuestionViewController"; }

protected:
    void viewDidLoad() override;
    std::shared_ptr<ui::View> makeTableAtIndex(uint32_t index, ui::Rect frame) override;

private:
    std::shared_ptr<Account> m_account;
};
