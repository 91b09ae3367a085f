/*
 * Shows the stored commodities of one category and keeps two paths apart. The fetched results
 * controller queries the store for the rows, while refresh and retrieveMore ask the service for
 * the same type and report through the base class's blocks. Cells are filled from the controller's
 * objects, and a tap goes through openCommodity, which picks the page by tag.
 */
#include "shop/market/ZAVOCommodityListTableView.h"

#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/shop/Commodity.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOCommodityListCell.h"

using namespace platform::store;

ZAVOCommodityListTableView::ZAVOCommodityListTableView(ui::Rect frame, std::string type)
    : ZAVOBaseViewWithTableView(frame)
    , m_type(std::move(type))
{
    registerCellClass<ZAVOCommodityListCell>(ZAVOCommodityListCell::kReuseIdentifier);
    tableview()->setShowsVerticalScrollIndicator(false);
    setNoContentText("暂无商品");
}

void ZAVOCommodityListTableView::setDisableScrollTop(bool disable)
{
    // Only true touches the table. Clearing the flag does not switch scrolling on again, so the
    // caller has to do that.
    m_disableScrollTop = disable;
    if (disable)
        tableview()->setScrollEnabled(false);
}

void ZAVOCommodityListTableView::initfetchedResultsController()
{
    // The cache name is the same for every category while the predicate depends on the type, so
    // clearing comes before the new controller is made.
    FetchedResultsController::deleteCacheWithName({});
    auto controller = std::make_shared<FetchedResultsController>(
        FetchRequest::of<Commodity>(key("commodityType") == m_type, { SortDescriptor("sortBy", true) }),
        Context::defaultContext(), std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOCommodityListTableView::refresh()
{
    Commodity::retrieveAllByCommodityType(m_type, refreshSuccessWithHasMoreBlock(), refreshFailureBlock());
}

void ZAVOCommodityListTableView::retrieveMore()
{
    Commodity::retrieveAllMoreByCommodityType(m_type, currPage(), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

std::shared_ptr<ui::TableViewCell> ZAVOCommodityListTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOCommodityListCell>(
        tableView.dequeueReusableCell(ZAVOCommodityListCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<ZAVOCommodityListCell>();
    // refresh reads both the model and the flag, so it has to come last.
    cell->setModel(objectAtIndexPath(indexPath));
    cell->setShowShopName(true);
    cell->refresh();
    return cell;
}

void ZAVOCommodityListTableView::openCommodity(const ObjectPtr& object)
{
    auto commodity = std::dynamic_pointer_cast<Commodity>(object);
    if (!commodity)
        return;
    if (commodity->commodityTag() == 1)
        ZAVOCommodityAction::gotoCommodityDetailViewController(commodity->commodityId());
    else if (commodity->commodityTag() == 0)
        ZAVOCommodityAction::gotoCateItemFromCommodity(commodity);
}

void ZAVOCommodityListTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    // The block runs even when nothing was opened, as for a tag of 2.
    openCommodity(objectAtIndexPath(indexPath));
    if (m_selectBlock)
        m_selectBlock();
}

void ZAVOCommodityListTableView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // At an offset of 100 scrolling stays on; at 0, or pulled below the top, it goes off. Once
    // off, the table cannot turn itself on by a drag.
    if (m_disableScrollTop)
        scrollView.setScrollEnabled(scrollView.contentOffset().y > 0);
}
