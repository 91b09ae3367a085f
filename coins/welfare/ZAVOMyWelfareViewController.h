#pragma once
// ZAVOMyWelfareViewController: "我的福利社", the user's free-trial
// applications (the shop's list, made by name) under the title bar; loaded
// on the first appearance only.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>

class ZAVOMyWelfareViewController : public ZAVOBaseViewController {
public:
    // Made on first read; null while the list is not built.
    const std::shared_ptr<ui::View>& tableView();

    std::string className() const override { return "ZAVOMyWelfareViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ui::View> m_tableView;
};
