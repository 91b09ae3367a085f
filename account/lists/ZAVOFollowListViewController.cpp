/*
 * Sets the title by follow type and puts the matching list below the title bar. The uid and follow
 * type have to be set before the list is first asked for, at the latest by viewDidLoad, since it
 * is made once with both.
 */
#include "account/lists/ZAVOFollowListViewController.h"

#include "account/lists/ZAVOFollowListTableView.h"
#include "account/lists/ZAVOFollowTableCell.h"
#include "frame/base/ZAVOTitleView.h"

void ZAVOFollowListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(m_followType == ZAVOFollowTableCell::kFansList ? "粉丝列表" : "关注列表");
    view()->addSubview(followListTableView());
}

const std::shared_ptr<ZAVOFollowListTableView>& ZAVOFollowListViewController::followListTableView()
{
    if (!m_followListTableView) {
        ui::Rect bounds = view()->bounds();
        double top = titleView() ? titleView()->bottom() : 0;
        // Type 7, for example, becomes kFollowList here, in step with the title.
        uint32_t type = m_followType == ZAVOFollowTableCell::kFansList ? ZAVOFollowTableCell::kFansList : ZAVOFollowTableCell::kFollowList;
        m_followListTableView = ui::View::make<ZAVOFollowListTableView>(ui::Rect { 0, top, bounds.width(), bounds.height() - top },
            m_uid, type);
        // A new list holds no row yet: its first page.
        if (!m_followListTableView->hasData())
            m_followListTableView->refreshWithShowLoading(true);
    }
    return m_followListTableView;
}
