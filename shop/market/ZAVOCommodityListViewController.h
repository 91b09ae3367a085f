#pragma once
// ZAVOCommodityListViewController: "商品列表", the commodities of one
// category below the title bar, loaded at once with the loading HUD.
// Without a category the page opens empty and asks for nothing.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>
#include <string>

class ZAVOCommodityListTableView;

class ZAVOCommodityListViewController : public ZAVOBaseViewController {
public:
    const std::string& commodityType() const { return m_commodityType; }
    void setCommodityType(std::string type) { m_commodityType = std::move(type); }
    // Made on first read.
    const std::shared_ptr<ZAVOCommodityListTableView>& tableView();

    std::string className() const override { return "ZAVOCommodityListViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::string m_commodityType;
    std::shared_ptr<ZAVOCommodityListTableView> m_tableView;
};
