#pragma once
// ZAVOMedalListViewController: "勋章列表", one user's level and medals
// below the title bar, loaded (with the loading form) when the list is
// made. Without a usable `userUid` nothing is sent and the head shows no
// figures.
#include "frame/base/ZAVOBaseViewController.h"

#include <cstdint>
#include <memory>

class ZAVOMedalListTableView;

class ZAVOMedalListViewController : public ZAVOBaseViewController {
public:
    int32_t userUid() const { return m_userUid; }
    void setUserUid(int32_t uid) { m_userUid = uid; }
    const std::shared_ptr<ZAVOMedalListTableView>& medalListTableView();

    std::string className() const override { return "ZAVOMedalListViewController"; }

protected:
    void viewDidLoad() override;

private:
    int32_t m_userUid = 0;
    std::shared_ptr<ZAVOMedalListTableView> m_medalListTableView;
};
