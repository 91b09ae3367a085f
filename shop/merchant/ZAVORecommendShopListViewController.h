#pragma once
// ZAVORecommendShopListViewController: one list of recommended shops
// below its title ("好店推荐" type 1, "热门店铺" 2, "新店开张" 3, none for
// another type). Type 1 shows what the store holds (the shop tab keeps it)
// until the user pulls; every other type loads at once with the HUD.
#include "frame/base/ZAVOBaseViewController.h"

#include <cstdint>
#include <memory>

class ZAVORecommendShopTableView;

class ZAVORecommendShopListViewController : public ZAVOBaseViewController {
public:
    int64_t recommendShopType() const { return m_recommendShopType; }
    void setRecommendShopType(int64_t type) { m_recommendShopType = type; }
    // Made on first access.
    const std::shared_ptr<ZAVORecommendShopTableView>& recommoendShopTableView();

    static const char* titleForType(int64_t type);

    std::string className() const override { return "ZAVORecommendShopListViewController"; }

protected:
    void viewDidLoad() override;

private:
    int64_t m_recommendShopType = 0;
    std::shared_ptr<ZAVORecommendShopTableView> m_tableView;
};
