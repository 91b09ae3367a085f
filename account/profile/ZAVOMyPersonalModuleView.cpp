/*
 * Builds a white block from a list of tile infos, each carrying its own tap action; the layout
 * turns them into views, which are then added here as subviews.
 */
#include "account/profile/ZAVOMyPersonalModuleView.h"

#include "account/ZAVOAccountPageSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"

namespace {

using ZAVOAccountPageSupport::router;

} // namespace

ZAVOMyPersonalModuleView::ZAVOMyPersonalModuleView(ui::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white(1));
    std::vector<ZAVOToolsActionSmallViewLayout::Info> tiles {
        { "我的订单", "我的订单", std::nullopt, [] { router().goToOrderListViewController(); } },
        { "购物车", "购物车", std::nullopt, [] { router().goToShopCarViewController(); } },
        { "我的收藏", "我的收藏", std::nullopt, [] { router().goToCollectViewController(); } },
    };
    m_layout = std::make_unique<ZAVOToolsActionSmallViewLayout>(tiles, frame.height());
    // The width comes from the frame passed at construction, so the caller must give the final
    // size.
    m_layout->setLineWith(frame.width());
    m_layout->setLineCount(3);
    for (const auto& tile : m_layout->toolsActionSmallViewsArry())
        addSubview(tile);
}
