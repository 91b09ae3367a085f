/*
 * Puts a title and a list filling the rest of the page on screen when the view loads. The list is
 * built once, from the keyword held at that moment, so setTipsGroup has to come before loading.
 */
#include "knowledge/ZAVOTipsListWithTipsGroupViewController.h"

#include "knowledge/ZAVOTipsGroup.h"

ZAVOTipsListWithTipsGroupViewController::ZAVOTipsListWithTipsGroupViewController() = default;

void ZAVOTipsListWithTipsGroupViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    // A keyword without a name gives an empty title; the default is for no keyword.
    titleView()->setTitle(m_tipsGroup ? ZAVOTipsGroup::nameOf(*m_tipsGroup) : std::string(kDefaultTitle));
    view()->addSubview(tipsListTableView());
}

const std::shared_ptr<ZAVOTipsListTableView>& ZAVOTipsListWithTipsGroupViewController::tipsListTableView()
{
    if (!m_tipsListTableView) {
        double top = titleView() ? titleView()->bottom() : 0;
        m_tipsListTableView = ui::View::make<ZAVOTipsListTableView>(
            ui::Rect { 0, top, view()->width(), view()->height() - top }, m_tipsGroup.value_or(platform::Json::object()));
        m_tipsListTableView->refreshWithShowLoading(true);
    }
    return m_tipsListTableView;
}
