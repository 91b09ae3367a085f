#include "service/account/Follows.h"

// One row per followed user: a uid the reply names twice is one row.
STORE_DEFINE_ENTITY(Follows, .primaryAttribute = "toUid");

namespace {

using platform::Json;

constexpr int kRequestType = 2;

} // namespace

void Follows::retrieveAllFollowsSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Follows>(kRequestType, "follow/uid/list.json", Json::object(),
        { .list = ZAVOEntityListImport::List::of<Follows>({}, {}) }, std::move(success), std::move(failure));
}

void Follows::retrieveUserStatusWithQueryId(int32_t queryUid, ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(kRequestType, "status/query.json", Json { { "queryUid", queryUid } },
        std::move(success), std::move(failure));
}
