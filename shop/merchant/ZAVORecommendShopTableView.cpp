/*
 * Lists the stored recommended shops of one type and asks the service for more of them. Rows and
 * requests take separate paths: refresh and retrieveMore hand the outcome to the base class's
 * blocks, while the rows are read from the store through the fetched results controller.
 */
#include "shop/merchant/ZAVORecommendShopTableView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/Vendor.h"
#include "shop/merchant/ZAVORecommendShopTableCell.h"

using namespace platform::store;

ZAVORecommendShopTableView::ZAVORecommendShopTableView(ui::Rect frame, int64_t recommendShopType)
    : ZAVOBaseViewWithTableView(frame)
    , m_recommendShopType(recommendShopType)
{
    tableview()->registerCell(ZAVORecommendShopTableCell::kReuseIdentifier,
        [] { return std::make_shared<ZAVORecommendShopTableCell>(); });
    setNoContentText("暂无商家");
}

void ZAVORecommendShopTableView::initfetchedResultsController()
{
    // Comes before the new controller, because the cache name is the same for every type while the
    // condition differs: rows cached for type 2 must not answer for type 3.
    FetchedResultsController::deleteCacheWithName({});
    auto controller = std::make_shared<FetchedResultsController>(
        FetchRequest::of<RecommendShop>(key("recommendType") == m_recommendShopType, { SortDescriptor("listOrder", true) }),
        Context::defaultContext(), std::string(), kCacheName);
    setFetchedResultsController(controller);
    // Reads the store only and sends no request, so a list can have rows before its first refresh.
    controller->performFetch();
}

void ZAVORecommendShopTableView::refresh()
{
    RecommendShop::retrieveRecommendShopWithType(m_recommendShopType, 1, refreshSuccessWithHasMoreBlock(),
        refreshFailureBlock());
}

void ZAVORecommendShopTableView::retrieveMore()
{
    // The page number is the base class's; with page 1 loaded, the request asks for page 2.
    RecommendShop::retrieveRecommendShopWithType(m_recommendShopType, currPage(), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

double ZAVORecommendShopTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ZAVORecommendShopTableCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> ZAVORecommendShopTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVORecommendShopTableCell>(
        tableView.dequeueReusableCell(ZAVORecommendShopTableCell::kReuseIdentifier));
    // Covers both an empty queue and a cell of another class, for which the cast gives null.
    if (!cell)
        cell = std::make_shared<ZAVORecommendShopTableCell>();
    auto shop = std::dynamic_pointer_cast<RecommendShop>(objectAtIndexPath(indexPath));
    // A missing shop or vendor sets a null model, so that a reused cell does not keep the vendor
    // of its earlier row.
    cell->setModel(shop ? ObjectPtr(shop->vendor()) : nullptr);
    cell->refresh();
    return cell;
}

void ZAVORecommendShopTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    auto shop = std::dynamic_pointer_cast<RecommendShop>(objectAtIndexPath(indexPath));
    // A row without a vendor has no account to open, so the tap then only clears the selection.
    if (shop && shop->vendor())
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(shop->vendor()->uid(), true);
}
