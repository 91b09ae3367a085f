#pragma once
// One free-trial application of the current user. One row per application
// id; a first page with rows replaces them all, an empty page keeps them.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class TryOrder final : public platform::store::ManagedObject {
    STORE_ENTITY(TryOrder);
    STORE_INT64(tryOrderId, setTryOrderId);
    STORE_INT32(uid, setUid);
    STORE_INT16(trytype, setTrytype);
    STORE_DATE(createTime, setCreateTime);
    STORE_TEXT(expressCompany, setExpressCompany);
    STORE_TEXT(expressNo, setExpressNo);
    STORE_INT64(addrId, setAddrId);
    STORE_DATE(finishTime, setFinishTime);
    STORE_INT16(status, setStatus);
    STORE_TEXT(tryDesc, setTryDesc);
    STORE_TEXT(picUrl, setPicUrl);
    STORE_TEXT(detailUrl, setDetailUrl);

public:
    using Ptr = std::shared_ptr<TryOrder>;

    // GET "try/order/list.json" {curPage 1}.
    static void retrieveTryOrderWithSuccess(ZAVOMoreSuccess success, ZAVOFailure failure);
    // Page `curPage`, added.
    static void retrieveMoreTryOrderWithcurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure);
};
