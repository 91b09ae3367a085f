/*
 * Loads commodity types from two endpoints into one store table, where `parentId` tells the lists
 * apart. The full list is read back from the cache and handed to its success callback. The tree's
 * first level and the child lists share one helper whose success carries no rows, so their callers
 * read them with `typesWithParentId` afterwards.
 */
#include "service/shop/CommodityType.h"

#include "platform/store/Context.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(CommodityType);

using platform::Json;
using platform::store::Context;
using platform::store::key;
using List = ZAVOEntityListImport::List;

namespace {

constexpr const char* kChildListPath = "commodity/type/childlist.json";

// With `tagRows` each row is stored under `parentId` whatever the reply says. Without it the rows
// keep the parent id the service sent, and are found under `parentId` only if that is the same id.
void retrieveChildren(const std::string& parentId, bool tagRows, ZAVOSuccess success, ZAVOFailure failure)
{
    Json parameters { { "parentId", parentId } };
    ZAVOShopRequest::addCity(parameters, true);
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, kChildListPath, parameters,
        [parentId, tagRows, success = std::move(success)](const Json& result) {
            // An empty array or another kind of value leaves the cached children alone, and
            // success is still called.
            if (result.is_array() && !result.empty()) {
                List list = List::of<CommodityType>(key("parentId") == parentId,
                    tagRows ? std::function<void(CommodityType&)>([parentId](CommodityType& t) { t.setParentId(parentId); })
                            : std::function<void(CommodityType&)>());
                ZAVOEntityListImport::replaceList<CommodityType>({ .list = list }, result);
            }
            if (success)
                success();
        },
        std::move(failure));
}

} // namespace

std::vector<CommodityType::Ptr> CommodityType::typesWithParentId(const std::string& parentId)
{
    return Context::defaultContext().fetch<CommodityType>(key("parentId") == parentId, { { "typeId", true } });
}

void CommodityType::retrieveCommodityType(TypesSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "commodity/type/list.json", Json { { "isAll", 0 } },
        [success = std::move(success)](const Json& result) {
            // An empty array passes this check and empties the full list, unlike in
            // `retrieveChildren`. Tagging each row "lev0" keeps these rows out of the tree's
            // lists, which are replaced separately.
            if (result.is_array())
                ZAVOEntityListImport::replaceList<CommodityType>({ .list = List::of<CommodityType>(
                                                                       key("parentId") == kFullList,
                                                                       [](CommodityType& t) { t.setParentId(kFullList); }) },
                    result);
            if (success)
                success(typesWithParentId(kFullList));
        },
        std::move(failure));
}

void CommodityType::retrieveFristCommodityType(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveChildren(kRoot, true, std::move(success), std::move(failure));
}

void CommodityType::retureveChildCommodityTypeWithParentId(const std::string& parentId, ZAVOSuccess success,
    ZAVOFailure failure)
{
    retrieveChildren(parentId, false, std::move(success), std::move(failure));
}
