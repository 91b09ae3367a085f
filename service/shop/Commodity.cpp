/*
 * Fetches commodities from the service, stores them as rows and keeps the order in which the lists
 * gave them. A list request builds its parameters, adds the position and passes the reply's array
 * to importCategoryPage or importVendorPage, which clear old rows on a first page, import, number
 * and merge repeats. Two file-wide counters carry the numbering from one page to the next, so a
 * list's first page has to be loaded before its later ones. didImport links the user and the
 * vendor of an imported commodity.
 */
#include "service/shop/Commodity.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

// One row per commodity: an import of a commodity already stored (a list
// page, an order's detail) updates its row.
STORE_DEFINE_ENTITY(Commodity, .primaryAttribute = "commodityId");

using platform::Json;
using platform::store::Context;
using platform::store::key;

namespace {

constexpr const char* kCommodityListPath = "commodity/list.json";
constexpr const char* kVendorListPath = "commodity/vendor/list.json";

// Each counter holds the number the next row will take: after a first page of 20 rows it is 21.
// All commodity types share the first one, and all vendors the second.
int64_t g_categoryCounter = 1;
int64_t g_vendorCounter = 1;

} // namespace

std::vector<Commodity::Ptr> Commodity::importCategoryPage(const std::string& type, const Json& array, bool firstPage)
{
    auto& context = Context::defaultContext();
    // Has to stay ahead of the deletion: an empty page or one that is no array leaves the type's
    // rows and the counter as they were, even when it is a first page.
    if (!array.is_array() || array.empty())
        return {};
    if (firstPage) {
        for (const auto& row : context.fetch<Commodity>(key("commodityType") == type))
            context.deleteObject(row);
        g_categoryCounter = 1;
    }
    auto commodities = context.importFromArray<Commodity>(array);
    for (const auto& commodity : commodities) {
        // Set after the import, so the type that was asked for wins over one in the reply. A
        // commodity stored under another type moves to this one.
        commodity->setCommodityType(type);
        commodity->setSortBy(g_categoryCounter++);
    }
    // A commodity a later page repeats takes its place from that page.
    ZAVOEntityListImport::mergeRepeats(Commodity::entity(), key("commodityType") == type, { "commodityId" },
        { commodities.begin(), commodities.end() });
    // Merging can delete rows that were just imported; they are dropped here so the caller gets
    // only rows still in the store.
    std::erase_if(commodities, [](const Ptr& row) { return row->isDeleted(); });
    return commodities;
}

std::vector<Commodity::Ptr> Commodity::importVendorPage(const std::string& vendorId, const Json& array, bool firstPage)
{
    auto& context = Context::defaultContext();
    // Runs before the array check, the reverse of importCategoryPage: a first page that is empty
    // or no array still removes the vendor's rows and sets the counter back to 1.
    if (firstPage) {
        for (const auto& row : context.fetch<Commodity>(key("vendorId") == vendorId))
            context.deleteObject(row);
        g_vendorCounter = 1;
    }
    if (!array.is_array())
        return {};
    auto commodities = context.importFromArray<Commodity>(array);
    // Only the place is set here. The `vendorId` that the fetch above and the merge below match on
    // is the one the row itself carries.
    for (const auto& commodity : commodities)
        commodity->setSortBy(g_vendorCounter++);
    ZAVOEntityListImport::mergeRepeats(Commodity::entity(), key("vendorId") == vendorId, { "commodityId" },
        { commodities.begin(), commodities.end() });
    std::erase_if(commodities, [](const Ptr& row) { return row->isDeleted(); });
    return commodities;
}

int64_t Commodity::categoryCounter() { return g_categoryCounter; }

int64_t Commodity::vendorCounter() { return g_vendorCounter; }

Commodity::Ptr Commodity::findByCommodityId(const std::string& commodityId)
{
    return Context::defaultContext().findFirst<Commodity>(key("commodityId") == commodityId);
}

void Commodity::retrieveAllByCommodityType(const std::string& type, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    Json parameters { { "type", type } };
    ZAVOShopRequest::addPosition(parameters);
    parameters["distance"] = kAnyDistance;
    parameters["sametype"] = 1;
    // The import captures `type` by value because the reply arrives after this method has
    // returned.
    ZAVOShopRequest::retrieveRows(ZAVORequestType::kBasic, kCommodityListPath, parameters,
        [type](const Json& array) { importCategoryPage(type, array, true); },
        std::move(success), std::move(failure));
}

void Commodity::retrieveAllMoreByCommodityType(const std::string& type, int64_t curPage, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    Json parameters { { "type", type }, { "curpage", curPage }, { "distance", kAnyDistance } };
    ZAVOShopRequest::addPosition(parameters);
    parameters["sameType"] = 1;
    // Passing false keeps the stored rows and the counter, so after a first page of 20 this page
    // starts at 21.
    ZAVOShopRequest::retrieveRows(ZAVORequestType::kBasic, kCommodityListPath, parameters,
        [type](const Json& array) { importCategoryPage(type, array, false); }, std::move(success), std::move(failure));
}

void Commodity::retrieveCommodityDetailWithCommodityId(const std::string& commodityId, CommoditySuccess success,
    ZAVOFailure failure)
{
    Json parameters { { "commodityId", commodityId } };
    ZAVOShopRequest::addPosition(parameters);
    ZAVOEntityListImport::jsonGetDetail(ZAVORequestType::kBasic, "commodity/detail.json", parameters,
        { .idKey = "commodityId", .askedId = commodityId },
        [commodityId, success = std::move(success)](const Json& result) {
            auto& context = Context::defaultContext();
            // Type and place belong to the list, not to the detail, so they are read before the
            // old row is deleted below.
            std::optional<std::string> listType;
            int64_t listPlace = 0;
            if (auto listed = findByCommodityId(commodityId)) {
                listType = listed->commodityTypeOptional();
                listPlace = listed->sortBy();
            }
            // The detail goes into a fresh row, so values it does not mention are not carried over
            // from the old one. Pointers to the old row held elsewhere now refer to a deleted row.
            for (const auto& row : context.fetch<Commodity>(key("commodityId") == commodityId))
                context.deleteObject(row);
            auto commodity = context.importFromObject<Commodity>(result);
            // Both values are put back only if the old row had a type; otherwise the new row keeps
            // what the import gave it.
            if (commodity && listType) {
                commodity->setCommodityType(listType);
                commodity->setSortBy(listPlace);
            }
            // The import's result is passed on unchecked, so the callback has to be ready for a
            // null commodity.
            if (success)
                success(commodity);
        },
        failure);
}

void Commodity::retrieveVendorCommodityWithVendorId(const std::string& vendorId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    Json parameters { { "vendorId", vendorId } };
    ZAVOShopRequest::addPosition(parameters);
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, kVendorListPath, parameters,
        [vendorId, success = std::move(success)](const Json& array) {
            // Importing first lets the callback find the new rows in the store. Whether more pages
            // follow is judged from the reply's array, so repeats merged away do not affect it.
            importVendorPage(vendorId, array, true);
            if (success)
                success(ZAVOEntityListImport::hasMore(array));
        },
        std::move(failure));
}

void Commodity::retrieveVendorCommodityWithVendorId(const std::string& vendorId, int64_t curPage,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    Json parameters { { "vendorId", vendorId }, { "curpage", curPage } };
    ZAVOShopRequest::addPosition(parameters);
    ZAVOShopRequest::retrieveRows(ZAVORequestType::kBasic, kVendorListPath, parameters,
        [vendorId](const Json& array) { importVendorPage(vendorId, array, false); }, std::move(success), std::move(failure));
}

void Commodity::didImport(const Json& object)
{
    // Linking needs a store to find or make the related rows in, so a commodity outside a context
    // is left unlinked.
    Context* context = managedObjectContext();
    if (!context)
        return;
    const Json* user = NSDictionaryVerified::verifiedObjectForKey(object, "user");
    if (user && user->is_object())
        ZAVOEntityListImport::linkAuthor(*this, object, "user", "user");
    // The vendor: the cached row of its id, updated, else a new one; a vendor
    // without an id links nothing and touches no vendor.
    const Json* vendorObject = NSDictionaryVerified::verifiedObjectForKey(object, "vendor");
    if (!vendorObject || !vendorObject->is_object() || !Vendor::vendorIdOf(*vendorObject))
        return;
    // The import returns the general object type; the cast holds because the entity asked for is
    // Vendor's own.
    auto vendor = std::static_pointer_cast<Vendor>(context->importFromObjectDefault(Vendor::entity(), *vendorObject));
    if (vendor)
        setVendor(vendor);
}
