#pragma once
// The users the current user follows, one row per followed uid: the follow
// buttons of user rows read it. The whole table is the one list; Account's
// follow and unfollow keep it in step.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Follows final : public platform::store::ManagedObject {
    STORE_ENTITY(Follows);
    STORE_INT32(toUid, setToUid);
    STORE_INT16(status, setStatus);

public:
    using Ptr = std::shared_ptr<Follows>;

    // GET "follow/uid/list.json": the reply replaces the table.
    static void retrieveAllFollowsSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // GET "status/query.json" with "queryUid": the reply's result as it
    // came; nothing is stored.
    static void retrieveUserStatusWithQueryId(int32_t queryUid, ZAVOResultHandler success, ZAVOFailure failure);
};
