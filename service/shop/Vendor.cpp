/*
 * Looks up, imports and fetches vendors, keeping one stored row per vendor id. Details go through
 * importVendor, which empties the old links first, while the recommended list uses the plain array
 * import and then sets the marks itself. didImport links the nested user. The recommended mark is
 * shared state: page 1 of the list resets it and a detail has to carry it over.
 */
#include "service/shop/Vendor.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Vendor, .primaryAttribute = "vendorId");

using platform::Json;
using platform::store::Context;
using platform::store::key;

std::optional<std::string> Vendor::vendorIdOf(const Json& object)
{
    const Json* id = NSDictionaryVerified::verifiedObjectForKey(object, "vendorId");
    return id ? NSDictionaryVerified::textValue(*id) : std::nullopt;
}

Vendor::Ptr Vendor::findByVendorId(const std::string& vendorId)
{
    return Context::defaultContext().findFirst<Vendor>(key("vendorId") == vendorId);
}

Vendor::Ptr Vendor::importVendor(const Json& object)
{
    if (!object.is_object())
        return nullptr;
    auto& context = Context::defaultContext();
    // An object without a usable id can't be matched to a cached row, so nothing is cleared and it
    // goes straight to the import.
    if (auto vendorId = vendorIdOf(object)) {
        for (const auto& cached : context.fetch<Vendor>(key("vendorId") == *vendorId)) {
            // Must happen before the import: if the object names no user or pictures, the row
            // would otherwise keep the old ones.
            cached->setUser(nullptr);
            cached->setShopPics({});
        }
    }
    return std::static_pointer_cast<Vendor>(context.importFromObjectDefault(Vendor::entity(), object));
}

void Vendor::gerVendorIdByUid(int32_t uid, TextSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "vendor/info/id.json", Json { { "queryUid", uid } },
        [success = std::move(success)](const Json& result) {
            if (success)
                success(ZAVOShopRequest::resultText(result));
        },
        std::move(failure));
}

void Vendor::getVendorDetailWithVendorId(const std::string& vendorId, VendorSuccess success, ZAVOFailure failure)
{
    Json parameters = Json::object();
    ZAVOShopRequest::addPosition(parameters);
    parameters["vendorId"] = vendorId;
    // `failure` is copied, not moved, because both the reply handler and the request itself may
    // need to call it.
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "vendor/detail.json", parameters,
        [vendorId, success = std::move(success), failure](const Json& result) {
            // Checked before the cached row is touched, so a bad reply leaves its pictures and
            // mark intact.
            if (!result.is_object()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            bool recommended = false;
            if (auto cached = findByVendorId(vendorId)) {
                // Saved before the import, which may overwrite the flag on this same row.
                recommended = cached->isRecommendVender();
                // Goes by the requested id, whereas importVendor clears by the id inside the
                // reply.
                cached->setShopPics({});
            }
            Ptr vendor = importVendor(result);
            // Either source is enough: a cached true and a reply's false give true.
            if (vendor)
                vendor->setIsRecommendVender(vendor->isRecommendVender() || recommended);
            if (success)
                success(vendor);
        },
        failure);
}

void Vendor::getRecommendVendorWithCurPage(int64_t curPage, VendorsSuccess success, ZAVOFailure failure)
{
    Json parameters = Json::object();
    ZAVOShopRequest::addPosition(parameters);
    parameters["curpage"] = curPage;
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, "vendor/recommend/list.json", parameters,
        [curPage, success = std::move(success)](const Json& array) {
            auto& context = Context::defaultContext();
            // Clearing comes before marking, so a vendor no longer recommended loses its mark,
            // while later pages only add marks.
            if (curPage == 1) {
                for (const auto& vendor : context.fetch<Vendor>(key("isRecommendVender") == true))
                    vendor->setIsRecommendVender(false);
            }
            auto vendors = context.importFromArray<Vendor>(array);
            for (const auto& vendor : vendors)
                vendor->setIsRecommendVender(true);
            if (success)
                success(vendors);
        },
        std::move(failure));
}

// A null or plain-value "user" is skipped and leaves the link as it was.
void Vendor::didImport(const Json& object)
{
    const Json* user = NSDictionaryVerified::verifiedObjectForKey(object, "user");
    if (user && user->is_object())
        ZAVOEntityListImport::linkAuthor(*this, object, "user", "user");
}
