/*
 * Fetches the current user's order lists page by page and keeps them apart in the store. Each
 * public call picks a path, a predicate for the rows of its list and a tag, then goes through
 * `firstPage` or `nextPage`, which both need a current uid before anything is sent. The two calls
 * of a list must agree on predicate and tag, or later pages would land in another list than the
 * first.
 */
#include "service/shop/Order.h"

#include "platform/store/Context.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Order);

using platform::Json;
using platform::store::key;
using List = ZAVOEntityListImport::List;

namespace {

constexpr int kAskRequestType = 5;
constexpr const char* kMyOrdersPath = "openApi/order/my?";
constexpr const char* kAuditPath = "taeorder/list.json?";
constexpr int kOrderType = 2;
constexpr int kNotPayType = 1;

// The audit list's tag for a payout state; nothing for another state.
std::optional<int16_t> auditTag(int32_t sendStatus)
{
    // States 0 and 2 share a tag but are still replaced separately, because the audit calls select
    // rows by `sendStatus`. For state 3 there is no tag, so a row that arrives with `coinStatus` 9
    // keeps 9.
    switch (sendStatus) {
    case 0:
    case 2: return Order::kAuditing;
    case 1: return Order::kRebatePaid;
    default: return std::nullopt;
    }
}

// The current user's rows of `rows`; every imported row becomes theirs and
// takes `tag`.
List ownOrderList(int64_t uid, platform::store::Predicate rows, std::optional<int16_t> tag)
{
    // The predicate limits a first page to this user's rows, and the setter makes the imported
    // rows match it the next time. `uid` and `tag` are captured by value because the setter
    // outlives this function.
    List list = List::of<Order>(key("uid") == uid && rows, [uid, tag](Order& order) {
        order.setUid(static_cast<int32_t>(uid));
        if (tag)
            order.setCoinStatus(*tag);
    });
    // A rebate order has no id of its own: a row a next page repeats whole
    // is the same order.
    list.identity = ZAVOEntityListImport::wholeRow(Order::entity(), {});
    return list;
}

// Runs `send` with the current uid, or refuses without a current account.
template<class Send>
void asCurrentUser(const ZAVOFailure& failure, Send send)
{
    auto uid = ZAVOShopRequest::currentUid();
    if (!uid) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::notLoggedInError());
        return;
    }
    send(*uid);
}

void firstPage(int requestType, const char* path, Json parameters, platform::store::Predicate rows,
    std::optional<int16_t> tag, std::vector<ZAVOEntityListImport::Mark> marks, ZAVOSuccess success,
    ZAVOFailure failure)
{
    // The lambda runs before `asCurrentUser` returns, and at most once, so it may capture by
    // reference and move the callbacks. On the refusal path it does not run, so `failure` has not
    // been moved from when it is needed.
    asCurrentUser(failure, [&](int64_t uid) {
        ZAVOEntityListImport::retrieveFirstPage<Order>(requestType, path, parameters,
            { .list = ownOrderList(uid, rows, tag), .marks = std::move(marks) }, std::move(success),
            std::move(failure));
    });
}

void nextPage(int requestType, const char* path, Json parameters, platform::store::Predicate rows,
    std::optional<int16_t> tag, size_t pageSize, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // No marks are passed here, so a later page does not raise "maxFanliID". `pageSize` is what
    // the import uses to tell whether more pages follow.
    asCurrentUser(failure, [&](int64_t uid) {
        ZAVOEntityListImport::retrieveNextPage<Order>(requestType, path, parameters,
            ZAVOEntityListImport::NextPage { .list = ownOrderList(uid, rows, tag), .pageSize = pageSize },
            std::move(success), std::move(failure));
    });
}

Json myOrders(int64_t curPage, int type) { return Json { { "curPage", curPage }, { "type", type } }; }

} // namespace

void Order::retrieveOrderListWithCurPage(int64_t curPage, ZAVOSuccess success, ZAVOFailure failure)
{
    // Predicate and tag name the same list on purpose: with different values a first page would
    // clear one list and fill another. `curPage` only goes into the request; the list is replaced
    // whatever its value.
    firstPage(ZAVORequestType::kMarket, kMyOrdersPath, myOrders(curPage, kOrderType), key("coinStatus") == int64_t(kAwaitingRebate),
        kAwaitingRebate, {}, std::move(success), std::move(failure));
}

void Order::retrieveMoreOrderListWithCurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    nextPage(ZAVORequestType::kMarket, kMyOrdersPath, myOrders(curPage, kOrderType),
        key("coinStatus") == int64_t(kAwaitingRebate), kAwaitingRebate,
        ZAVOEntityListImport::kPageSize, std::move(success), std::move(failure));
}

void Order::retrieveNotPayOrderListWithCurPage(int64_t curPage, ZAVOSuccess success, ZAVOFailure failure)
{
    // Same path as the awaiting orders; only the `type` parameter and the tag 4 keep the two lists
    // apart.
    firstPage(ZAVORequestType::kMarket, kMyOrdersPath, myOrders(curPage, kNotPayType),
        key("coinStatus") == int64_t(kNotPaid), kNotPaid, {}, std::move(success), std::move(failure));
}

void Order::retrieveMoreNotPayOrderListWithCurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    nextPage(ZAVORequestType::kMarket, kMyOrdersPath, myOrders(curPage, kNotPayType),
        key("coinStatus") == int64_t(kNotPaid), kNotPaid,
        ZAVOEntityListImport::kPageSize, std::move(success), std::move(failure));
}

void Order::retrieveAuditingOrderListWithCurPage(int64_t curPage, int32_t sendStatus, ZAVOSuccess success,
    ZAVOFailure failure)
{
    // Rows are selected by payout state and not by tag, so a row of state 1 still tagged 2 is
    // replaced when state 1 is loaded, and its successor gets tag 3. `sendStatus` itself is not
    // set here: a row belongs to the state the service sent with it.
    firstPage(kAskRequestType, kAuditPath, Json { { "curPage", curPage }, { "sendStatus", sendStatus } },
        key("sendStatus") == int64_t(sendStatus), auditTag(sendStatus),
        { { .settingsKey = kMaxFanliID, .attribute = "seqId", .writeThrough = true } }, std::move(success),
        std::move(failure));
}

void Order::retrieveAuditingMoreOrderListWithCurPage(int64_t curPage, int32_t sendStatus, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    // This list reports more pages past 19 rows, the others from 20: the
    // same page size either way.
    nextPage(kAskRequestType, kAuditPath, Json { { "curPage", curPage }, { "sendStatus", sendStatus } },
        key("sendStatus") == int64_t(sendStatus), auditTag(sendStatus), 20, std::move(success), std::move(failure));
}
