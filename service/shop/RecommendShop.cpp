/*
 * Fetches one page of a recommended-shop list for the user's position and city and stores its rows
 * under the list's number, so lists of different types are replaced independently.
 */
#include "service/shop/RecommendShop.h"

#include "platform/store/Context.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopRequest.h"

STORE_DEFINE_ENTITY(RecommendShop);

using platform::Json;
using List = ZAVOEntityListImport::List;

void RecommendShop::retrieveRecommendShopWithType(int64_t type, int64_t curPage, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    Json parameters = Json::object();
    ZAVOShopRequest::addPosition(parameters);
    ZAVOShopRequest::addCity(parameters, false);
    parameters["type"] = type;
    parameters["curpage"] = curPage;
    ZAVOShopRequest::retrieveRows(2, "vendor/recommend/list/v2.json", parameters,
        [type, curPage](const Json& array) {
            List list = List::tagged("recommendType", type);
            // A shop a next page repeats is listed once.
            list.identity = { "vendor.vendorId" };
            // Only page 1 clears the list. Any other page number adds to what is cached, so a
            // reload has to start at 1 to drop old entries.
            if (curPage == 1)
                ZAVOEntityListImport::replaceList<RecommendShop>({ .list = list }, array);
            else
                ZAVOEntityListImport::appendList<RecommendShop>(list, array);
        },
        std::move(success), std::move(failure));
}
