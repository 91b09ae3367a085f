/*
 * Shows stored orders of one payment status through a fetch query while requests to the service
 * keep the store up to date. refreshTableView is the way in: it puts up the loading message and
 * calls refresh, which goes back to page 1; retrieveMore then asks for further pages from
 * currPage. The base class's blocks end the pull or load-more display when an answer comes. The
 * query keeps the status it was built with, while requests read the current one.
 */
#include "shop/orders/ZAVOServeOrderTableView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/shop/ShopOrder.h"
#include "shop/ZAVOShopPageSupport.h"
#include "shop/orders/ZAVOOrderCell.h"

using namespace platform::store;

namespace {

using ZAVOShopPageSupport::kPageSize;

} // namespace

ZAVOServeOrderTableView::ZAVOServeOrderTableView(ui::Rect frame, int16_t paymentStatus)
    : ZAVOBaseViewWithTableView(frame)
    , m_paymentStatus(paymentStatus)
{
    registerCellClass<ZAVOOrderCell>(ZAVOOrderCell::kReuseIdentifier);
    tableview()->setRowHeight(ZAVOOrderCell::kHeight);
    setNoContentText("暂无订单");
}

bool ZAVOServeOrderTableView::isPaymentStatus(int64_t status)
{
    return status == ShopOrder::kUnpaid || status == ShopOrder::kPaid || status == ShopOrder::kUsed
        || status == ShopOrder::kAfterSale;
}

void ZAVOServeOrderTableView::initfetchedResultsController()
{
    // Lists of different statuses share kCacheName, so what is cached goes before the new query
    // runs; rows kept for one status must not turn up under another.
    FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<ShopOrder>(key("paymentStatus") == int64_t(m_paymentStatus),
        { SortDescriptor("createTime", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOServeOrderTableView::refreshTableView()
{
    // Checked before the loading message goes up: without a request no answer would come to take
    // it down.
    if (!isPaymentStatus(m_paymentStatus))
        return;
    if (!hasData())
        HUDZAVOAddition::showLoading();
    refresh();
    // A refund whose answer timed out is asked about again; she is told
    // when it went through (the order then moves to 售后).
    if (ShopOrder::hasUnansweredRefunds())
        ShopOrder::recheckUnansweredRefunds(
            [](const std::string&) { HUDZAVOAddition::showResult(ui::HUDStyle::Info, "退款已申请"); });
}

void ZAVOServeOrderTableView::refresh()
{
    if (!isPaymentStatus(m_paymentStatus)) {
        // Nothing to ask: the band stops and no more pages are offered.
        refreshSuccessWithHasMoreBlock()(false);
        return;
    }
    setCurrPage(1);
    ShopOrder::retrieveShopOrderWithPaymentStatus(m_paymentStatus,
        [done = refreshSuccessBlock()](bool) { done(); }, refreshFailureBlock());
}

void ZAVOServeOrderTableView::retrieveMore()
{
    if (!isPaymentStatus(m_paymentStatus)) {
        // Answered at once with no further page, so the load-more display ends without a request.
        retrieveMoreSuccessBlock()(false);
        return;
    }
    ShopOrder::retrieveMoreShopOrderWithPaymentStatus(m_paymentStatus, currPage(), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

void ZAVOServeOrderTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (auto order = std::dynamic_pointer_cast<ShopOrder>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().goToShopOrderDetailViewControllerWithShopOrderId(order->orderId());
}
