/*
 * Loads free trials into the store and works out a trial's state from its dates and application.
 * Both list calls share retrieveTrials and differ in the page they ask for and in whether the old
 * rows go first. The gift link skips the store and goes straight to the caller.
 */
#include "service/shop/TryItem.h"

#include "platform/foundation/Date.h"
#include "platform/store/Context.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(TryItem, .primaryAttribute = "tryItemId");

using platform::Json;
using platform::store::Context;

namespace {

// A page of trials or applications: a first page with rows replaces the
// kind whole.
template<class T>
void retrieveTrials(const char* path, Json parameters, bool firstPage, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOShopRequest::retrieveRows(ZAVORequestType::kBasic, path, parameters,
        [firstPage](const Json& array) {
            // Truncating has to come before the import, or it would remove the rows just added.
            auto& context = Context::defaultContext();
            if (firstPage)
                context.truncate<T>();
            context.importFromArray<T>(array);
        },
        std::move(success), std::move(failure));
}

} // namespace

int TryItem::currentItemType() const
{
    // Read once, so both dates are measured against the same instant.
    const double now = platform::Date::now().timeIntervalSince1970();
    auto end = endTime();
    // The end is tested first, so an ended trial stays ended even when applied for. An end equal
    // to now gives 0, which is not yet ended.
    if (end && end->timeIntervalSince1970() - now < 0)
        return kEnded;
    auto start = startTime();
    if (start && start->timeIntervalSince1970() - now > 0)
        return kNotStarted;
    // Both 0 and -1 mean no application.
    if (tryOrderId() > 0)
        return kApplied;
    return kOpen;
}

void TryItem::retrieveTryItemWithsuccess(ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveTrials<TryItem>("try/item/list.json", Json { { "curPage", 1 }, { "appId", 1 } }, true, std::move(success),
        std::move(failure));
}

// Passing 1 here still adds rows; only the flag clears them, not the page number.
void TryItem::retrieveMoreTyrItemWithcurPage(int64_t curPage, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveTrials<TryItem>("try/item/list.json", Json { { "curPage", curPage }, { "appId", 1 } }, false,
        std::move(success), std::move(failure));
}

void TryItem::getGreenHandGiftDetailUrlWithSuccess(TextSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "try/item/newGift.json", Json { { "appId", 1 } },
        [success = std::move(success)](const Json& result) {
            // A result that isn't text still counts as success.
            if (success)
                success(result.is_string() ? result.get<std::string>() : std::string());
        },
        std::move(failure));
}

