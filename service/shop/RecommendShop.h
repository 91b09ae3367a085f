#pragma once
// An entry of one of the shop tab's recommended-shop lists: a vendor and its
// place in the list. The list is a number the screens choose (1 good shops,
// 2 popular shops, 3 new shops), kept in `recommendType`; a vendor on two
// lists has two entries.
//
// Main run loop only.
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Vendor;

class RecommendShop final : public platform::store::ManagedObject {
    STORE_ENTITY(RecommendShop);
    STORE_INT16(listOrder, setListOrder);
    STORE_TO_ONE(Vendor, vendor, setVendor);
    STORE_INT64(recommendType, setRecommendType);

public:
    using Ptr = std::shared_ptr<RecommendShop>;

    // GET "vendor/recommend/list/v2.json" {position, city (as stored), type,
    // curpage}. A page with rows joins the list of `type` (page 1 replaces
    // it); an empty page or one without an array keeps the list and reports
    // no more pages.
    static void retrieveRecommendShopWithType(int64_t type, int64_t curPage, ZAVOMoreSuccess success,
        ZAVOFailure failure);
};
