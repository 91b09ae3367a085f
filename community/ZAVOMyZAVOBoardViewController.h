#pragma once
// ZAVOMyZAVOBoardViewController: the my-boards page "我的帮帮团": the
// banners and the grid of the boards the user follows (ZAVOMyBoardView,
// refreshed on every appearance) and the button "订阅更多" at the foot,
// which opens the boards page.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>

class ZAVOMyBoardView;

class ZAVOMyZAVOBoardViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "我的帮帮团";
    static constexpr const char* kMoreTitle = "订阅更多";

    // Made on first use.
    const std::shared_ptr<ZAVOMyBoardView>& myboardView();
    const std::shared_ptr<ui::Button>& moreButton();

    std::string className() const override { return "ZAVOMyZAVOBoardViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOMyBoardView> m_myboardView;
    std::shared_ptr<ui::Button> m_moreButton;
};
