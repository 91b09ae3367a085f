#pragma once
// A commodity of a local vendor: goods or a service booked with a deposit.
// One row per commodity (`commodityId` is its primary attribute), kept in
// the order the service listed it: a category list tags its rows with the
// commodity type and numbers them (`sortBy`) from the category counter, a
// vendor's list numbers them from the vendor counter, so a row holds the
// place the list that last imported it gave. Both counters start at 1 with
// each first page and run on across the next pages. Any other import (an
// order's detail) updates the stored row, never adds a second one.
//
// Prices are fen (ZAVOShopMoney shows them). The vendor of an imported
// commodity is linked by its "vendorId" (the cached vendor is updated, else
// made); the commodity's user is linked, never made current.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Account;
class Attachment;
class Vendor;

class Commodity final : public platform::store::ManagedObject {
    STORE_ENTITY(Commodity);
    STORE_TEXT(commodityId, setCommodityId);
    STORE_TEXT(commodityName, setCommodityName);
    STORE_TEXT(commodityType, setCommodityType);
    STORE_TEXT(parentCommodityType, setParentCommodityType);
    STORE_INT64(price, setPrice);
    STORE_INT64(discountPrice, setDiscountPrice);
    STORE_INT64(payAmount, setPayAmount);
    STORE_INT64(amount, setAmount);
    STORE_TEXT(vendorId, setVendorId);
    STORE_TEXT(taobaoId, setTaobaoId);
    STORE_INT16(status, setStatus);
    STORE_DATE(startTime, setStartTime);
    STORE_DATE(endTime, setEndTime);
    STORE_INT16(commodityTag, setCommodityTag);
    STORE_INT64(sortBy, setSortBy);
    STORE_TEXT(commodityDesc, setCommodityDesc);
    STORE_TEXT(positionStr, setPositionStr);
    STORE_TO_MANY(Attachment, mainAtts, setMainAtts);
    STORE_TO_MANY(Attachment, descAtts, setDescAtts);
    STORE_TO_ONE(Account, user, setUser, .importKey = "(linked user)");
    STORE_TO_ONE(Vendor, vendor, setVendor, .importKey = "(linked vendor)");
    STORE_INT64(stockCount, setStockCount);
    STORE_BOOL(sellOut, setSellOut);
    STORE_TEXT(tbItemId, setTbItemId);
    STORE_INT16(tbItemType, setTbItemType);
    STORE_BOOL(isTk, setIsTk);
    STORE_TEXT(taobaoPid, setTaobaoPid);

public:
    using Ptr = std::shared_ptr<Commodity>;
    using CommoditySuccess = std::function<void(const Ptr& commodity)>;

    // "distance" of the category lists: every commodity, however far.
    static constexpr int64_t kAnyDistance = 10000000000;

    static Ptr findByCommodityId(const std::string& commodityId);

    // GET "commodity/list.json" {type, position, distance, sametype 1}. A
    // page with rows replaces the type's rows; an empty page, or one without
    // an array, keeps them and reports no more pages.
    static void retrieveAllByCommodityType(const std::string& type, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The same list's page `curPage` ("curpage", "sameType" 1), numbered on.
    static void retrieveAllMoreByCommodityType(const std::string& type, int64_t curPage, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // GET "commodity/detail.json" {commodityId, position}: the commodity,
    // keeping the type and place of its listed row.
    static void retrieveCommodityDetailWithCommodityId(const std::string& commodityId, CommoditySuccess success,
        ZAVOFailure failure);
    // GET "commodity/vendor/list.json" {vendorId, position}: the vendor's
    // commodities replace every cached commodity of that vendor (an empty
    // page leaves none).
    static void retrieveVendorCommodityWithVendorId(const std::string& vendorId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // Page `curPage` of that list ("curpage"), numbered on.
    static void retrieveVendorCommodityWithVendorId(const std::string& vendorId, int64_t curPage,
        ZAVOMoreSuccess success, ZAVOFailure failure);

    // Imports a category page of `type`: a first page with rows replaces the
    // type's rows and restarts the category counter.
    static std::vector<Ptr> importCategoryPage(const std::string& type, const platform::Json& array, bool firstPage);
    // Imports a vendor's page: a first page replaces every commodity of the
    // vendor (also when empty) and restarts the vendor counter.
    static std::vector<Ptr> importVendorPage(const std::string& vendorId, const platform::Json& array, bool firstPage);

    // The rows the counters number next (tests and the benchmark).
    static int64_t categoryCounter();
    static int64_t vendorCounter();

    void didImport(const platform::Json& object) override;
};
