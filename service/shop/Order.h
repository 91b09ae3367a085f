#pragma once
// A Taobao order of the current user that the service pays a rebate in app
// coins for. Rows are kept per list, tagged in `coinStatus`: 1 awaiting the
// rebate, 2 audit rows of payout state 0 or 2, 3 rebate paid (payout state
// 1), 4 unpaid; every import sets the owner to the current user, and a
// first page replaces only that user's rows of its list. Without a current
// account the lists fail with -403 and send nothing. Prices stay the
// service's texts; coins are integers.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Order final : public platform::store::ManagedObject {
    STORE_ENTITY(Order);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(orderStatus, setOrderStatus);
    STORE_INT16(orderStatusCode, setOrderStatusCode);
    STORE_INT32(itemCoins, setItemCoins);
    STORE_TEXT(picUrl, setPicUrl);
    STORE_INT32(itemAmount, setItemAmount);
    STORE_TEXT(tbItemTitle, setTbItemTitle);
    STORE_TEXT(itemUpmPrice, setItemUpmPrice);
    STORE_TEXT(itemPrice, setItemPrice);
    STORE_INT32(sendStatus, setSendStatus);
    STORE_INT16(coinStatus, setCoinStatus);
    STORE_INT32(uid, setUid);
    STORE_INT32(zcoinsReturnPer, setZcoinsReturnPer);
    STORE_INT32(zcoinsReturnDays, setZcoinsReturnDays);
    STORE_TEXT(tbItemId, setTbItemId);
    STORE_INT32(itemType, setItemType);
    STORE_INT16(isTk, setIsTk);
    STORE_TEXT(taobaoPid, setTaobaoPid);

public:
    using Ptr = std::shared_ptr<Order>;

    // The lists (`coinStatus`).
    static constexpr int16_t kAwaitingRebate = 1;
    static constexpr int16_t kAuditing = 2;
    static constexpr int16_t kRebatePaid = 3;
    static constexpr int16_t kNotPaid = 4;
    static constexpr const char* kMaxFanliID = "maxFanliID";

    // GET "openApi/order/my?" {curPage, type 2} on the market: the orders
    // awaiting their rebate.
    static void retrieveOrderListWithCurPage(int64_t curPage, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreOrderListWithCurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The same with "type" 1: the unpaid orders.
    static void retrieveNotPayOrderListWithCurPage(int64_t curPage, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreNotPayOrderListWithCurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure);
    // GET "taeorder/list.json?" {curPage, sendStatus} on the second service
    // base: the orders of a payout state; the first page replaces the user's
    // rows of that state and raises "maxFanliID" (written at once).
    static void retrieveAuditingOrderListWithCurPage(int64_t curPage, int32_t sendStatus, ZAVOSuccess success,
        ZAVOFailure failure);
    static void retrieveAuditingMoreOrderListWithCurPage(int64_t curPage, int32_t sendStatus, ZAVOMoreSuccess success,
        ZAVOFailure failure);
};
