#pragma once
// ZAVOWelfareViewController: "禾禾活动专区", what a signed-in user can get
// for free: the list of hot activities under the welfare header, "金币商城"
// in the title bar (the gold market) and the floating "我的福利" (the
// user's trial applications). The page loads once, when it is built; a
// pull on the list loads again.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"

#include <memory>

class ZAVOHotActivityTableView;

class ZAVOWelfareViewController : public ZAVOBaseViewController {
public:
    const std::shared_ptr<ui::Button>& rightButton();
    const std::shared_ptr<ZAVOHotActivityTableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ui::Button>& myWelfareButton();

    std::string className() const override { return "ZAVOWelfareViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ZAVOHotActivityTableView> m_tableView;
    std::shared_ptr<ui::Button> m_myWelfareButton;
};
