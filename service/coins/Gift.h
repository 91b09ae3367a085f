#pragma once
// A gift on offer for gold coins. One row per gift id: a fetched list
// merges into the cached gifts, and the user's choice (`isSelected`, a
// local mark of the gold market) survives every import.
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

class ReceiverAddress;

class Gift final : public platform::store::ManagedObject {
    STORE_ENTITY(Gift);
    STORE_INT64(giftId, setGiftId);
    STORE_TEXT(giftDesc, setGiftDesc);
    STORE_INT32(price, setPrice);
    STORE_TEXT(imgUrl, setImgUrl);
    STORE_BOOL(isSelected, setIsSelected);
    STORE_TEXT(taobaoUrl, setTaobaoUrl);
    STORE_TEXT(taobaoItemId, setTaobaoItemId);

public:
    using Ptr = std::shared_ptr<Gift>;
    using GiftsSuccess = std::function<void(const std::vector<Ptr>& gifts)>;

    // The price of a gift whose reply held no whole price 0 ... 2^31-1.
    static constexpr int32_t kNoPrice = -1;

    // The import of one gift object: the ordinary import, keeping the
    // cached row's `isSelected`; a missing or unusable price is kNoPrice.
    static platform::store::ObjectPtr importObject(platform::store::Context& context, const platform::Json& object);

    // The gifts of a list reply, merged in, each once, where it first
    // stands: a reply naming a gift twice would otherwise show it on two
    // rows that tick together and count its price twice.
    static std::vector<Ptr> importList(platform::store::Context& context, const platform::Json& array);

    // GET "gift/list.json" {pagesize 10000}: the gifts, merged in.
    static void retrieveGiftsSuccess(GiftsSuccess success, ZAVOFailure failure);
    // GET "gift/hotGift/list.json" {pagesize 100}. No screen calls it.
    static void retrieveHotGiftSuccess(GiftsSuccess success, ZAVOFailure failure);
    // POST "gift/order/add.json" {giftIdStr, phoneNumber (the address's
    // phone), receiverName (its name), addrId (a number)}. The ids text is
    // digits and commas ("12,15,"), the address stored (addrId 1 or more);
    // one exchange at a time.
    static void syncAddWithGiftIdStr(const std::string& giftIdStr, const std::shared_ptr<ReceiverAddress>& address,
        ZAVOSuccess success, ZAVOFailure failure);
};
