/*
 * Shows one kind of the user's orders from the store and has the service fill that store. The
 * order type steers both halves: the fetch filters stored orders by user and type, while refresh
 * and retrieveMore choose the request for the same type. Their outcome goes to the blocks of the
 * base class. A tap leads to a web page for unpaid orders and to the goods on Taobao for the
 * others.
 */
#include "shop/orders/ZAVOOrderListTableView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/account/Account.h"
#include "service/shop/CateItem.h"
#include "service/shop/Order.h"
#include "service/system/SysConfig.h"
#include "shop/ZAVOShopPageSupport.h"
#include "shop/orders/ZAVOCateItemOrderCell.h"

using namespace platform::store;
using Router = ZAVOViewControllerTransManage;

namespace {

using ZAVOShopPageSupport::kPageSize;

} // namespace

ZAVOOrderListTableView::ZAVOOrderListTableView(ui::Rect frame, int16_t orderType)
    : ZAVOBaseViewWithTableView(frame)
    , m_orderType(orderType)
{
    registerCellClass<ZAVOCateItemOrderCell>(ZAVOCateItemOrderCell::kReuseIdentifier);
    setNoContentText("暂无订单");
}

bool ZAVOOrderListTableView::isOrderType(int64_t type)
{
    return type == Order::kAwaitingRebate || type == Order::kRebatePaid || type == Order::kNotPaid;
}

// The type is read here once, for the filter. After setOrderType the rows keep to the old type
// until this runs again, though the next refresh already asks for the new one.
void ZAVOOrderListTableView::initfetchedResultsController()
{
    // Lists of different types share kCacheName while their filters differ, so cached results are
    // dropped before the new controller is made.
    FetchedResultsController::deleteCacheWithName({});
    auto me = Account::me();
    // Without a current user (or with a type no list has) nothing shows.
    int64_t uid = me ? me->uid() : -1;
    int64_t tag = isOrderType(m_orderType) ? m_orderType : -1;
    // `coinStatus` is compared with the order type itself: a list of type 3 shows the user's
    // orders with a `coinStatus` of 3.
    auto request = FetchRequest::of<Order>(key("uid") == uid && key("coinStatus") == tag,
        { SortDescriptor("seqId", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOOrderListTableView::refreshTableView()
{
    // Leaves before the HUD, so a list without a request never puts up a loading sign.
    if (!isOrderType(m_orderType))
        return;
    if (!hasData())
        HUDZAVOAddition::showLoading();
    refresh();
}

void ZAVOOrderListTableView::refresh()
{
    // Must come before the switch, as the requests read currPage(); a refresh after page 4 asks
    // for page 1 again.
    setCurrPage(1);
    switch (m_orderType) {
    case Order::kAwaitingRebate:
        Order::retrieveOrderListWithCurPage(currPage(), refreshSuccessBlock(), refreshFailureBlock());
        break;
    case Order::kRebatePaid:
        Order::retrieveAuditingOrderListWithCurPage(currPage(), kRebatedSendStatus, refreshSuccessBlock(),
            refreshFailureBlock());
        break;
    case Order::kNotPaid:
        Order::retrieveNotPayOrderListWithCurPage(currPage(), refreshSuccessBlock(), refreshFailureBlock());
        break;
    default:
        // Nothing to ask: the band stops and no more pages are offered.
        refreshSuccessWithHasMoreBlock()(false);
    }
}

void ZAVOOrderListTableView::retrieveMore()
{
    // Sends currPage() as it stands and leaves the number alone. The cases have to match those of
    // refresh, or later pages would come from another list than the first.
    switch (m_orderType) {
    case Order::kAwaitingRebate:
        Order::retrieveMoreOrderListWithCurPage(currPage(), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
        break;
    case Order::kRebatePaid:
        Order::retrieveAuditingMoreOrderListWithCurPage(currPage(), kRebatedSendStatus, retrieveMoreSuccessBlock(),
            retrieveMoreFailureBlock());
        break;
    case Order::kNotPaid:
        Order::retrieveMoreNotPayOrderListWithCurPage(currPage(), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
        break;
    default:
        retrieveMoreSuccessBlock()(false);
    }
}

void ZAVOOrderListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto order = std::dynamic_pointer_cast<Order>(objectAtIndexPath(indexPath));
    // Applies to unpaid orders too: one without goods opens nothing, not even the web page.
    if (!order || order->tbItemId().empty() || order->itemType() < 1)
        return;
    auto& router = Router::sharedInstance();
    if (m_orderType == Order::kNotPaid) {
        auto config = SysConfig::sysConfig();
        std::string url = config ? config->wait4PayOrderUrl() : std::string();
        if (!platform::Url(url).isWebAddress()) {
            platform::log::info("shop: no page for unpaid orders in the configuration");
            return;
        }
        router.open("ZAVOBaseWebViewController", { { ZAVOArgumentKeys::kUrl, url }, { ZAVOArgumentKeys::kTitle, std::string(kWebTitle) } },
            Router::Opening::Present, true);
        // Ends the unpaid case here, so such an order never gets a temporary item.
        return;
    }
    auto& context = Context::defaultContext();
    // The Taobao opening takes a CateItem, not an Order, so what it needs of the order is copied
    // into a new one.
    auto item = context.insert<CateItem>();
    item->setTbItemId(order->tbItemId());
    item->setItemType(order->itemType());
    item->setIsTk(order->isTk());
    item->setTaobaoPid(order->taobaoPid());
    // The values of -1 keep the item out of the goods lists while it sits in the store.
    item->setViewType(-1);
    item->setXType(-1);
    item->setClickType(-1);
    item->setParentCateId(-1);
    // The item serves this opening only.
    auto forget = [item] {
        if (!item->isDeleted())
            Context::defaultContext().deleteObject(item);
    };
    // Both outcomes end in the same deletion. The callbacks capture only the item, not the list,
    // so they still work when the list is gone by then.
    router.checkAccountLoginForTaobaoTAEDetail(item,
        [forget](const platform::sdk::TaeSDK::TradeResult&) { forget(); },
        [forget](const platform::Error&) { forget(); });
}
