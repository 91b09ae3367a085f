/*
 * Puts one user's medal list below the title bar and makes it on first use, starting the load only
 * for a uid above 0.
 */
#include "account/rank/ZAVOMedalListViewController.h"

#include "account/rank/ZAVOMedalListTableView.h"
#include "frame/base/ZAVOTitleView.h"

void ZAVOMedalListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("勋章列表");
    view()->addSubview(medalListTableView());
}

const std::shared_ptr<ZAVOMedalListTableView>& ZAVOMedalListViewController::medalListTableView()
{
    // The uid is read only here, so it must be set before the first call; a later setUserUid does
    // not reach the list.
    if (!m_medalListTableView) {
        ui::Rect bounds = view()->bounds();
        double top = titleView() ? titleView()->bottom() : 0;
        m_medalListTableView = ui::View::make<ZAVOMedalListTableView>(ui::Rect { 0, top, bounds.width(), bounds.height() - top }, m_userUid);
        if (m_userUid > 0)
            m_medalListTableView->refreshWithShowLoading(true);
        else
            m_medalListTableView->checkNoContentView();
    }
    return m_medalListTableView;
}
