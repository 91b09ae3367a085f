#include "account/lists/ZAVOFollowRelation.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/account/Follows.h"

#include <set>

using platform::store::key;

namespace {

platform::store::Context& followsContext()
{
    return platform::store::Context::defaultContext();
}

std::set<int32_t>& running()
{
    static std::set<int32_t> uids;
    return uids;
}

} // namespace

bool ZAVOFollowRelation::send(int32_t toUid, bool follow, Done success, Failed failure)
{
    if (!running().insert(toUid).second)
        return false;
    auto done = [toUid, success = std::move(success)] {
        running().erase(toUid);
        if (success)
            success();
    };
    auto failed = [toUid, failure = std::move(failure)](const platform::Error& error) {
        running().erase(toUid);
        if (failure)
            failure(error);
    };
    if (follow)
        Account::attentionUserWithUserUid(toUid, std::move(done), std::move(failed));
    else
        Account::deleteAttentionUserWithUserUid(toUid, std::move(done), std::move(failed));
    return true;
}

bool ZAVOFollowRelation::isRunning(int32_t toUid)
{
    return running().count(toUid) > 0;
}

std::shared_ptr<Follows> ZAVOFollowRelation::storedRelation(int32_t toUid)
{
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
