#pragma once
// ZAVORankViewController: "排行榜", a grid of six square buttons in rows
// of three (side: a third of the screen's width), one per ranking; each
// opens its ranking through the router. Lines of grey 240 run at the right
// of every button but the last column's and under every button but the
// last row's; the grid sits 20 below the top of its scroll view.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

class ZAVOBaseView;

class ZAVORankViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kPrefix = "排行榜-";

    const std::shared_ptr<ui::ScrollView>& aScrollView();
    const std::shared_ptr<ZAVOBaseView>& rankCategoriesView();
    // The image names of the six categories, in grid order.
    const std::vector<std::string>& rectangulars();
    // The grid's buttons in order (after the view loaded).
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttons; }

    void createRectangulars(const std::vector<std::string>& names);
    void buttonClick(const ui::Button& button);

    std::string className() const override { return "ZAVORankViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::ScrollView> m_aScrollView;
    std::shared_ptr<ZAVOBaseView> m_rankCategoriesView;
    std::vector<std::string> m_rectangulars;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
};
