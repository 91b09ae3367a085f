#pragma once
// ZAVOFreeUseViewController: "免费试用", the free trials below the title
// bar, reloaded on every appearance (the loading HUD the first time only).
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>

class ZAVOFreeUseTableView;

class ZAVOFreeUseViewController : public ZAVOBaseViewController {
public:
    // Made on first read.
    const std::shared_ptr<ZAVOFreeUseTableView>& tableView();

    std::string className() const override { return "ZAVOFreeUseViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOFreeUseTableView> m_tableView;
};
