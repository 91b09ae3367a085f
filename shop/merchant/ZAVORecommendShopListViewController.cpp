/*
 * Gives a page its title and its one list view, both chosen by the numeric type. Set the type
 * before the list is first asked for, at the latest before viewDidLoad: the list takes the type
 * when it is made and a later change does not reach it.
 */
#include "shop/merchant/ZAVORecommendShopListViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "shop/merchant/ZAVORecommendShopTableView.h"

const char* ZAVORecommendShopListViewController::titleForType(int64_t type)
{
    switch (type) {
    case 1:
        return "好店推荐";
    case 2:
        return "热门店铺";
    case 3:
        return "新店开张";
    default:
        return "";
    }
}

void ZAVORecommendShopListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(titleForType(m_recommendShopType));
    view()->addSubview(recommoendShopTableView());
}

const std::shared_ptr<ZAVORecommendShopTableView>& ZAVORecommendShopListViewController::recommoendShopTableView()
{
    // Later calls return the same list, so the first load starts at most once.
    if (!m_tableView) {
        m_tableView = ui::View::make<ZAVORecommendShopTableView>(getFullFrameWithoutTitleView(), m_recommendShopType);
        if (m_recommendShopType != 1)
            m_tableView->refreshWithShowLoading(true);
    }
    return m_tableView;
}
