/*
 * Loads the user's trial applications into the store, page by page. Both calls send the same
 * request with a different page and hand the rows to importApplications, whose flag decides
 * between replacing and adding.
 */
#include "service/shop/TryOrder.h"

#include "platform/store/Context.h"
#include "service/shop/ZAVOShopRequest.h"

STORE_DEFINE_ENTITY(TryOrder, .primaryAttribute = "tryOrderId");

using platform::Json;
using platform::store::Context;

namespace {

constexpr const char* kTryOrderListPath = "try/order/list.json";

// Clears before importing, so the new rows survive.
void importApplications(const Json& array, bool firstPage)
{
    auto& context = Context::defaultContext();
    if (firstPage)
        context.truncate<TryOrder>();
    context.importFromArray<TryOrder>(array);
}

} // namespace

void TryOrder::retrieveTryOrderWithSuccess(ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOShopRequest::retrieveRows(2, kTryOrderListPath, Json { { "curPage", 1 } },
        [](const Json& array) { importApplications(array, true); }, std::move(success), std::move(failure));
}

// The flag is fixed to false, so even page 1 is added to the stored rows here.
void TryOrder::retrieveMoreTryOrderWithcurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOShopRequest::retrieveRows(2, kTryOrderListPath, Json { { "curPage", curPage } },
        [](const Json& array) { importApplications(array, false); }, std::move(success), std::move(failure));
}
