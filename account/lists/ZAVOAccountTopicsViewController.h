#pragma once
// ZAVOAccountTopicsViewController: a user's topics, "我的发帖" on one's own
// page, else "%@的发帖" with the nickname. It hosts the board's topic list
// made by name ("ZAVOBoardTopicListTableView": board 0, topic type 3, the
// user's uid) under the title bar and starts its first load at once, with
// the loading HUD.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>

class Account;

class ZAVOAccountTopicsViewController : public ZAVOBaseViewController {
public:
    static constexpr int64_t kUserTopicsType = 3;

    ZAVOAccountTopicsViewController();

    const std::shared_ptr<Account>& account() const { return m_account; }
    // On a loaded page the title follows the new account (a user fetched
    // after the page opened).
    void setAccount(std::shared_ptr<Account> account);
    // Null while no list of that name is registered.
    const std::shared_ptr<ui::View>& TopicListtableView();

    std::string className() const override { return "ZAVOAccountTopicsViewController"; }

protected:
    void viewDidLoad() override;

private:
    void showTitle();

    std::shared_ptr<Account> m_account;
    std::shared_ptr<ui::View> m_topicListtableView;
    bool m_madeList = false;
};
