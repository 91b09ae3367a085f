/*
 * Fetches gift lists into the local store and posts exchanges of gifts for an address. Both
 * fetches share one helper, which imports the reply's array through importList and hands the
 * resulting gifts to the caller. Each object of the array passes through importObject, which wraps
 * the store's default import to protect the local choice and to mark unusable prices.
 */
#include "service/coins/Gift.h"

#include "platform/store/Context.h"
#include "service/coins/ReceiverAddress.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

#include <limits>
#include <unordered_set>

STORE_DEFINE_ENTITY(Gift, .primaryAttribute = "giftId", .importObject = &Gift::importObject);

using platform::Json;
using platform::store::Context;

namespace {

void retrieveGifts(const char* path, int pageSize, Gift::GiftsSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, path, Json { { "pagesize", pageSize } },
        [success = std::move(success)](const Json& array) {
            // The import comes before the callback check, so the stored gifts are updated even
            // when no success callback was given.
            auto gifts = Gift::importList(Context::defaultContext(), array);
            if (success)
                success(gifts);
        },
        std::move(failure));
}

} // namespace

std::vector<Gift::Ptr> Gift::importList(Context& context, const Json& array)
{
    std::vector<Ptr> gifts;
    // Objects naming the same giftId merge into one row and come back as the same pointer, so
    // comparing pointers is enough to drop repeats. Ids 3, 4, 3 give the gifts 3, 4.
    std::unordered_set<const Gift*> seen;
    for (auto& gift : context.importFromArray<Gift>(array))
        if (gift && seen.insert(gift.get()).second)
            gifts.push_back(std::move(gift));
    return gifts;
}

platform::store::ObjectPtr Gift::importObject(Context& context, const Json& object)
{
    // Read before the default import, which may overwrite the cached row's mark with the reply's.
    // Without a cached row this stays empty and the gift starts unselected, whatever the reply
    // says.
    std::optional<bool> selected;
    if (const Json* id = NSDictionaryVerified::verifiedObjectForKey(object, "giftId")) {
        if (auto giftId = NSDictionaryVerified::integerValue(*id))
            if (auto cached = context.findFirst<Gift>(platform::store::key("giftId") == *giftId))
                selected = cached->isSelected();
    }
    auto gift = std::static_pointer_cast<Gift>(context.importFromObjectDefault(entity(), object));
    if (gift) {
        gift->setIsSelected(selected.value_or(false));
        // A gift without a whole price in range would read as free: it is
        // marked -1, which the market shows without a tick.
        const Json* price = NSDictionaryVerified::verifiedObjectForKey(object, "price");
        // Checked after the import so that -1 replaces whatever price the row holds by then. The
        // text "77" counts as 77, while 2147483648 is one past the range and gives -1.
        auto value = price ? NSDictionaryVerified::integerValue(*price) : std::nullopt;
        if (!value || *value < 0 || *value > std::numeric_limits<int32_t>::max())
            gift->setPrice(kNoPrice);
    }
    return gift;
}

void Gift::retrieveGiftsSuccess(GiftsSuccess success, ZAVOFailure failure)
{
    retrieveGifts("gift/list.json", 10000, std::move(success), std::move(failure));
}

void Gift::retrieveHotGiftSuccess(GiftsSuccess success, ZAVOFailure failure)
{
    retrieveGifts("gift/hotGift/list.json", 100, std::move(success), std::move(failure));
}

void Gift::syncAddWithGiftIdStr(const std::string& giftIdStr, const std::shared_ptr<ReceiverAddress>& address,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // A refused call reports a parameter error and sends nothing. The null test must stand before
    // the addrId test, which dereferences the address.
    if (!ZAVOShopRequest::isIdList(giftIdStr) || !address || address->addrId() < 1) {
        ZAVOShopRequest::refuse(failure, ZAVOShopRequest::parameterError());
        return;
    }
    Json parameters { { "giftIdStr", giftIdStr }, { "phoneNumber", address->phone() },
        { "receiverName", address->name() }, { "addrId", address->addrId() } };
    // A second exchange started while one is still waiting for its reply fails as cancelled; it is
    // neither sent nor queued.
    ZAVOShopRequest::sendAlone(
        ZAVOShopRequest::Method::Post, ZAVORequestType::kBasic, "gift/order/add.json", parameters,
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}
