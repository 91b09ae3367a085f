/*
 * Shows a list view that the screen registry makes by name, so this code needs no header of the
 * list's own class. viewDidLoad puts it on the page and the first viewWillAppear starts its load.
 */
#include "coins/welfare/ZAVOMyWelfareViewController.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/core/ZAVOScreenRegistry.h"

const std::shared_ptr<ui::View>& ZAVOMyWelfareViewController::tableView()
{
    // A maker that gives null leaves the member empty, so the next call tries again.
    if (!m_tableView)
        m_tableView = ZAVOScreenRegistry::shared().makeView("ZAVOAccountWelfareTableView",
            ZAVOScreenArguments().setAny("frame", getFullFrameWithoutTitleView()));
    return m_tableView;
}

void ZAVOMyWelfareViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("我的福利社");
    if (auto& list = tableView()) {
        list->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        view()->addSubview(list);
    }
}

void ZAVOMyWelfareViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    if (isFirstRefreshed())
        return;
    // Set before the refresh, so coming back from a pushed page loads nothing.
    setIsFirstRefreshed(true);
    // The registry returns a plain view; one of another class is shown but not refreshed.
    if (auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(tableView()))
        list->refreshWithShowLoading(true);
}
