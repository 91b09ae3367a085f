#pragma once
// One application of the current user to exchange app coins for gold coins
// (type -2) or cash them out to Jifenbao (type -1), reviewed by the
// service. One row per application id; every import sets the owner to the
// current user, and a first page replaces only that user's applications.
// Without a current account the lists fail with -403 and send nothing.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>
#include <string>

class ZCoinsPay final : public platform::store::ManagedObject {
    STORE_ENTITY(ZCoinsPay);
    STORE_INT64(payId, setPayId);
    STORE_INT64(payAmount, setPayAmount);
    STORE_INT16(payStatus, setPayStatus);
    STORE_DATE(createTime, setCreateTime);
    STORE_INT16(payType, setPayType);
    STORE_INT32(uid, setUid);

public:
    using Ptr = std::shared_ptr<ZCoinsPay>;

    static constexpr int16_t kCashOut = -1; // "集分宝"
    static constexpr int16_t kExchange = -2; // "金币"

    // GET "zcoin/applyList.json?" {curPage} on the second service base.
    static void retrieveZCoinsPayWithCurPage(int64_t curPage, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreZCoinsPayWithCurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure);
    // GET "zcoin/apply.json?" {count, type, codeStr}: a new application of
    // `count` coins (1 or more), type -1 or -2, with the code sent by text
    // message (6 letters or digits). One application at a time.
    static void retrieveCashOrChangeWithCountNumber(int64_t count, int16_t payType, const std::string& validateCode,
        ZAVOSuccess success, ZAVOFailure failure);
};
