#include "frame/widgets/ZAVOFollowAction.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "service/account/Account.h"

#include <set>

namespace {

std::set<int32_t>& followsRunning()
{
    static std::set<int32_t> uids;
    return uids;
}

} // namespace

bool ZAVOFollowAction::perform(int32_t uid, bool drawnFollowed, Done success, Failed failure)
{
    if (Account::isGuestAccount()) {
        ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoLogin);
        return false;
    }
    if (uid < 1 || !followsRunning().insert(uid).second)
        return false;
    auto done = [uid, success = std::move(success)] {
        followsRunning().erase(uid);
        if (success)
            success();
    };
    auto failed = [uid, failure = std::move(failure)](const platform::Error& error) {
        followsRunning().erase(uid);
        if (failure)
            failure(error);
    };
    if (drawnFollowed)
        Account::deleteAttentionUserWithUserUid(uid, std::move(done), std::move(failed));
    else
        Account::attentionUserWithUserUid(uid, std::move(done), std::move(failed));
    return true;
}

bool ZAVOFollowAction::isRunning(int32_t uid) { return followsRunning().count(uid) > 0; }

void ZAVOFollowAction::reset() { followsRunning().clear(); }
