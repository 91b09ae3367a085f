#pragma once
// ZAVOZAVOBoardsViewController: the boards page "禾禾帮": every board with
// its subscribe toggle, refreshed with the loading HUD when the page
// loads. When the page goes away it uploads the followed set whenever the
// user changed it here or elsewhere (also an empty set), without waiting.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>

class ZAVOBoardsListTableView;

class ZAVOZAVOBoardsViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "禾禾帮";

    // Made on first use, below the title bar.
    const std::shared_ptr<ZAVOBoardsListTableView>& boardsListView();

    std::string className() const override { return "ZAVOZAVOBoardsViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<ZAVOBoardsListTableView> m_boardsListView;
};
