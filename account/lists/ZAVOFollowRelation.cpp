/*
 * Finds the stored Follows row for one user in the default store context and reads its status from
 * it.
 */
#include "account/lists/ZAVOFollowRelation.h"

#include "platform/store/Context.h"
#include "service/account/Follows.h"

using platform::store::key;

namespace {

platform::store::Context& followsContext()
{
    return platform::store::Context::defaultContext();
}

} // namespace

std::shared_ptr<Follows> ZAVOFollowRelation::storedRelation(int32_t toUid)
{
    // Deleted rows are passed over, so they count as no relation.
    for (auto& row : followsContext().fetch<Follows>(key("toUid") == toUid))
        if (!row->isDeleted())
            return row;
    return nullptr;
}

int32_t ZAVOFollowRelation::status(int32_t toUid)
{
    auto row = storedRelation(toUid);
    return row ? row->status() : -1;
}
