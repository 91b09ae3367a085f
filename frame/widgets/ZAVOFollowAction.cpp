/*
 * Turns a tap on some follow control into at most one request for that user, using a guard shared
 * under one name and keyed by the uid as text.
 */
#include "frame/widgets/ZAVOFollowAction.h"

#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/widgets/ZAVOToggleGuard.h"
#include "service/account/Account.h"

#include <string>

namespace {

// By uid, whichever control shows her.
ZAVOToggleGuard& follows() { return ZAVOToggleGuard::shared("follow"); }

} // namespace

bool ZAVOFollowAction::perform(int32_t uid, bool drawnFollowed, Done success, Failed failure)
{
    if (Account::isGuestAccount()) {
        ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kGotoLogin);
        return false;
    }
    // The uid test comes first, so an invalid uid never marks the guard. Once begin() has
    // succeeded, the callbacks below are what ends the uid's turn, before the caller hears of the
    // answer.
    if (uid < 1 || !follows().begin(std::to_string(uid)))
        return false;
    auto done = [uid, success = std::move(success)] {
        follows().end(std::to_string(uid));
        if (success)
            success();
    };
    auto failed = [uid, failure = std::move(failure)](const platform::Error& error) {
        follows().end(std::to_string(uid));
        if (failure)
            failure(error);
    };
    if (drawnFollowed)
        Account::deleteAttentionUserWithUserUid(uid, std::move(done), std::move(failed));
    else
        Account::attentionUserWithUserUid(uid, std::move(done), std::move(failed));
    return true;
}

bool ZAVOFollowAction::isBusy(int32_t uid) { return follows().isBusy(std::to_string(uid)); }

void ZAVOFollowAction::reset() { follows().reset(); }
