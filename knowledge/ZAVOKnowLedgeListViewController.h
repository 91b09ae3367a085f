#pragma once
// ZAVOKnowLedgeListViewController: "知识锦囊", the service's knowledge
// articles by group (ZAVOKnowLedgeListTableView), fetched when the page is
// made.
#include "frame/base/ZAVOBaseViewController.h"
#include "knowledge/ZAVOKnowLedgeListTableView.h"

#include <memory>

class ZAVOKnowLedgeListViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "知识锦囊";

    ZAVOKnowLedgeListViewController();

    const std::shared_ptr<ZAVOKnowLedgeListTableView>& tableView() const { return m_tableView; }

    std::string className() const override { return "ZAVOKnowLedgeListViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOKnowLedgeListTableView> m_tableView;
};
