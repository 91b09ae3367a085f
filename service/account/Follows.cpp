/*
 * Fetches the current user's follow data in two independent ways: the followed uids pass through
 * the list importer into the table, while the relation to a single user goes straight to the
 * caller's handler, leaving stored rows as they were.
 */
#include "service/account/Follows.h"

#include "service/support/ZAVORequestType.h"

// One row per followed user: a uid the reply names twice is one row.
STORE_DEFINE_ENTITY(Follows, .primaryAttribute = "toUid");

using platform::Json;

void Follows::retrieveAllFollowsSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Follows>(ZAVORequestType::kBasic, "follow/uid/list.json", Json::object(),
        { .list = ZAVOEntityListImport::List::of<Follows>({}, {}) }, std::move(success), std::move(failure));
}

void Follows::retrieveUserStatusWithQueryId(int32_t queryUid, ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "status/query.json", Json { { "queryUid", queryUid } },
        std::move(success), std::move(failure));
}
