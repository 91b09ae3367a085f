/*
 * Places the article table below the title bar, over the rest of the view's height, and starts its
 * first load once the view has loaded.
 */
#include "knowledge/ZAVOKnowLedgeListViewController.h"

ZAVOKnowLedgeListViewController::ZAVOKnowLedgeListViewController() = default;

void ZAVOKnowLedgeListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    const double top = titleView()->bottom();
    m_tableView = ui::View::make<ZAVOKnowLedgeListTableView>(ui::Rect { 0, top, view()->width(), view()->height() - top });
    view()->addSubview(m_tableView);
    m_tableView->refreshWithShowLoading(true);
}
