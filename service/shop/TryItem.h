#pragma once
// A free trial that a vendor gives away, with the user's own application
// when there is one (`tryOrderId` above 0). One row per trial id; a first
// page with rows replaces them all, an empty page keeps them.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TryItem final : public platform::store::ManagedObject {
    STORE_ENTITY(TryItem);
    STORE_INT64(tryItemId, setTryItemId);
    STORE_TEXT(tryDesc, setTryDesc);
    STORE_TEXT(picUrl, setPicUrl);
    STORE_INT64(num, setNum);
    STORE_INT64(price, setPrice);
    STORE_TEXT(detailUrl, setDetailUrl);
    STORE_INT64(sortNo, setSortNo);
    STORE_DATE(startTime, setStartTime);
    STORE_DATE(endTime, setEndTime);
    STORE_INT64(tryOrderId, setTryOrderId);

public:
    using Ptr = std::shared_ptr<TryItem>;
    using TextSuccess = std::function<void(const std::string& text)>;

    // The states of currentItemType.
    static constexpr int kNotStarted = 0;   // "未开始"
    static constexpr int kOpen = 1;         // "免费申请"
    static constexpr int kApplied = 2;      // "已申请"
    static constexpr int kEnded = 3;        // "已结束"

    // The trial's state for the user now (the run loop's clock): ended,
    // not started, applied, else open. An absent date counts as now.
    int currentItemType() const;

    // GET "try/item/list.json" {curPage 1, appId 1}.
    static void retrieveTryItemWithsuccess(ZAVOMoreSuccess success, ZAVOFailure failure);
    // Page `curPage`, added.
    static void retrieveMoreTyrItemWithcurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure);
    // GET "try/item/newGift.json" {appId 1}: the new-user gift page's link
    // ("" when the reply holds no text).
    static void getGreenHandGiftDetailUrlWithSuccess(TextSuccess success, ZAVOFailure failure);
};
