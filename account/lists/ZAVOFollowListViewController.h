#pragma once
// ZAVOFollowListViewController: "关注列表" (follow type 0, the users `uid`
// follows) or "粉丝列表" (1, that user's fans) with its list below the
// title bar. Any type other than 1 is the follow list.
#include "frame/base/ZAVOBaseViewController.h"

#include <cstdint>
#include <memory>

class ZAVOFollowListTableView;

class ZAVOFollowListViewController : public ZAVOBaseViewController {
public:
    int32_t uid() const { return m_uid; }
    void setUid(int32_t uid) { m_uid = uid; }
    uint32_t followType() const { return m_followType; }
    void setFollowType(uint32_t type) { m_followType = type; }

    // Made on first read.
    const std::shared_ptr<ZAVOFollowListTableView>& followListTableView();

    std::string className() const override { return "ZAVOFollowListViewController"; }

protected:
    void viewDidLoad() override;

private:
    int32_t m_uid = 0;
    uint32_t m_followType = 0;
    std::shared_ptr<ZAVOFollowListTableView> m_followListTableView;
};
