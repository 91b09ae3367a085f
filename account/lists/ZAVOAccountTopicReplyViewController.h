#pragma once
// ZAVOAccountTopicReplyViewController: a user's replies to topics, "我的回帖"
// on one's own page, else "%@的回帖"; its list loads at once with the
// loading HUD.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>

class Account;
class ZAVOAccountTopicReplyTableView;

class ZAVOAccountTopicReplyViewController : public ZAVOBaseViewController {
public:
    ZAVOAccountTopicReplyViewController();

    const std::shared_ptr<Account>& account() const { return m_account; }
    // On a loaded page the title follows the new account (a user fetched
    // after the page opened).
    void setAccount(std::shared_ptr<Account> account);
    const std::shared_ptr<ZAVOAccountTopicReplyTableView>& TopicReplytableView();

    std::string className() const override { return "ZAVOAccountTopicReplyViewController"; }

protected:
    void viewDidLoad() override;

private:
    void showTitle();

    std::shared_ptr<Account> m_account;
    std::shared_ptr<ZAVOAccountTopicReplyTableView> m_topicReplytableView;
};
