#pragma once
// ZAVOFollowAction: the one follow and unfollow of another user, under
// every control that offers one: the rank and follow-list rows, the
// talents' rows, the author heads of posts and questions, the shop cards
// and the profile bar. Each keeps its own look and messages; what it asks
// goes through here:
// - a guest is asked to log in and nothing is sent;
// - one request per user at a time, whichever control asks: a tap while a
//   request for that user runs sends nothing, so a double tap, or a tap
//   on a second control showing her, never follows twice; nor does a tap
//   within ZAVOToggleGuard's settling time after her answer came, which
//   would undo what the first tap of a double tap just did;
// - it acts on the status the control drew: a control showing her
//   followed unfollows, one showing her not followed follows, whatever
//   the store came to hold since it was drawn.
//
// POST "follow/create.json" or "follow/delete.json" with "toUid" through
// Account's follow and unfollow, which keep her stored relations in step
// before the control hears of it.
#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>

class ZAVOFollowAction {
public:
    using Done = std::function<void()>;
    using Failed = std::function<void(const platform::Error& error)>;

    ZAVOFollowAction() = delete;

    // Unfollows `uid` when `drawnFollowed`, else follows. False, and
    // nothing sent, for a guest (who is asked to log in), a uid below 1,
    // or while `uid` is busy.
    static bool perform(int32_t uid, bool drawnFollowed, Done success, Failed failure);
    // A request for `uid` runs or ended within the settling time.
    static bool isBusy(int32_t uid);
    // Forgets requests still counted as running or settling (tests).
    static void reset();
};
