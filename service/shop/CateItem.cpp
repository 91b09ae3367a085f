#include "service/shop/CateItem.h"

#include "platform/store/Context.h"
#include "service/support/ZAVOEntityListImport.h"

using platform::Json;
using platform::store::Context;

STORE_DEFINE_ENTITY(CateItem);

void CateItem::retrieveCateItemWithnumIid(const std::string& numIid, ItemSuccess success, ItemFailure failure)
{
    ZAVOEntityListImport::jsonGet(4, kPageItemDetailPath, Json { { "numIid", numIid } },
        [success, failure](const Json& result) {
            auto item = result.is_object() ? Context::defaultContext().importFromObject<CateItem>(result) : nullptr;
            if (!item) {
                if (failure)
                    failure(std::nullopt);
                return;
            }
            if (success)
                success(item);
        },
        [failure](const platform::Error& error) {
            if (failure)
                failure(error);
        });
}
