/*
 * Sends a like through the answer, with the answer's id held busy in the shared "like" guard from
 * begin until either callback calls end.
 */
#include "frame/widgets/ZAVOLikeAction.h"

#include "frame/widgets/ZAVOToggleGuard.h"
#include "service/questions/Answer.h"

namespace {

// By answer, whichever control shows it.
ZAVOToggleGuard& likes() { return ZAVOToggleGuard::shared("like"); }

} // namespace

bool ZAVOLikeAction::perform(const std::shared_ptr<Answer>& answer, Done success, Failed failure)
{
    if (!answer || !likes().begin(answer->answerId()))
        return false;
    // Copied so that the callbacks can release the guard without holding the answer.
    const std::string key = answer->answerId();
    answer->syncAppreciateSuccess(
        [key, success = std::move(success)] {
            likes().end(key);
            if (success)
                success();
        },
        [key, failure = std::move(failure)](const platform::Error& error) {
            likes().end(key);
            if (failure)
                failure(error);
        });
    return true;
}
