/*
 * Places the trial list under the title bar and reloads it whenever the screen appears;
 * tableView() makes the list once and then returns the same object.
 */
#include "shop/trial/ZAVOFreeUseViewController.h"

#include "shop/trial/ZAVOFreeUseTableView.h"

const std::shared_ptr<ZAVOFreeUseTableView>& ZAVOFreeUseViewController::tableView()
{
    if (!m_tableView)
        m_tableView = ui::View::make<ZAVOFreeUseTableView>();
    return m_tableView;
}

void ZAVOFreeUseViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("免费试用");
    auto& list = tableView();
    list->setFrame(getFullFrameWithoutTitleView());
    list->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(list);
}

void ZAVOFreeUseViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // The flag is read before it is set: the first appearance passes true, later ones false.
    // Setting it first would suppress the loading HUD altogether.
    tableView()->refreshWithShowLoading(!isFirstRefreshed());
    setIsFirstRefreshed(true);
}
