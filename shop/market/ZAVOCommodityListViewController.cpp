/*
 * Shows a table of one category's commodities under the title; the category is passed on only when
 * tableView() first makes the table, so it has to be set before then.
 */
#include "shop/market/ZAVOCommodityListViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "shop/market/ZAVOCommodityListTableView.h"

void ZAVOCommodityListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("商品列表");
    view()->addSubview(tableView());
}

const std::shared_ptr<ZAVOCommodityListTableView>& ZAVOCommodityListViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = ui::View::make<ZAVOCommodityListTableView>(getFullFrameWithoutTitleView(), m_commodityType);
        if (!m_commodityType.empty())
            m_tableView->refreshWithShowLoading(true);
    }
    return m_tableView;
}
