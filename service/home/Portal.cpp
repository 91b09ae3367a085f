/*
 * Reads portal entries in two ways. The list requests import whole pages as rows tagged kList,
 * with didImport keeping each row's referred object as text. The single request asks for one entry
 * and builds its row by hand under the type kLatest and a fixed number, replacing the previous
 * one.
 */
#include "service/home/Portal.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Portal);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using List = ZAVOEntityListImport::List;

constexpr const char* kPortalListPath = "portal/list.json";

} // namespace

void Portal::retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // The type tag limits the replaced list to kList rows, which keeps it apart from the row made
    // for the latest entry.
    ZAVOEntityListImport::retrieveFirstPage<Portal>(ZAVORequestType::kBasic, kPortalListPath, Json::object(),
        { .list = List::tagged("type", kList), .marks = { { .settingsKey = "maxPortalID" } } }, std::move(success),
        std::move(failure));
}

void Portal::retrieveMoreWithSeqId(int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Portal>(ZAVORequestType::kBasic, kPortalListPath,
        Json { { "actionType", 1 }, { "seqId", seqId }, { "pagesize", ZAVOEntityListImport::kPageSize } },
        List::tagged("type", kList), std::move(success), std::move(failure));
}

void Portal::retrieveSingleLatestSuccess(PortalSuccess success, ZAVOFailure failure)
{
    // This call hands over plain JSON, so storing the entry is left to the callback.
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, kPortalListPath, Json { { "pagesize", 1 } },
        [success = std::move(success)](const Json& rows) {
            // An empty reply reports null and returns before the deletion below, so the latest row
            // stored earlier stays.
            if (rows.empty()) {
                if (success)
                    success(nullptr);
                return;
            }
            using NSDictionaryVerified::verifiedObjectForKey;
            auto& context = Context::defaultContext();
            // The old rows go before the new one is inserted; afterwards the same predicate would
            // match the new row too.
            for (auto& stale : context.fetch<Portal>(key("type") == int(kLatest)))
                context.deleteObject(stale);
            // Made by hand from the named keys only, under the fixed number.
            const Json& first = rows.front();
            auto portal = context.insert<Portal>();
            portal->setSeqId(kLatestSeqId);
            portal->setType(kLatest);
            // Gives no value when the key is missing or has no text form. It refers to the reply's
            // first row, so it must not outlive this callback.
            auto text = [&first](const char* name) -> std::optional<std::string> {
                const Json* value = verifiedObjectForKey(first, name);
                return value ? NSDictionaryVerified::textValue(*value) : std::nullopt;
            };
            portal->setReferId(text("referId"));
            portal->setTitle(text("title"));
            portal->setPicUrl(text("picUrl"));
            // A value that is not a number becomes 0, while a missing key leaves the attribute
            // unset.
            if (const Json* kind = verifiedObjectForKey(first, "portalType"))
                portal->setPortalType(static_cast<int16_t>(NSDictionaryVerified::integerValue(*kind).value_or(0)));
            if (auto time = text("postTime"))
                portal->setPostTime(platform::DateFormatter("yyyy-MM-dd HH:mm:ss", platform::store::wallClockZone()).dateFromString(*time));
            // Stored as text here because this row is never imported and so does not pass through
            // didImport.
            if (const Json* refer = verifiedObjectForKey(first, "referObj"))
                portal->setReferObj(NSDictionaryVerified::compactText(*refer));
            if (success)
                success(portal);
        },
        std::move(failure));
}

// Covers rows that come in through the list imports.
void Portal::didImport(const Json& object)
{
    ZAVOEntityListImport::keepObjectAsText(*this, object, "referObj");
}
